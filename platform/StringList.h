#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nuruka {

// A list of byte strings, one per line, as loaded from a text file: lines end at CR LF, a lone CR
// or a lone LF; a NUL byte ends the list; a final line break adds no empty entry; a blank line
// inside is an entry; nothing is trimmed or converted.
//
// The entries are views into the list's own copy of the bytes, so loading a long list allocates
// once rather than once per entry; the list therefore cannot be copied or moved.
class StringList
{
public:
    StringList() = default;
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    // Throws FileOpenError (with the path) when the path is no readable regular file.
    void loadFromFile(const std::filesystem::path& path);
    void setText(std::string_view bytes);

    std::size_t count() const { return m_entries.size(); }
    // Throws ListIndexError for an index outside the list.
    std::string_view at(long long index) const;

private:
    void split();

    std::string m_bytes;
    std::vector<std::string_view> m_entries;
};

} // namespace nuruka
