#include "DocumentFile.h"
#include "ExpectedBytes.h"
#include "SjisCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Any file opened and saved again comes back byte for byte, apart from line breaks written as
// CR LF; duplicate codes come back as the same text in Windows' code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string saved = nuruka::fileFromText(nuruka::textFromFile(bytes));
    const std::string wanted = expected::withCrLf(bytes);
    if (!expected::mayHoldDuplicates(wanted)) {
        if (saved != wanted)
            std::abort();
    } else if (saved.size() != wanted.size()
        || nuruka::sjis::decode(saved) != nuruka::sjis::decode(wanted)) {
        std::abort();
    }
    return 0;
}
