#include "StringList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The word-list format read the plainest way, one byte at a time, to hold the parser to: a NUL
// ends the list; CR LF, a lone CR and a lone LF each end an entry; what follows the last line
// break is an entry unless it is empty.
std::vector<std::string> entriesOf(std::string_view bytes)
{
    std::vector<std::string> entries;
    std::string entry;
    bool unfinished = false;
    bool afterCr = false;
    for (const char c : bytes) {
        if (c == '\0')
            break;
        const bool endsCrLf = afterCr && c == '\n';
        afterCr = c == '\r';
        if (endsCrLf)
            continue;
        if (c == '\r' || c == '\n') {
            entries.push_back(entry);
            entry.clear();
            unfinished = false;
        } else {
            entry += c;
            unfinished = true;
        }
    }
    if (unfinished)
        entries.push_back(entry);
    return entries;
}

} // namespace

// A word list edited by hand in any editor: whatever its bytes, the parser finds exactly the
// entries of the format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    nuruka::StringList list;
    list.setText(bytes);
    const std::vector<std::string> expected = entriesOf(bytes);
    if (list.count() != expected.size())
        std::abort();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (list.at(static_cast<long long>(i)) != expected[i])
            std::abort();
    }
    return 0;
}
