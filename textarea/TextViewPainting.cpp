#include "TextView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using nuruka::LineSegment;

// Only the segments that meet the clip are drawn, each with the part of the selection it holds.
void TextView::paint(QPainter& painter, const QRect& clip, const Painting& painting)
{
    m_layouts.trim();
    // A row that only touches the clip is left out, as the row above a changed one is at every
    // key; at a fractional pixel ratio its last row of device pixels may be the clip's first.
    const qreal ratio = painter.device()->devicePixelRatio();
    const double touching = ratio == std::floor(ratio) ? 0.0 : 1.0;
    painter.setPen(painting.textColor);
    QTextCharFormat selected;
    selected.setBackground(painting.highlight);
    selected.setForeground(painting.highlightedText);
    const auto draw = [&](LineSegment segment, QPointF origin) {
        QTextLayout& shaped = m_layouts.layout(segment);
        const std::size_t start = m_segments.start(segment);
        const std::size_t end = m_segments.end(segment);
        QList<QTextLayout::FormatRange> selections;
        const std::size_t from = std::max(painting.selectionStart, start);
        const std::size_t to = std::min(painting.selectionEnd, end);
        if (from < to)
            selections.append(
                { localPosition(segment, from), static_cast<int>(to - from), selected });
        // QTextLayout takes the clip in the painter's coordinates and subtracts the origin itself.
        shaped.draw(&painter, origin, selections, QRectF(clip));
    };
    if (m_wrapping == Wrapping::None) {
        for (std::size_t line = m_top.block; line < m_buffer.lineCount(); ++line) {
            const double y = margin + static_cast<double>(line - m_top.block) * rowHeight();
            if (y > clip.bottom())
                break;
            if (y + rowHeight() + touching <= clip.top())
                continue;
            if (m_segments.count(line) == 1) {
                draw({ line, 0 }, QPointF(margin - m_horizontalOffset, y));
                continue;
            }
            const double left = m_horizontalOffset + clip.left() - margin;
            const double right = m_horizontalOffset + clip.right() - margin;
            const std::vector<double>& offsets = segmentOffsets(line, 0, right);
            auto index = static_cast<std::size_t>(
                std::upper_bound(offsets.begin(), offsets.end() - 1, left) - offsets.begin());
            for (index = index == 0 ? 0 : index - 1;
                 index + 1 < offsets.size() && offsets[index] <= right; ++index)
                draw({ line, index }, QPointF(margin + offsets[index] - m_horizontalOffset, y));
        }
    } else {
        double y = margin - static_cast<double>(m_top.row) * rowHeight();
        for (std::size_t block = m_top.block; block < blockCount() && y <= clip.bottom(); ++block) {
            const LineSegment segment = segmentOfBlock(block);
            const double height
                = static_cast<double>(m_layouts.layout(segment).lineCount()) * rowHeight();
            if (y + height + touching > clip.top())
                draw(segment, QPointF(margin, y));
            y += height;
        }
    }
    if (painting.caretShown)
        painter.fillRect(caretRect(painting.caret), painting.textColor);
}
