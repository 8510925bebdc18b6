#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nuruka {

class RereadableFile;

// A list of byte strings, one per line, as loaded from a text file: lines end at CR LF, a lone CR
// or a lone LF; a NUL byte ends the list; a final line break adds no empty entry; a blank line
// inside is an entry; nothing is trimmed or converted.
//
// The lists are read afresh at every keystroke to draw a single entry, so nothing is split up
// front: loading counts the line breaks, noting how many lie before each few thousand bytes, and
// at() finds its entry by counting them again from the last such note before it. A reading that
// gives the bytes of the one before keeps its count and notes.
class StringList
{
public:
    // Reads the file afresh. Throws FileOpenError (with the path) when it is no readable regular
    // file, and keeps the entries it had.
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

    // A place to begin counting: `breaks` line breaks end before byte `at`.
    struct Checkpoint
    {
        std::size_t at;
        std::size_t breaks;
    };

    // The count and the checkpoints always describe m_bytes.
    std::string m_bytes;
    std::size_t m_count = 0;
    std::vector<Checkpoint> m_checkpoints;
    std::string m_reading; // Room for the next reading, compared with m_bytes.
};

} // namespace nuruka
