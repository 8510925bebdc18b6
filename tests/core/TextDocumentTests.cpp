/*
 * Checks that a document's edits, its single undo step, its modified flag, its length limit and
 * the reports to its listener agree with one another. The first tests follow short edits with
 * known results, some through a Recorder that keeps what the listener is told. The last two run
 * long random sequences on a document and a plain string side by side and compare the buffer's
 * answers after each step. Their seeds are fixed, so a step number in a failure leads to the same
 * edits on the next run.
 */
#include "Errors.h"
#include "SjisCodec.h"
#include "TextDocument.h"
#include "TextLimits.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using nuruka::TextChange;
using nuruka::TextDocument;
using Undo = TextDocument::Undo;

// Keeps every change it is told of.
class Recorder : public TextDocument::Listener
{
public:
    void textChanged(const TextChange& change) override
    {
        changes.push_back(change);
        // The change holds its removed units only for the length of this call, so they are copied
        // here. Tests must read them from this list and not from a stored change.
        removed.emplace_back(change.removed);
    }
    void textAssigned() override { ++assigned; }

    // Each change, its removed units valid only while it is told.
    std::vector<TextChange> changes;
    // Grows by one with each change, so its last entry belongs to the last change.
    std::vector<std::u16string> removed;
    // A whole new text is told apart from an edit and adds nothing to the changes.
    int assigned = 0;
};

TEST(TextDocument, UndoTogglesTheLastRecordedEditWithItsModifiedFlag)
{
    TextDocument document;
    document.assign(u"abc");
    EXPECT_FALSE(document.canUndo());
    document.replace(1, 1, u"XY", Undo::Record);
    EXPECT_EQ(document.buffer().text(), u"aXYc");
    EXPECT_TRUE(document.modified());

    // The result is the position after the text put back: "b" returns at 1 and ends at 2. The
    // second undo puts "XY" back at 1, which ends at 3.
    EXPECT_EQ(document.undo(), 2u);
    EXPECT_EQ(document.buffer().text(), u"abc");
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(document.undo(), 3u);
    EXPECT_EQ(document.buffer().text(), u"aXYc");
    EXPECT_TRUE(document.modified());

    // Once saved, taking the edit back makes the text differ from the file.
    document.setModified(false);
    document.undo();
    EXPECT_TRUE(document.modified());

    // Appended lines and edits not recorded leave nothing to undo.
    document.appendLine(u"s");
    EXPECT_FALSE(document.canUndo());
    EXPECT_EQ(document.undo(), std::nullopt);
    // Gives assign() a step to drop and a modified flag to clear.
    document.replace(0, 0, u"z", Undo::Record);
    document.assign(u"new");
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.modified());
}

TEST(TextDocument, AppendedLineGetsALineBreakOfItsOwn)
{
    // One line break is added in each case. It goes after the new line when the text is empty or
    // ends in a break, and before it otherwise, so a text without a final break stays without one.
    const struct
    {
        std::u16string before;
        std::u16string after;
    } cases[] = {
        { u"", u"s\n" },
        { u"a\n", u"a\ns\n" },
        { u"a", u"a\ns" },
    };
    for (const auto& c : cases) {
        TextDocument document;
        document.assign(c.before);
        document.appendLine(u"s");
        EXPECT_EQ(document.buffer().text(), c.after);
    }
}

// Past the limit nothing changes and nobody is told of a change.
TEST(TextDocument, TextPastTheLimitIsRefusedWhole)
{
    const auto limit = static_cast<std::size_t>(nuruka::maximumTextLength);
    TextDocument document;
    Recorder recorder;
    document.setListener(&recorder);
    EXPECT_THROW(document.assign(std::u16string(limit + 1, u'a')), nuruka::TextTooLargeError);
    // One unit short of the limit, so that a single unit still fits and two do not.
    document.assign(std::u16string(limit - 1, u'a'));
    // Keeps the length as it is while leaving a step to undo and a "Z" to recognise the text by.
    document.replace(0, 1, u"Z", Undo::Record);
    recorder.changes.clear();

    EXPECT_THROW(document.replace(0, 0, u"xy", Undo::Record), nuruka::TextTooLargeError);
    // The line and its break are two units, one too many, although "s" alone would fit.
    EXPECT_THROW(document.appendLine(u"s"), nuruka::TextTooLargeError);
    EXPECT_EQ(document.buffer().size(), limit - 1);
    EXPECT_EQ(document.buffer().at(0), u'Z');
    EXPECT_TRUE(document.canUndo()) << "a refused append must leave the step to undo";
    EXPECT_TRUE(recorder.changes.empty());
    // The limit itself is allowed. This edit also shows that the refusals left the document
    // usable.
    document.replace(0, 0, u"x", Undo::Record);
    EXPECT_EQ(document.buffer().size(), limit);
}

TEST(TextDocument, ListenerIsToldWhatChangedInLinesAndOffsets)
{
    TextDocument document;
    Recorder recorder;
    document.setListener(&recorder);
    document.assign(u"a\u2235\uFE00b\ncd");
    EXPECT_EQ(recorder.assigned, 1);

    document.replace(2, 4, u"X\nY\nZ", Undo::Record);
    ASSERT_EQ(recorder.changes.size(), 1u);
    // Refers into the recorder's list, so it must not be used once a further change has been
    // added.
    const TextChange& edit = recorder.changes.back();
    EXPECT_EQ(edit.position, 2u);
    EXPECT_EQ(edit.offset, 2u) << "the offset leaves out no marker before the edit";
    EXPECT_EQ(recorder.removed.back(), u"\uFE00b\nc");
    EXPECT_EQ(edit.insertedLength, 5u);
    EXPECT_EQ(edit.firstLine, 0u);
    EXPECT_EQ(edit.removedLines, 1u);
    EXPECT_EQ(edit.insertedLines, 2u);

    // The line an appended line follows keeps its text.
    document.appendLine(u"s");
    EXPECT_EQ(recorder.changes.back().firstLine, 3u);
    EXPECT_EQ(recorder.changes.back().offset, 8u);
}

// A paste over the whole text keeps the old text as the step to undo without copying it: undo and
// undo again swap the two texts, each told as any edit is, with its lines and markers indexed.
TEST(TextDocument, TheWholeTextReplacedUndoesAndRedoes)
{
    TextDocument document;
    Recorder recorder;
    document.setListener(&recorder);
    const std::u16string before = u"a\u2235\uFE00b\ncd\n";
    const std::u16string after = u"X\nY\u2252\uFE02";
    document.assign(before);
    document.replace(0, before.size(), after, Undo::Record);
    // Step 0 looks at the paste, step 1 at its undo and step 2 at the undo of that. The undo at
    // the end of each round sets up the next.
    for (int step = 0; step < 3; ++step) {
        const std::u16string& now = step % 2 == 0 ? after : before;
        const std::u16string& was = step % 2 == 0 ? before : after;
        SCOPED_TRACE(step);
        EXPECT_EQ(document.buffer().text(), now);
        EXPECT_EQ(document.modified(), step % 2 == 0);
        const TextChange& change = recorder.changes.back();
        EXPECT_EQ(recorder.removed.back(), was);
        EXPECT_EQ(change.insertedLength, now.size());
        EXPECT_EQ(change.removedLines, std::ranges::count(was, u'\n'));
        EXPECT_EQ(change.insertedLines, std::ranges::count(now, u'\n'));
        EXPECT_EQ(document.buffer().lineCount(), std::ranges::count(now, u'\n') + 1u);
        // Each text holds exactly one marker, so its end has an offset one less than its size: 7
        // for the 8 units before, 4 for the 5 after.
        EXPECT_EQ(document.buffer().offsetOf(now.size()), now.size() - 1);
        ASSERT_TRUE(document.canUndo());
        // The text put back starts at 0, so the position after it is its size.
        EXPECT_EQ(document.undo(), was.size());
    }
}

// Random edits, checked against a plain string and a count from the text's start.
TEST(TextDocument, RandomEditsMatchAPlainModel)
{
    std::mt19937 random(20261215);
    const std::u16string pieces[] = { u"a", u"\n", u"\u2235\uFE00", u"\uFE01", u"日本", u"\n\n" };
    TextDocument document;
    std::u16string model;
    for (int step = 0; step < 3000; ++step) {
        // The end of the text is a valid place for an edit, hence the one added.
        const std::size_t position = random() % (model.size() + 1);
        // At least one edit in four removes nothing. The others remove up to the end of the text
        // at most, and the one added keeps the divisor from being zero at the end.
        const std::size_t length = random() % 4 == 0 ? 0 : random() % (model.size() - position + 1);
        std::u16string inserted;
        for (std::size_t i = random() % 4; i > 0; --i)
            inserted += pieces[random() % std::size(pieces)];
        if (random() % 10 == 0) {
            document.appendLine(inserted);
            // Follows the rule for the line break that the test of appended lines sets out. The
            // inserted text may be empty or hold breaks itself.
            model += model.empty() || model.back() == u'\n' ? inserted + u'\n' : u'\n' + inserted;
        } else {
            document.replace(position, length, inserted, Undo::Record);
            model.replace(position, length, inserted);
        }
        const nuruka::TextBuffer& buffer = document.buffer();
        ASSERT_EQ(buffer.text(), model) << "step " << step;
        std::size_t line = 0;
        std::size_t offset = 0;
        for (std::size_t at = 0; at <= model.size(); ++at) {
            ASSERT_EQ(buffer.lineOf(at), line) << "step " << step << " position " << at;
            ASSERT_EQ(buffer.offsetOf(at), offset) << "step " << step << " position " << at;
            // The end is asked about like any other position but has no unit to read.
            if (at == model.size())
                break;
            // The break still belongs to the line it ends, so that line's end is checked before
            // the count moves on.
            if (model[at] == u'\n') {
                ASSERT_EQ(buffer.lineEnd(line), at) << "step " << step;
                ++line;
                ASSERT_EQ(buffer.lineStart(line), at + 1) << "step " << step;
            }
            if (!nuruka::sjis::isCodeMarker(model[at]))
                ++offset;
        }
        ASSERT_EQ(buffer.lineCount(), line + 1) << "step " << step;
    }
}

// What a text's indexes should answer, read off the whole text.
struct PlainAnswers
{
    // Even an empty text has one line.
    std::vector<std::size_t> lineStarts { 0 };
    std::vector<std::size_t> characters; // where each unit that is not a code marker stands
    std::size_t size = 0;

    explicit PlainAnswers(std::u16string_view text)
        : size(text.size())
    {
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == u'\n')
                lineStarts.push_back(at + 1);
            if (!nuruka::sjis::isCodeMarker(text[at]))
                characters.push_back(at);
        }
    }
    std::size_t lineEnd(std::size_t line) const
    {
        return line + 1 < lineStarts.size() ? lineStarts[line + 1] - 1 : size;
    }
    std::size_t lineOf(std::size_t position) const
    {
        return static_cast<std::size_t>(
            std::upper_bound(lineStarts.begin(), lineStarts.end(), position) - lineStarts.begin()
            - 1);
    }
    std::size_t offsetOf(std::size_t position) const
    {
        // Counts the characters standing before the position. With characters at 0, 1 and 3, the
        // marker at 2 and the unit at 3 both have offset 2.
        return static_cast<std::size_t>(
            std::lower_bound(characters.begin(), characters.end(), position) - characters.begin());
    }
    std::size_t positionAt(std::size_t offset) const
    {
        // An offset at or past the number of characters gives the end of the text.
        return offset < characters.size() ? characters[offset] : size;
    }
};

// Edits and undos near the start, near the end, beside the last edit and anywhere, each followed
// by questions about places all over the text, so that whatever the buffer defers from one edit to
// the next is asked about before it is settled.
TEST(TextDocument, EditsAllOverMatchAPlainModelBetweenThem)
{
    std::mt19937 random(20270107);
    const std::u16string pieces[]
        = { u"a", u"\n", u"\u2235\uFE00", u"\uFE01", u"日本", u"\n\n", u"\U00020B9F", u"xyz" };
    const auto piecesOf = [&](std::size_t count) {
        std::u16string text;
        while (count-- > 0)
            text += pieces[random() % std::size(pieces)];
        return text;
    };
    TextDocument document;
    std::u16string model = piecesOf(1500);
    document.assign(model);
    // The document keeps one step that undo turns back and forth, so the model needs just one
    // earlier text to swap with.
    std::u16string beforeLastEdit = model;
    std::size_t lastEdit = 0;
    for (int step = 0; step < 20000; ++step) {
        const std::size_t size = model.size();
        std::size_t position = 0;
        switch (random() % 4) {
        case 0:
            position = random() % std::min<std::size_t>(size + 1, 8);
            break;
        case 1:
            position = size - random() % std::min<std::size_t>(size + 1, 8);
            break;
        case 2:
            // Lands within 16 units of the last edit. The sum is held between 16 and size + 16
            // before 16 is taken off, so the unsigned value cannot wrap below zero: a last edit at
            // 5 and a draw of 3 give 8, raised to 16, and so position 0. It also brings back a
            // last edit that lies past the end of a text since shortened.
            position = std::clamp<std::size_t>(lastEdit + random() % 33, 16, size + 16) - 16;
            break;
        default:
            position = random() % (size + 1);
        }
        if (random() % 8 == 0 && document.canUndo()) {
            document.undo();
            std::swap(model, beforeLastEdit);
        } else {
            // About one edit in sixteen may remove up to 200 units, enough to take out many lines
            // and markers at once.
            const std::size_t longest = random() % 16 == 0 ? 200 : 6;
            const std::size_t length = std::min(random() % (longest + 1), size - position);
            // Below 3000 units up to 15 pieces go in, above that at most 2, which keeps the text
            // from growing without end over the 20000 steps.
            const std::u16string inserted = piecesOf(random() % (size < 3000 ? 16 : 3));
            // Taken before each edit, even one that removes and inserts nothing, so such an edit
            // must count as the step to undo as well.
            beforeLastEdit = model;
            document.replace(position, length, inserted, Undo::Record);
            model.replace(position, length, inserted);
            lastEdit = position;
        }

        const nuruka::TextBuffer& buffer = document.buffer();
        const PlainAnswers plain(model);
        ASSERT_EQ(buffer.size(), model.size()) << "step " << step;
        ASSERT_EQ(buffer.lineCount(), plain.lineStarts.size()) << "step " << step;
        for (int question = 0; question < 8; ++question) {
            const std::size_t at = random() % (model.size() + 1);
            const std::size_t line = random() % plain.lineStarts.size();
            // Reaches the offset of the end and one beyond it, which must both give the text's
            // size.
            const std::size_t offset = random() % (plain.characters.size() + 2);
            const std::size_t length = random() % 64;
            ASSERT_EQ(buffer.lineStart(line), plain.lineStarts[line]) << "step " << step;
            ASSERT_EQ(buffer.lineEnd(line), plain.lineEnd(line)) << "step " << step;
            ASSERT_EQ(buffer.lineOf(at), plain.lineOf(at)) << "step " << step << " at " << at;
            ASSERT_EQ(buffer.offsetOf(at), plain.offsetOf(at)) << "step " << step << " at " << at;
            ASSERT_EQ(buffer.positionAt(offset), plain.positionAt(offset))
                << "step " << step << " offset " << offset;
            // The range may run past the end, where both sides cut it short.
            ASSERT_TRUE(buffer.pieces().substr(at, length) == model.substr(at, length))
                << "step " << step << " at " << at << " length " << length;
            if (at < model.size()) {
                ASSERT_EQ(buffer.at(at), model[at]) << "step " << step << " at " << at;
            }
        }
        // Now and then the text is asked for whole, which closes the buffer's gap.
        if (step % 97 == 0) {
            ASSERT_EQ(buffer.text(), model) << "step " << step;
        } else if (step % 16 == 0) {
            // Compares the whole text without asking for it in one piece, so the gap stays where
            // the edits left it.
            ASSERT_TRUE(buffer.pieces() == model) << "step " << step;
        }
    }
}

} // namespace
