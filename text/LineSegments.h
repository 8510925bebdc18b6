#pragma once

#include "TextBuffer.h"

#include <compare>
#include <cstddef>

namespace nuruka {

// A piece of a line: the line, and which of its pieces, counted from 0.
struct LineSegment
{
    std::size_t line = 0;
    std::size_t index = 0;
    auto operator<=>(const LineSegment&) const = default;
};

// Where the text area cuts a line into the pieces it lays out one at a time, so that a line of
// millions of characters costs no more than the part on screen. A line is cut every segmentLength
// units, each cut moved back to the start of the character it would split (a surrogate pair, or a
// character and the code markers after it), so that no piece starts inside a character. Nothing is
// kept: the pieces are worked out from the buffer when asked, and follow every edit.
class LineSegments
{
public:
    // Long enough that an ordinary line is one piece, and short enough that shaping one is quick.
    static constexpr std::size_t segmentLength = 4096;

    explicit LineSegments(const TextBuffer& buffer);

    std::size_t count(std::size_t line) const;
    std::size_t start(LineSegment segment) const;
    // Where the next segment starts, or the line's end for its last segment.
    std::size_t end(LineSegment segment) const;
    // A position where one segment ends and the next starts is in the next one, and the line's end
    // is in its last.
    LineSegment segmentOf(std::size_t position) const;

private:
    const TextBuffer& m_buffer;
};

} // namespace nuruka
