#include "DocumentFile.h"
#include "ExpectedBytes.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any file opened and saved again comes back byte for byte, apart from line breaks written as
// CR LF, of the length told beforehand.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const nuruka::TextBuffer text = nuruka::textFromFile(bytes);
    const std::string saved = expected::withCrLf(bytes);
    if (nuruka::fileFromText(text.text()) != saved
        || nuruka::EncodedText(text.text()).size() != saved.size())
        std::abort();
    return 0;
}
