#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nuruka {

// A list of byte strings, one per line, as loaded from a text file: lines end at CR LF, a lone CR
// or a lone LF; a NUL byte ends the list; a final line break adds no empty entry; a blank line
// inside is an entry; nothing is trimmed or converted.
class StringList
{
public:
    // Throws FileOpenError (with the path) when the path is no readable regular file.
    void loadFromFile(const std::filesystem::path& path);
    void setText(std::string_view bytes);

    std::size_t count() const { return m_entries.size(); }
    // Throws ListIndexError for an index outside the list.
    const std::string& at(long long index) const;

private:
    std::vector<std::string> m_entries;
};

// Reads a whole regular file; throws FileOpenError when it cannot.
std::string readWholeFile(const std::filesystem::path& path);

} // namespace nuruka
