/*
 * Checks the text buffer's line and offset indexes, its text in two pieces, and the finding of
 * characters and words. The buffer tests assign, edit or move a buffer and then pass it to
 * expectIndexMatches(), which compares its answers with ones counted afresh from the whole text.
 * The tests of pieces and boundaries cut a text at each position in turn and expect the same
 * answers as from the uncut one. Positions count UTF-16 units, while offsets leave out code
 * markers.
 */
#include "SjisCodec.h"
#include "TextBoundaries.h"
#include "TextBuffer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nuruka::TextBuffer;

// The line starts found by reading the whole text, to check the index kept by edits against.
std::vector<std::size_t> lineStartsOf(std::u16string_view text)
{
    // A line break at the very end starts one more, empty line: "a\n" gives 0 and 2.
    std::vector<std::size_t> starts { 0 };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            starts.push_back(i + 1);
    }
    return starts;
}

void expectIndexMatches(const TextBuffer& buffer, const std::string& name)
{
    // Asking for the text comes before the questions about lines, so the index is checked here
    // after the text has been read whole.
    const std::vector<std::size_t> expected = lineStartsOf(buffer.text());
    ASSERT_EQ(buffer.lineCount(), expected.size()) << name;
    for (std::size_t line = 0; line < expected.size(); ++line) {
        EXPECT_EQ(buffer.lineStart(line), expected[line]) << name << " line " << line;
        const std::size_t end = line + 1 < expected.size() ? expected[line + 1] - 1 : buffer.size();
        EXPECT_EQ(buffer.lineEnd(line), end) << name << " line " << line;
    }
    for (std::size_t position = 0; position <= buffer.size(); ++position) {
        const std::size_t line = buffer.lineOf(position);
        // Both bounds are inclusive because the position of a line break belongs to the line it
        // ends, and the position after the last unit belongs to the last line.
        EXPECT_TRUE(buffer.lineStart(line) <= position && position <= buffer.lineEnd(line))
            << name << " position " << position;
    }
    // Offsets counted by reading the text from its start, markers skipped.
    std::size_t offset = 0;
    for (std::size_t position = 0; position <= buffer.size(); ++position) {
        EXPECT_EQ(buffer.offsetOf(position), offset) << name << " position " << position;
        if (position < buffer.size() && nuruka::sjis::isCodeMarker(buffer.at(position)))
            continue;
        // The way back is asked only at units that are not markers and at the end, since offset 2
        // in that example leads to position 3, past the marker, and never to the marker at 2.
        EXPECT_EQ(buffer.positionAt(offset), position) << name << " offset " << offset;
        ++offset;
    }
    // An offset beyond the text gives its end.
    EXPECT_EQ(buffer.positionAt(offset + 5), buffer.size()) << name;
}

TEST(TextBuffer, StartsAsOneEmptyLine)
{
    const TextBuffer buffer;
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.lineCount(), 1u);
    EXPECT_EQ(buffer.lineEnd(0), 0u);
}

TEST(TextBuffer, AssignIndexesEveryLine)
{
    for (const std::u16string text : { u"", u"\n", u"a", u"a\n", u"\n\n", u"ab\ncd\n\nef",
             u"\uFE00", u"a\u2235\uFE00\uFE01\n\u2235\uFE02" }) {
        TextBuffer buffer;
        buffer.assign(text);
        EXPECT_EQ(buffer.text(), text);
        // Narrowing the units garbles those outside ASCII, which does no harm in a label for
        // failure messages.
        expectIndexMatches(buffer, std::string(text.begin(), text.end()));
    }
}

// Every edit keeps the index as a fresh read of the text would build it.
TEST(TextBuffer, ReplaceKeepsTheLineIndex)
{
    // The position and length count units of the text before the edit. In "replace across lines",
    // 5 units from position 1 take out "b\ncd\n", which leaves "a" and "ef" around the inserted
    // "X\nY". The marker cases include markers with no character before them, which must still be
    // left out of the offsets.
    struct Case
    {
        const char* name;
        std::u16string before;
        std::size_t position;
        std::size_t length;
        std::u16string inserted;
        std::u16string after;
    } cases[] = {
        { "append a line", u"ab\ncd", 5, 0, u"\nef", u"ab\ncd\nef" },
        { "append after a line break", u"ab\n", 3, 0, u"cd\n", u"ab\ncd\n" },
        { "insert into a line", u"ab\ncd", 1, 0, u"x", u"axb\ncd" },
        { "insert line breaks in the middle", u"ab\ncd", 1, 0, u"\n\n", u"a\n\nb\ncd" },
        { "remove a line break", u"ab\ncd\nef", 2, 1, u"", u"abcd\nef" },
        { "remove several lines", u"a\nb\nc\nd", 1, 4, u"", u"a\nd" },
        { "replace across lines", u"ab\ncd\nef", 1, 5, u"X\nY", u"aX\nYef" },
        { "remove everything", u"a\nb", 0, 3, u"", u"" },
        { "insert at the start", u"a\nb", 0, 0, u"\n", u"\na\nb" },
        { "insert before a marker", u"a\u2235\uFE00b", 1, 0, u"x\uFE01", u"ax\uFE01\u2235\uFE00b" },
        { "remove a marker", u"\u2235\uFE00\n\u2235\uFE00", 1, 1, u"", u"\u2235\n\u2235\uFE00" },
        { "replace across markers", u"\uFE00a\uFE01b\uFE02", 1, 3, u"\uFE02",
            u"\uFE00\uFE02\uFE02" },
        { "append after a marker", u"\u2235\uFE00", 2, 0, u"\n\u2235\uFE01",
            u"\u2235\uFE00\n\u2235\uFE01" },
    };
    for (const Case& c : cases) {
        TextBuffer buffer;
        buffer.assign(c.before);
        buffer.replace(c.position, c.length, c.inserted);
        EXPECT_EQ(buffer.text(), c.after) << c.name;
        expectIndexMatches(buffer, c.name);
    }
}

// A buffer made apart and handed over, as Open hands its text to the document, keeps what its
// edits left pending.
TEST(TextBuffer, MovedWithItsIndexes)
{
    const auto edit = [](TextBuffer& buffer, std::u16string_view text) {
        buffer.assign(text);
        // This edit needs at least 9 units, which both texts have. The next one goes back to a
        // place before it, so the line starts and markers after that place have to shift again.
        buffer.replace(8, 1, u"\n\u2235\uFE00");
        buffer.replace(1, 0, u"x\n");
    };
    const std::u16string after = u"ax\n\nb\u2235\uFE01c\nd\n\u2235\uFE00e\nf\ng";
    TextBuffer made;
    edit(made, u"a\nb\u2235\uFE01c\nd\ne\nf\ng");
    TextBuffer moved(std::move(made));
    EXPECT_EQ(moved.text(), after);
    expectIndexMatches(moved, "moved");

    TextBuffer replaced;
    edit(replaced, u"1\n2\n3\n4\n5");
    // The target has edits of its own by now, and nothing of their indexes may survive the move.
    replaced = std::move(moved);
    EXPECT_EQ(replaced.text(), after);
    expectIndexMatches(replaced, "moved onto another");
}

// The buffer hands out its text in the two pieces either side of its gap, wherever the last edit
// left it: split anywhere, a text must read as it does whole.
TEST(TextPieces, ReadAsTheWholeTextWhereverItIsSplit)
{
    // Eight units, with cuts inside a character among the splits: a split at 4 parts the surrogate
    // pair, and one at 7 parts the marker from its character.
    const std::u16string text = u"ab\n\U00020B9Fc\u2235\uFE00";
    for (std::size_t split = 0; split <= text.size(); ++split) {
        // Apart, as the two sides of a gap are, so that reading past one piece never finds the
        // right unit by chance.
        const std::u16string first = text.substr(0, split);
        const std::u16string second = text.substr(split);
        const nuruka::TextPieces pieces(first, second);
        EXPECT_TRUE(pieces == text) << split;
        EXPECT_EQ(pieces.toString(), text) << split;
        // The same text without its first unit must not compare equal.
        EXPECT_FALSE(pieces == text.substr(1)) << split;
        for (std::size_t at = 0; at < text.size(); ++at)
            EXPECT_EQ(pieces[at], text[at]) << split << " at " << at;
        // A start equal to the size is allowed and gives an empty piece. A length of 3 makes
        // ranges that cross the split, and npos runs to the end.
        for (std::size_t start = 0; start <= text.size(); ++start) {
            for (const std::size_t length :
                { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 3 }, std::u16string::npos }) {
                EXPECT_EQ(pieces.substr(start, length).toString(), text.substr(start, length))
                    << split << " from " << start << " length " << length;
            }
        }
    }
}

namespace boundaries = nuruka::boundaries;

// "∵" with a marker, a surrogate pair, a surrogate pair with a marker: one step passes each whole.
TEST(TextBoundaries, ACharacterWithItsMarkerOrItsPairIsOneStep)
{
    // The units are "a" at 0, the marked character at 1 and 2, a pair at 3 and 4, a pair with its
    // marker at 5 to 7, and "b" at 8.
    const std::u16string text = u"a\u2235\uFE00\U00020B9F\U00020B9F\uFE01b";
    const std::vector<std::size_t> stops = { 0, 1, 3, 5, 8, 9 };
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        EXPECT_EQ(boundaries::nextCharacter(text, stops[i]), stops[i + 1]) << i;
        EXPECT_EQ(boundaries::previousCharacter(text, stops[i + 1]), stops[i]) << i;
    }
    // At either end of the text a step stays where it is.
    EXPECT_EQ(boundaries::nextCharacter(text, text.size()), text.size());
    EXPECT_EQ(boundaries::previousCharacter(text, 0), 0u);
    // A position within a character leads back to its first unit: 7, the marker after the second
    // pair, gives 5.
    const std::pair<std::size_t, std::size_t> inside[] = { { 2, 1 }, { 4, 3 }, { 6, 5 }, { 7, 5 } };
    for (const auto& [position, start] : inside)
        EXPECT_EQ(boundaries::characterStart(text, position), start) << position;
}

TEST(TextBoundaries, WordsAreRunsOfOneKind)
{
    // The runs start at 0 "abc", 3 the space, 4 "def", 7 the comma, 8 the kanji, 11 the hiragana,
    // 12 the katakana, 16 the line break, 17 the marked character and 19 "x".
    const std::u16string text = u"abc def、日本語のテキスト\n\u2235\uFE00x";
    struct Case
    {
        std::size_t from;
        std::size_t next;
        std::size_t previous;
    } cases[] = {
        { 0, 4, 0 },
        { 1, 4, 0 },
        { 4, 7, 0 },
        { 7, 8, 4 },
        { 8, 11, 7 },
        { 11, 12, 8 },
        { 12, 16, 11 },
        { 16, 17, 12 },
        { 17, 19, 16 },
        { 19, 20, 17 },
        { 20, 20, 19 },
    };
    // A step forward also passes the space after a word, so 0 leads to 4, and a step back from 4
    // passes it again to reach 0. A line break is a stop of its own: 16 leads to 17.
    for (const Case& c : cases) {
        EXPECT_EQ(boundaries::nextWord(text, c.from), c.next) << c.from;
        EXPECT_EQ(boundaries::previousWord(text, c.from), c.previous) << c.from;
    }
    // Unlike a step, a word found at a place leaves out the space after it: 1 gives 0 to 3, and
    // the space at 3 is found by itself. At the line break, 16, and at the end of the text, 20,
    // the word just before is given.
    const std::pair<std::size_t, std::pair<std::size_t, std::size_t>> words[] = {
        { 1, { 0, 3 } },
        { 3, { 3, 4 } },
        { 9, { 8, 11 } },
        { 16, { 12, 16 } },
        { 18, { 17, 19 } },
        { 20, { 19, 20 } },
    };
    for (const auto& [at, word] : words)
        EXPECT_EQ(boundaries::wordAt(text, at), word) << at;
}

// A character or a word that spans the gap is found as it is in a text in one piece.
TEST(TextBoundaries, AnswerAlikeWhereverTheTextIsSplit)
{
    for (const std::u16string text : { u"a\u2235\uFE00\U00020B9F\U00020B9F\uFE01b",
             u"abc def、日本語のテキスト\n\u2235\uFE00x" }) {
        // The answers for the text in one piece are the reference here; the tests above pin down
        // what those are.
        const std::u16string_view whole = text;
        for (std::size_t split = 0; split <= text.size(); ++split) {
            const std::u16string first(whole.substr(0, split));
            const std::u16string second(whole.substr(split));
            const nuruka::TextPieces pieces(first, second);
            // Positions inside a pair or before a marker are asked about too, so the answers must
            // agree even where no character starts.
            for (std::size_t at = 0; at <= text.size(); ++at) {
                EXPECT_EQ(
                    boundaries::characterStart(pieces, at), boundaries::characterStart(whole, at))
                    << split << " at " << at;
                EXPECT_EQ(
                    boundaries::nextCharacter(pieces, at), boundaries::nextCharacter(whole, at))
                    << split << " at " << at;
                EXPECT_EQ(boundaries::previousCharacter(pieces, at),
                    boundaries::previousCharacter(whole, at))
                    << split << " at " << at;
                EXPECT_EQ(boundaries::nextWord(pieces, at), boundaries::nextWord(whole, at))
                    << split << " at " << at;
                EXPECT_EQ(boundaries::previousWord(pieces, at), boundaries::previousWord(whole, at))
                    << split << " at " << at;
                EXPECT_EQ(boundaries::wordAt(pieces, at), boundaries::wordAt(whole, at))
                    << split << " at " << at;
            }
        }
    }
}

} // namespace
