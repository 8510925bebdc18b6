#include "ProgramFolder.h"

#include "Errors.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace nuruka {

std::filesystem::path programFolder()
{
    // The link's target is taken as bytes, as the file system holds them: a folder named in
    // Shift_JIS is no valid UTF-8, and a conversion to text would lose it.
    std::string file(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", file.data(), file.size());
        if (length < 0)
            throw FileOpenError("/proc/self/exe");
        if (static_cast<std::size_t>(length) < file.size()) {
            file.resize(static_cast<std::size_t>(length));
            break;
        }
        file.resize(file.size() * 2);
    }
    return std::filesystem::path(file).parent_path();
}

} // namespace nuruka
