#include "StringList.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// A word list edited by hand in any editor: whatever its bytes, parsing ends normally and no
// entry holds a line break or a NUL, nor anything from after the first NUL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    nuruka::StringList list;
    list.setText(bytes);
    const std::size_t kept = bytes.find('\0') == std::string_view::npos ? size : bytes.find('\0');
    std::size_t total = 0;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::string_view entry = list.at(static_cast<long long>(i));
        if (entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            std::abort();
        total += entry.size();
    }
    if (total > kept)
        std::abort();
    return 0;
}
