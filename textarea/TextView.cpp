/*
 * Maps text positions to rows and pixels and back, and keeps the scroll position within the text.
 * Nearly everything goes through a Row: a position becomes a segment, then a block and a row in
 * its layout, and stepRow() walks from there, so only blocks that are reached get laid out. The
 * top row, the long-line list, the segment offsets and the cached layouts are shared state that
 * depends on the text, font and width. The buffer must therefore already hold the new text when
 * textAssigned() or textReplaced() is called, before anything else is asked of the view.
 */
#include "TextView.h"

#include "TextBoundaries.h"

#include <algorithm>
#include <cmath>

using nuruka::LineSegment;

// The buffer is held by reference and must outlive the view. The layout cache refers to this
// object's own m_segments, so the view must stay where it was built.
TextView::TextView(const nuruka::TextBuffer& buffer)
    : m_buffer(buffer)
    , m_segments(buffer)
    , m_layouts(buffer, m_segments)
{ }

void TextView::setFont(const QFont& font)
{
    m_advances.setFont(font);
    m_layouts.setFont(font);
    // Offsets are summed from the old font's advances, so they go before anything is measured
    // again.
    m_offsets.clear();
    measureWidest();
}

void TextView::setWrapping(Wrapping wrapping)
{
    m_wrapping = wrapping;
    m_layouts.setWrapWidth(wrapWidth());
    // A block is a line without wrapping but a segment with it, so the old top would point at
    // other text.
    m_top = {};
    m_horizontalOffset = 0;
}

void TextView::setViewportSize(QSize size)
{
    const bool rewrap = m_wrapping == Wrapping::AtRightEdge && size.width() != m_viewport.width();
    m_viewport = size;
    if (rewrap) {
        m_layouts.setWrapWidth(wrapWidth());
        // The width changes how many rows a block has but not how blocks are numbered, so the top
        // block stays and only the row inside it is lost.
        m_top.row = 0;
    }
}

std::optional<double> TextView::wrapWidth() const
{
    if (m_wrapping == Wrapping::None)
        return std::nullopt;
    // At least one pixel, even before the viewport has a size: a default QSize is -1 wide, which
    // would give -9.
    return std::max(1, m_viewport.width() - 2 * margin);
}

void TextView::textAssigned()
{
    m_layouts.clear();
    m_offsets.clear();
    m_top = {};
    m_horizontalOffset = 0;
    m_longLines.clear();
    findLongLines(0, m_buffer.lineCount() - 1);
    measureWidest();
}

void TextView::textReplaced(
    std::size_t firstLine, std::size_t removedLines, std::size_t insertedLines)
{
    m_layouts.dropFrom(firstLine);
    // Keys typed faster than the view paints still lay out each new line to place the caret.
    m_layouts.trim();
    m_offsets.erase(m_offsets.lower_bound(firstLine), m_offsets.end());
    const std::size_t lastRemoved = firstLine + removedLines;
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    for (const auto& [line, extra] : m_longLines) {
        if (line < firstLine)
            kept.emplace_back(line, extra);
        else if (line > lastRemoved)
            kept.emplace_back(line - removedLines + insertedLines, extra);
    }
    m_longLines = std::move(kept);
    findLongLines(firstLine, firstLine + insertedLines);
    measureLongest(firstLine, firstLine + insertedLines);
    // Fewer rows below may leave the view past its last full page, where the scroll bar cannot
    // follow; it moves up with them, as scrolling would stop it there.
    const std::size_t maximum = topBlockMaximum();
    if (m_top.block > maximum)
        m_top = { maximum, 0 };
}

void TextView::setPreedit(Preedit preedit)
{
    m_layouts.setPreedit(std::move(preedit));
}

std::size_t TextView::blockCount() const
{
    std::size_t count = m_buffer.lineCount();
    if (m_wrapping == Wrapping::AtRightEdge) {
        for (const auto& longLine : m_longLines)
            count += longLine.second;
    }
    return count;
}

LineSegment TextView::segmentOfBlock(std::size_t block) const
{
    if (m_wrapping == Wrapping::None)
        return { block, 0 };
    std::size_t extraBefore = 0;
    for (const auto& [line, extra] : m_longLines) {
        const std::size_t first = line + extraBefore;
        if (block < first)
            break;
        if (block <= first + extra)
            return { line, block - first };
        extraBefore += extra;
    }
    return { block - extraBefore, 0 };
}

std::size_t TextView::blockOf(LineSegment segment) const
{
    if (m_wrapping == Wrapping::None)
        return segment.line;
    std::size_t block = segment.line + segment.index;
    for (const auto& [line, extra] : m_longLines) {
        if (line >= segment.line)
            break;
        block += extra;
    }
    return block;
}

// Only positions after the preedit shift by its length; the position it sits at stays before it,
// and contentX() adds the caret's place inside it.
int TextView::localPosition(LineSegment segment, std::size_t position) const
{
    const Preedit& preedit = m_layouts.preedit();
    int local = static_cast<int>(position - m_segments.start(segment));
    if (hasPreedit() && position > preedit.position
        && m_segments.segmentOf(preedit.position) == segment)
        local += static_cast<int>(preedit.text.size());
    return local;
}

int TextView::rowCount(std::size_t block)
{
    return m_wrapping == Wrapping::None
        ? 1
        : std::max(1, m_layouts.layout(segmentOfBlock(block)).lineCount());
}

// Returns false and leaves the row unchanged at either end of the text, which is what stops the
// callers' loops. Stepping up into a wrapped block lays it out to find its last row.
bool TextView::stepRow(Row& row, int direction)
{
    if (direction > 0) {
        if (row.row + 1 < rowCount(row.block)) {
            ++row.row;
            return true;
        }
        if (row.block + 1 >= blockCount())
            return false;
        row = { row.block + 1, 0 };
        return true;
    }
    if (row.row > 0) {
        --row.row;
        return true;
    }
    if (row.block == 0)
        return false;
    row = { row.block - 1, 0 };
    row.row = rowCount(row.block) - 1;
    return true;
}

TextView::Row TextView::rowOf(std::size_t position)
{
    const LineSegment segment = m_segments.segmentOf(position);
    if (m_wrapping == Wrapping::None)
        return { segment.line, 0 };
    const QTextLine line
        = m_layouts.layout(segment).lineForTextPosition(localPosition(segment, position));
    return { blockOf(segment), line.isValid() ? line.lineNumber() : 0 };
}

// Expects from not to be after to. Counting stops at limit + 1, so a result above limit means only
// "farther than that": from block 10 to 50 with limit 3 gives 4. This bounds how many blocks are
// laid out for a distant row.
int TextView::rowsBetween(Row from, Row to, int limit)
{
    if (m_wrapping == Wrapping::None)
        return static_cast<int>(std::min<std::size_t>(to.block - from.block, limit + 1));
    int rows = 0;
    while (from < to && rows <= limit && stepRow(from, 1))
        ++rows;
    return rows;
}

std::optional<int> TextView::rowsMovedSince(Row earlier, int limit)
{
    const int rows = earlier < m_top ? rowsBetween(earlier, m_top, limit)
                                     : -rowsBetween(m_top, earlier, limit);
    if (std::abs(rows) > limit)
        return std::nullopt;
    return rows;
}

QRect TextView::rowsArea() const
{
    return QRect(0, margin, m_viewport.width(), m_viewport.height() - margin);
}

int TextView::pageRows() const
{
    return std::max(1, (m_viewport.height() - margin) / rowHeight());
}

void TextView::setTopBlock(std::size_t block)
{
    m_top = { std::min(block, blockCount() - 1), 0 };
}

void TextView::scrollRows(int rows)
{
    for (int i = 0; i < rows && stepRow(m_top, 1); ++i) { }
    for (int i = 0; i > rows && stepRow(m_top, -1); --i) { }
    const std::size_t maximum = topBlockMaximum();
    if (m_top.block > maximum)
        m_top = { maximum, 0 };
}

std::size_t TextView::topBlockMaximum()
{
    const std::size_t blocks = blockCount();
    if (m_wrapping == Wrapping::None)
        return blocks > static_cast<std::size_t>(pageRows()) ? blocks - pageRows() : 0;
    // Walks up from the last row until one page is filled. If that ends inside a block, the next
    // block is the maximum, as the result can name only whole blocks. With five rows to a page and
    // final blocks of four and three rows, the walk ends on the third row of the former, so the
    // last block is returned. A last block taller than the page is returned itself.
    Row row { blocks - 1, rowCount(blocks - 1) - 1 };
    for (int i = 1; i < pageRows() && stepRow(row, -1); ++i) { }
    return row.row == 0 ? row.block : std::min(row.block + 1, blocks - 1);
}

int TextView::horizontalMaximum() const
{
    if (m_wrapping == Wrapping::AtRightEdge)
        return 0;
    // The extra pixel is the caret's width, matching the room in ensureVisible(). For a widest
    // line of 500.2 in a viewport of 300, both arrive at an offset of 210.
    return std::max(0, static_cast<int>(std::ceil(m_widest)) + 2 * margin + 1 - m_viewport.width());
}

double TextView::contentX(std::size_t position)
{
    const LineSegment segment = m_segments.segmentOf(position);
    int local = localPosition(segment, position);
    const Preedit& preedit = m_layouts.preedit();
    if (hasPreedit() && position == preedit.position)
        local += preedit.caret;
    const QTextLayout& shaped = m_layouts.layout(segment);
    const QTextLine line = shaped.lineForTextPosition(local);
    return segmentX(segment) + (line.isValid() ? line.cursorToX(local) : 0);
}

QRectF TextView::caretRect(std::size_t position)
{
    const Row row = rowOf(position);
    double y;
    // A row above the top is placed just out of sight without counting how far up it is.
    if (row < m_top)
        y = -2.0 * rowHeight();
    else
        y = margin + static_cast<double>(rowsBetween(m_top, row, pageRows() + 1)) * rowHeight();
    const double x = margin + contentX(position) - m_horizontalOffset;
    return QRectF(x, y, 1, rowHeight());
}

void TextView::ensureVisible(std::size_t position)
{
    const Row row = rowOf(position);
    if (row < m_top) {
        m_top = row;
    } else if (rowsBetween(m_top, row, pageRows()) >= pageRows()) {
        m_top = row;
        // Puts the row last on the page by stepping up one row fewer than the page holds.
        for (int i = 1; i < pageRows() && stepRow(m_top, -1); ++i) { }
    }
    if (m_wrapping == Wrapping::AtRightEdge)
        return;
    const double x = contentX(position);
    // The shaped text may reach further than the width measured so far; without this the
    // horizontal maximum could fall short of the offset set below.
    m_widest = std::max(m_widest, x);
    const double room = m_viewport.width() - 2 * margin - 1;
    if (x < m_horizontalOffset)
        m_horizontalOffset = static_cast<int>(std::floor(x));
    else if (x > m_horizontalOffset + room)
        m_horizontalOffset = static_cast<int>(std::ceil(x - room));
}

std::size_t TextView::positionInRow(Row row, double x)
{
    LineSegment segment = segmentOfBlock(row.block);
    int rowInLayout = row.row;
    if (m_wrapping == Wrapping::None && m_segments.count(segment.line) > 1) {
        const std::vector<double>& offsets = segmentOffsets(segment.line, 0, x);
        // The last offset is the end of the last segment, not a start, so it is left out of the
        // search. With offsets 0, 8000 and 16000, an x of 9000 falls in segment 1 at 1000 from its
        // start; an x past the end stays in the last segment.
        const auto after = std::upper_bound(offsets.begin(), offsets.end() - 1, x);
        segment.index = after == offsets.begin() ? 0 : after - offsets.begin() - 1;
        x -= offsets[segment.index];
        rowInLayout = 0;
    }
    const QTextLine line = m_layouts.layout(segment).lineAt(rowInLayout);
    const std::size_t start = m_segments.start(segment);
    const std::size_t end = m_segments.end(segment);
    std::size_t position = start + (line.isValid() ? line.xToCursor(x) : 0);
    return nuruka::boundaries::characterStart(m_buffer.pieces(), std::min(position, end));
}

std::size_t TextView::positionAt(QPointF point)
{
    Row row = m_top;
    // Rounding down rather than toward zero makes a point just above the first row count as row
    // -1, so the row above the top is reached.
    const int rows = static_cast<int>(std::floor((point.y() - margin) / rowHeight()));
    for (int i = 0; i < rows && stepRow(row, 1); ++i) { }
    for (int i = 0; i > rows && stepRow(row, -1); --i) { }
    return positionInRow(row, point.x() - margin + m_horizontalOffset);
}

std::size_t TextView::positionRowsAway(std::size_t position, int rows, double x)
{
    Row row = rowOf(position);
    for (int i = 0; i < rows && stepRow(row, 1); ++i) { }
    for (int i = 0; i > rows && stepRow(row, -1); --i) { }
    return positionInRow(row, x);
}

std::pair<std::size_t, std::size_t> TextView::rowBounds(std::size_t position)
{
    const LineSegment segment = m_segments.segmentOf(position);
    if (m_wrapping == Wrapping::None)
        return { m_buffer.lineStart(segment.line), m_buffer.lineEnd(segment.line) };
    const QTextLayout& shaped = m_layouts.layout(segment);
    const QTextLine line = shaped.lineForTextPosition(localPosition(segment, position));
    const std::size_t start = m_segments.start(segment);
    std::size_t end = start + line.textStart() + line.textLength();
    // A preedit lengthens the laid-out text, so the row's end could otherwise pass the segment's.
    end = std::min(end, m_segments.end(segment));
    // The end of a row that wraps is the start of the next, where the caret would be drawn; End
    // stops before the row's last character instead, so that the caret stays on the row.
    if (line.lineNumber() + 1 < shaped.lineCount() && end > start + line.textStart())
        end = nuruka::boundaries::previousCharacter(m_buffer.pieces(), end);
    return { start + line.textStart(), nuruka::boundaries::characterStart(m_buffer.pieces(), end) };
}
