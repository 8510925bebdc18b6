#include "SjisCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Decoding and encoding again gives back the input's bytes, of the length told beforehand,
// without an exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = nuruka::sjis::decode(bytes);
    if (nuruka::sjis::encode(text) != bytes || nuruka::sjis::encodedSize(text) != bytes.size())
        std::abort();
    // What comes from outside is kept as something the codec can write and read back unchanged.
    const std::u16string outside = nuruka::sjis::fromOutside(text);
    if (nuruka::sjis::decode(nuruka::sjis::encode(outside)) != outside)
        std::abort();
    return 0;
}
