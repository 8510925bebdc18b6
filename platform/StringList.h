#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nuruka {

class RereadableFile;

// A list of byte strings, one per line, as loaded from a text file: lines end at CR LF, a lone CR
// or a lone LF; a NUL byte ends the list; a final line break adds no empty entry; a blank line
// inside is an entry; nothing is trimmed or converted.
//
// The lists are read afresh at every keystroke to draw a single entry, so nothing is split up
// front: loading counts the line breaks, and at() finds its entry by counting them again up to it.
class StringList
{
public:
    // Reads the file afresh. Throws FileOpenError (with the path) when it is no readable regular
    // file.
    void load(RereadableFile& file);
    void setText(std::string_view bytes);

    std::size_t count() const { return m_count; }
    // Throws ListIndexError for an index outside the list.
    std::string_view at(long long index) const;

private:
    void countEntries();
    // Where the line break numbered `breaks` from `from` on ends (its LF, or its lone CR), or the
    // end of the bytes when there are not that many.
    std::size_t breakEnd(std::size_t from, std::size_t breaks) const;

    std::string m_bytes;
    std::size_t m_count = 0;
};

} // namespace nuruka
