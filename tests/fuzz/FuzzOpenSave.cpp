#include "DocumentFile.h"
#include "ExpectedBytes.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any file opened and saved again comes back byte for byte, apart from line breaks written as
// CR LF.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (nuruka::fileFromText(nuruka::textFromFile(bytes).text()) != expected::withCrLf(bytes))
        std::abort();
    return 0;
}
