#pragma once

#include "GapArray.h"
#include "PositionIndex.h"
#include "TextPieces.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace nuruka {

// The text area's text: UTF-16 in a gap buffer, lines separated by a single line break, with an
// index of where each line starts so that a line is found without reading the text before it. A
// text of n line breaks has n + 1 lines; the last may be empty.
//
// Beside positions, which count every unit, there are offsets, which leave out the code markers
// (SjisCodec.h): the text as assistive technology and the clipboard see it. An index of where the
// markers stand turns one into the other without reading the text before it.
class TextBuffer
{
public:
    TextBuffer();

    // A whole new text; its indexes are built in one pass.
    void assign(std::u16string_view text);
    // Appending without a copy, for a text made piece by piece: room for count more units at the
    // end, valid until the next change, and then the units written there taken into the text.
    char16_t* roomAtEnd(std::size_t count) { return m_text.roomAtEnd(count); }
    void keepAppended(std::size_t count);
    // Replaces length units at position by text. What moves is what lies between the last edit
    // and this one, in the text and in its indexes (PositionIndex), not all that follows: edits
    // near one another cost their own size however long the text.
    void replace(std::size_t position, std::size_t length, std::u16string_view text);

    // The text where it lies, in the two pieces either side of the gap, read without moving any
    // of it. Valid until the next change or the next call of text().
    TextPieces pieces() const;
    // The whole text in one piece, for those that need it whole: closes the gap, which moves the
    // units after it, and so ends what pieces() handed out. Valid until the next change.
    std::u16string_view text() const;
    std::size_t size() const { return m_text.size(); }
    char16_t at(std::size_t position) const { return m_text[position]; }

    std::size_t lineCount() const { return m_lineStarts.size(); }
    std::size_t lineStart(std::size_t line) const { return m_lineStarts[line]; }
    // Where the line ends, before its line break.
    std::size_t lineEnd(std::size_t line) const;
    std::size_t lineLength(std::size_t line) const { return lineEnd(line) - lineStart(line); }
    std::size_t lineOf(std::size_t position) const;

    std::size_t offsetOf(std::size_t position) const;
    // Where the character at offset stands, or the end of the text for an offset past the last.
    std::size_t positionAt(std::size_t offset) const;

private:
    // Closing the gap changes where the units lie, not what the text is.
    mutable GapArray<char16_t> m_text;
    PositionIndex m_lineStarts;
    PositionIndex m_markers;
};

} // namespace nuruka
