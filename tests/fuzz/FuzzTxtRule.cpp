#include "DocumentText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Whatever name the user types, Save As ends up with a path holding ".txt", and leaves alone a
// path that already holds it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::string named = nuruka::withTxtExtension(path);
    const bool had = path.find(".txt") != std::string_view::npos;
    if (named.find(".txt") == std::string::npos)
        std::abort();
    if (had ? named != path : named != std::string(path) + ".txt")
        std::abort();
    return 0;
}
