/*
 * Finds where characters and words start and end in UTF-16 text held in pieces. Character steps
 * keep surrogate pairs and code markers whole, and word steps build on them by sorting each
 * character into a kind and treating a run of one kind as a word. Positions count units, and the
 * text's size is itself a valid position.
 */
#include "TextBoundaries.h"

#include "SjisCodec.h"

namespace nuruka::boundaries {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

enum class Kind { LineBreak, Blank, Punctuation, Hiragana, Katakana, Ideograph, Letter };

Kind kindOf(char16_t c)
{
    if (c == u'\n')
        return Kind::LineBreak;
    if (c == u' ' || c == u'\t' || c == 0x3000)
        return Kind::Blank;
    if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60)
        || (c >= 0x7B && c <= 0x7E) || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3001 && c <= 0x3004)
        || (c >= 0x3008 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F)
        || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40)
        || (c >= 0xFF5B && c <= 0xFF65))
        return Kind::Punctuation;
    if (c >= 0x3041 && c <= 0x309F)
        return Kind::Hiragana;
    if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return Kind::Katakana;
    // Both halves of a surrogate pair count as ideographs, so a pair has one kind whichever half
    // is asked about. 0x3005 is left out of the punctuation ranges above to be taken here.
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005
        || isHighSurrogate(c) || isLowSurrogate(c))
        return Kind::Ideograph;
    // Whatever no range above claims lands here, digits and full-width letters included.
    return Kind::Letter;
}

// The kind of the character the unit at position belongs to; a marker belongs to the one before.
Kind kindAt(const TextPieces& text, std::size_t position)
{
    // Every unit of a character gives the same kind, so the word loops can move by single units
    // without stopping inside one.
    return kindOf(text[characterStart(text, position)]);
}

} // namespace

std::size_t characterStart(const TextPieces& text, std::size_t position)
{
    // Steps back over markers first, then from a low surrogate to its high one. The text's end is
    // returned unchanged, as there is no unit there to test.
    while (position > 0 && position < text.size()
        && (sjis::isCodeMarker(text[position])
            || (isLowSurrogate(text[position]) && isHighSurrogate(text[position - 1]))))
        --position;
    return position;
}

std::size_t nextCharacter(const TextPieces& text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    ++position;
    if (position < text.size() && isLowSurrogate(text[position])
        && isHighSurrogate(text[position - 1]))
        ++position;
    while (position < text.size() && sjis::isCodeMarker(text[position]))
        ++position;
    return position;
}

std::size_t previousCharacter(const TextPieces& text, std::size_t position)
{
    return position == 0 ? 0 : characterStart(text, position - 1);
}

std::size_t nextWord(const TextPieces& text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    const Kind kind = kindAt(text, position);
    // A line break is a stop of its own, so a run of empty lines is crossed one at a time.
    if (kind == Kind::LineBreak)
        return position + 1;
    while (position < text.size() && kindAt(text, position) == kind)
        ++position;
    // Blanks after a word go with it: from 0 in "ab  cd" the result is 4.
    while (position < text.size() && kindAt(text, position) == Kind::Blank)
        ++position;
    return position;
}

std::size_t previousWord(const TextPieces& text, std::size_t position)
{
    const std::size_t from = position;
    while (position > 0 && kindAt(text, position - 1) == Kind::Blank)
        --position;
    if (position == 0)
        return 0;
    const Kind kind = kindAt(text, position - 1);
    // In "a\n  b", going back from 4 skips the blanks and stops at 2, the line's start; from 2
    // nothing was skipped, so the break itself is crossed to 1.
    if (kind == Kind::LineBreak)
        return position == from ? position - 1 : position;
    while (position > 0 && kindAt(text, position - 1) == kind)
        --position;
    return position;
}

std::pair<std::size_t, std::size_t> wordAt(const TextPieces& text, std::size_t position)
{
    // At the end of a line or of the text, the word before is taken: position 5 in "ab cd" gives 3
    // to 5. An empty line has none and gives an empty range.
    if (position >= text.size() || text[position] == u'\n') {
        if (position == 0 || text[position - 1] == u'\n')
            return { position, position };
        --position;
    }
    const Kind kind = kindAt(text, position);
    std::size_t start = characterStart(text, position);
    while (start > 0 && kindAt(text, start - 1) == kind)
        --start;
    std::size_t end = position;
    while (end < text.size() && kindAt(text, end) == kind)
        ++end;
    return { start, end };
}

} // namespace nuruka::boundaries
