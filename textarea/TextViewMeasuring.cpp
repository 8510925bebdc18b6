#include "TextView.h"

#include <algorithm>
#include <limits>

using nuruka::LineSegment;

// How wide the lines are, for the horizontal scroll bar, and where the segments of a long line
// start, for placing them side by side without shaping what lies between.

void TextView::measureWidest()
{
    m_widest = 0;
    measureLongest(0, m_buffer.lineCount() - 1);
}

void TextView::measureLongest(std::size_t firstLine, std::size_t lastLine)
{
    // The scroll bar takes the width of the line with the most characters and grows as the caret
    // reaches wider lines; measuring every line of a large text would cost a pass over its
    // characters.
    lastLine = std::min(lastLine, m_buffer.lineCount() - 1);
    std::size_t longest = firstLine;
    for (std::size_t line = firstLine + 1; line <= lastLine; ++line) {
        if (m_buffer.lineLength(line) > m_buffer.lineLength(longest))
            longest = line;
    }
    measureLines(longest, longest);
}

void TextView::findLongLines(std::size_t firstLine, std::size_t lastLine)
{
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t line = firstLine; line <= lastLine && line < m_buffer.lineCount(); ++line) {
        if (m_segments.count(line) > 1)
            found.emplace_back(line, m_segments.count(line) - 1);
    }
    if (found.empty())
        return;
    const auto at = std::lower_bound(m_longLines.begin(), m_longLines.end(),
        std::pair<std::size_t, std::size_t> { firstLine, 0 });
    m_longLines.insert(at, found.begin(), found.end());
}

void TextView::measureLines(std::size_t firstLine, std::size_t lastLine)
{
    for (std::size_t line = firstLine; line <= lastLine && line < m_buffer.lineCount(); ++line) {
        // A line cut into segments is measured a segment at a time and where each starts kept, so
        // that the one pass over it also places its far end when the caret goes there.
        const std::size_t segments = m_segments.count(line);
        if (segments > 1) {
            m_widest = std::max(m_widest,
                segmentOffsets(line, segments, std::numeric_limits<double>::infinity()).back());
            continue;
        }
        const std::size_t start = m_buffer.lineStart(line);
        m_widest = std::max(m_widest,
            m_advances.width(m_buffer.pieces().substr(start, m_buffer.lineEnd(line) - start)));
    }
}

const std::vector<double>& TextView::segmentOffsets(
    std::size_t line, std::size_t throughIndex, double throughX)
{
    // Measured from the start only as far as asked, and kept: on a line of millions of characters
    // the view needs the segments up to what it shows, not a pass over the whole line.
    std::vector<double>& offsets = m_offsets[line];
    if (offsets.empty())
        offsets.push_back(0);
    const std::size_t count = m_segments.count(line);
    while (
        offsets.size() <= count && (offsets.size() <= throughIndex || offsets.back() <= throughX)) {
        const LineSegment segment { line, offsets.size() - 1 };
        const std::size_t start = m_segments.start(segment);
        offsets.push_back(offsets.back()
            + m_advances.width(m_buffer.pieces().substr(start, m_segments.end(segment) - start)));
    }
    return offsets;
}

double TextView::segmentX(LineSegment segment)
{
    if (m_wrapping == Wrapping::AtRightEdge || m_segments.count(segment.line) == 1)
        return 0;
    return segmentOffsets(segment.line, segment.index, 0)[segment.index];
}
