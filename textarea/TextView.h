#pragma once

#include "CharacterAdvances.h"
#include "LineSegments.h"
#include "TextBuffer.h"
#include "TextLayoutCache.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

// Where the visible part of a text sits: its rows, the caret's rectangle, the position under a
// point, and scrolling; the painting of it is in TextViewPainting.cpp, the measuring of its lines
// in TextViewMeasuring.cpp. Only lines that are shown
// are laid out (TextLayoutCache); a line longer than a few thousand units is cut into segments
// (LineSegments) laid out one by one, so that a line of millions of characters costs no more than
// the part on screen. Without wrapping the segments of a line sit side by side at offsets summed
// from per-character advances; with wrapping each segment is a block of its own that wraps at the
// right edge, and the view scrolls by blocks, with an offset in rows into the first one.
class TextView
{
public:
    enum class Wrapping { None, AtRightEdge };

    using Preedit = TextLayoutCache::Preedit;

    struct Painting
    {
        std::size_t selectionStart = 0;
        std::size_t selectionEnd = 0;
        QColor textColor;
        QColor highlight;
        QColor highlightedText;
        bool caretShown = false;
        std::size_t caret = 0;
    };

    // A row of the view: a block, which is a line or a segment of one, and a row of its wrapping.
    struct Row
    {
        std::size_t block = 0;
        int row = 0;
        auto operator<=>(const Row&) const = default;
    };

    explicit TextView(const nuruka::TextBuffer& buffer);

    void setFont(const QFont& font);
    void setWrapping(Wrapping wrapping);
    Wrapping wrapping() const { return m_wrapping; }
    void setViewportSize(QSize size);

    // The text changed from firstLine on: removedLines line breaks went and insertedLines came.
    void textReplaced(std::size_t firstLine, std::size_t removedLines, std::size_t insertedLines);
    void textAssigned();
    void setPreedit(Preedit preedit);
    bool hasPreedit() const { return m_layouts.hasPreedit(); }

    std::size_t blockCount() const;
    std::size_t topBlock() const { return m_top.block; }
    Row topRow() const { return m_top; }
    // How many rows the top has moved down since it stood at earlier (up when negative), or
    // nothing when that is more than limit.
    std::optional<int> rowsMovedSince(Row earlier, int limit);
    // The part of the viewport whose pixels move with the rows when the view scrolls: all but the
    // margin above the first row.
    QRect rowsArea() const;
    void setTopBlock(std::size_t block);
    void scrollRows(int rows);
    std::size_t topBlockMaximum();
    int pageRows() const;
    int rowHeight() const { return m_layouts.rowHeight(); }
    int horizontalOffset() const { return m_horizontalOffset; }
    void setHorizontalOffset(int offset) { m_horizontalOffset = offset; }
    int horizontalMaximum() const;

    void ensureVisible(std::size_t position);
    // In viewport coordinates; far above or below the viewport when the position is not shown.
    QRectF caretRect(std::size_t position);
    std::size_t positionAt(QPointF point);
    // The position rows rows below (above when negative) at the content x; clamps at either end.
    std::size_t positionRowsAway(std::size_t position, int rows, double x);
    double contentX(std::size_t position);
    // The visual row holding the position, as [start, end] where Home and End put the caret.
    std::pair<std::size_t, std::size_t> rowBounds(std::size_t position);

    void paint(QPainter& painter, const QRect& clip, const Painting& painting);

private:
    // Room left between the viewport's edges and the text.
    static constexpr int margin = 4;

    nuruka::LineSegment segmentOfBlock(std::size_t block) const;
    std::size_t blockOf(nuruka::LineSegment segment) const;
    void findLongLines(std::size_t firstLine, std::size_t lastLine);

    int rowCount(std::size_t block);
    bool stepRow(Row& row, int direction);
    Row rowOf(std::size_t position);
    int rowsBetween(Row from, Row to, int limit);
    int localPosition(nuruka::LineSegment segment, std::size_t position) const;
    // Where the segments of a line start, from the first at least through the one at throughIndex
    // and past the x throughX, and the end of the last of them.
    const std::vector<double>& segmentOffsets(
        std::size_t line, std::size_t throughIndex, double throughX);
    double segmentX(nuruka::LineSegment segment);
    std::size_t positionInRow(Row row, double x);
    void measureLines(std::size_t firstLine, std::size_t lastLine);
    void measureWidest();
    void measureLongest(std::size_t firstLine, std::size_t lastLine);
    std::optional<double> wrapWidth() const;

    const nuruka::TextBuffer& m_buffer;
    nuruka::LineSegments m_segments;
    TextLayoutCache m_layouts;
    CharacterAdvances m_advances;
    Wrapping m_wrapping = Wrapping::None;
    QSize m_viewport;
    Row m_top;
    int m_horizontalOffset = 0;
    double m_widest = 0;
    // Lines cut into more than one segment, with the number of extra segments each brings.
    std::vector<std::pair<std::size_t, std::size_t>> m_longLines;
    std::map<std::size_t, std::vector<double>> m_offsets;
};
