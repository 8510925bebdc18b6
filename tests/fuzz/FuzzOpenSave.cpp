#include "DocumentFile.h"
#include "SjisCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The file as it must be written back: the same bytes with every CR LF, lone CR and lone LF as
// CR LF. Line-break bytes are never part of a double-byte code, so this works on bytes.
std::string withWindowsLineBreaks(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

} // namespace

// Any file opened and saved again comes back byte for byte, apart from line breaks written as
// CR LF; duplicate codes come back as the same text in Windows' code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string saved = nuruka::fileFromText(nuruka::textFromFile(bytes));
    const std::string expected = withWindowsLineBreaks(bytes);
    if (expected.find_first_of("\x87\xED\xEE\xFA") == std::string::npos) {
        if (saved != expected)
            std::abort();
    } else if (saved.size() != expected.size()
        || nuruka::sjis::decode(saved) != nuruka::sjis::decode(expected)) {
        std::abort();
    }
    return 0;
}
