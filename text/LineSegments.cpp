/*
 * Works out segment bounds by arithmetic on line lengths, then adjusts each cut to a character's
 * start; finding a position's segment reverses this with a guess and a correction.
 */
#include "LineSegments.h"

#include "TextBoundaries.h"

#include <algorithm>

namespace nuruka {

LineSegments::LineSegments(const TextBuffer& buffer)
    : m_buffer(buffer)
{ }

std::size_t LineSegments::count(std::size_t line) const
{
    const std::size_t length = m_buffer.lineLength(line);
    // Rounds up, so 4097 units make 2 segments and 8192 also 2; an empty line still has one.
    return length <= segmentLength ? 1 : (length + segmentLength - 1) / segmentLength;
}

std::size_t LineSegments::start(LineSegment segment) const
{
    const std::size_t lineStart = m_buffer.lineStart(segment.line);
    return segment.index == 0
        ? lineStart
        : boundaries::characterStart(m_buffer.pieces(), lineStart + segment.index * segmentLength);
}

std::size_t LineSegments::end(LineSegment segment) const
{
    return segment.index + 1 < count(segment.line) ? start({ segment.line, segment.index + 1 })
                                                   : m_buffer.lineEnd(segment.line);
}

LineSegment LineSegments::segmentOf(std::size_t position) const
{
    const std::size_t line = m_buffer.lineOf(position);
    const std::size_t segments = count(line);
    if (segments == 1)
        return { line, 0 };
    // The end of an 8192-unit line divides to 2, so it is held to the last index, 1.
    std::size_t index
        = std::min((position - m_buffer.lineStart(line)) / segmentLength, segments - 1);
    // Cuts only move back: if the one at 4096 moved to 4095, position 4095 divides to 0 but
    // belongs to segment 1.
    if (index > 0 && position < start({ line, index }))
        --index;
    else if (index + 1 < segments && position >= start({ line, index + 1 }))
        ++index;
    return { line, index };
}

} // namespace nuruka
