#pragma once

#include "LineSegments.h"
#include "TextBuffer.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <map>
#include <memory>
#include <optional>

// The shaped text of the segments on screen: one QTextLayout per segment, made when first asked
// for and kept until the text, the font, the wrapping width or the preedit it shows changes. Each
// row of a layout is one row of the view, rowHeight() tall. The text is laid out as drawn: a NUL
// as its visible symbol, a code marker as nothing, and the preedit inside its segment.
class TextLayoutCache
{
public:
    // Text an input method is composing at a position, shown there until it is entered or dropped.
    struct Preedit
    {
        std::size_t position = 0;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        int caret = 0;
    };

    TextLayoutCache(const nuruka::TextBuffer& buffer, const nuruka::LineSegments& segments);

    void setFont(const QFont& font);
    int rowHeight() const { return m_rowHeight; }
    // Segments wrap at the width, or are each a single row when there is none.
    void setWrapWidth(std::optional<double> width);
    void setPreedit(Preedit preedit);
    const Preedit& preedit() const { return m_preedit; }
    bool hasPreedit() const { return !m_preedit.text.isEmpty(); }

    QTextLayout& layout(nuruka::LineSegment segment);
    // The text changed from the line on.
    void dropFrom(std::size_t line);
    void clear() { m_layouts.clear(); }
    // Lets go of the layouts once there are more than the screen needs.
    void trim();

private:
    const nuruka::TextBuffer& m_buffer;
    const nuruka::LineSegments& m_segments;
    QFont m_font;
    int m_rowHeight = 1;
    std::optional<double> m_wrapWidth;
    Preedit m_preedit;
    std::map<nuruka::LineSegment, std::unique_ptr<QTextLayout>> m_layouts;
};
