/*
 * Drives a TMemo with simulated keys, mouse clicks, input method events and accessibility calls,
 * then compares caret, selection, text, row heights and scroll bars with expected values. The
 * fixture builds a new memo for each test, so no caret, text or scroll position carries over.
 * Positions given to the memo count UTF-16 units, code markers such as U+FE00 included, while
 * offsets on the accessibility interfaces leave the markers out; several tests check the mapping
 * between the two. Helpers that find a point do so by moving the caret, so points must be taken
 * before the state under test is set up.
 */
#include "TMemo.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QRawFont>
#include <QScrollBar>
#include <QTest>
#include <QTextCharFormat>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <vector>

#ifdef NURUKA_WITH_QT_PRIVATE_API
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

namespace {

// A text area of its own in a shown, active window, so that its caret keys, mouse and input
// method are tried without the program's handlers around it.
class TextArea : public testing::Test
{
protected:
    // The size is fixed because the wrapping, paging and drag tests depend on how much text fits
    // in the view. Focus is set only once the window is active. A failed ASSERT here makes
    // GoogleTest skip the test body, so no test runs against an inactive window.
    void SetUp() override
    {
        memo.resize(400, 300);
        memo.show();
        QApplication::setActiveWindow(&memo);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
        memo.setFocus();
    }

    // Anchor and caret get the same position, so any selection is dropped as well.
    void place(int position) { memo.setSelection(position, position); }

    // The viewport point at the middle of the caret's place before the position.
    QPoint pointAt(int position)
    {
        // Finding the point really moves the caret and drops the selection. The result is in
        // viewport coordinates and holds only until the view scrolls, so use it at once or take
        // all the points before scrolling.
        place(position);
        return memo.cursorRect().center();
    }

    // The whole caret rectangle must lie inside the viewport; a caret cut off at an edge counts as
    // not shown.
    bool caretShown() { return memo.viewport()->rect().contains(memo.cursorRect()); }

    TMemo memo;
};

// Positions in UTF-16 units: "ab cd" is 0 to 4 with its line break at 5, "efg" 6 to 8 with its
// break at 9, the character 10 with its marker 11, x 12 and its break 13. The Japanese line starts
// at 14, its comma is at 19, and the text ends at 22. The expected values in the key table are
// read off these numbers.
const QString sample = QStringLiteral("ab cd\nefg\n\u2235\uFE00x\nこんにちは、世界");

TEST_F(TextArea, CaretKeysMoveAndSelect)
{
    // Anchor and caret are separate so that direction counts: with anchor 4 and caret 1, a plain
    // Right goes to 4, the selection's end, and not to 2. Ctrl+Right from 14 stops at 19, where
    // the kana give way to the punctuation mark.
    struct Case
    {
        const char* name;
        int anchor;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int anchorAfter;
        int caretAfter;
    } cases[] = {
        { "Right", 0, 0, Qt::Key_Right, Qt::NoModifier, 1, 1 },
        { "Right over a line break", 5, 5, Qt::Key_Right, Qt::NoModifier, 6, 6 },
        { "Right passes a character with its marker", 10, 10, Qt::Key_Right, Qt::NoModifier, 12,
            12 },
        { "Left passes it back", 12, 12, Qt::Key_Left, Qt::NoModifier, 10, 10 },
        { "Left at the start", 0, 0, Qt::Key_Left, Qt::NoModifier, 0, 0 },
        { "Right at the end", 22, 22, Qt::Key_Right, Qt::NoModifier, 22, 22 },
        { "Shift+Right selects", 1, 1, Qt::Key_Right, Qt::ShiftModifier, 1, 2 },
        { "Left ends a selection at its start", 1, 4, Qt::Key_Left, Qt::NoModifier, 1, 1 },
        { "Right ends a selection at its end", 4, 1, Qt::Key_Right, Qt::NoModifier, 4, 4 },
        { "Ctrl+Right to the next word", 0, 0, Qt::Key_Right, Qt::ControlModifier, 3, 3 },
        { "Ctrl+Left to the word's start", 5, 5, Qt::Key_Left, Qt::ControlModifier, 3, 3 },
        { "Ctrl+Right stops at the kind's change", 14, 14, Qt::Key_Right, Qt::ControlModifier, 19,
            19 },
        { "Ctrl+Shift+Right selects a word", 14, 14, Qt::Key_Right,
            Qt::ControlModifier | Qt::ShiftModifier, 14, 19 },
        { "Home", 8, 8, Qt::Key_Home, Qt::NoModifier, 6, 6 },
        { "End", 6, 6, Qt::Key_End, Qt::NoModifier, 9, 9 },
        { "Shift+End", 7, 7, Qt::Key_End, Qt::ShiftModifier, 7, 9 },
        { "Ctrl+Home", 15, 15, Qt::Key_Home, Qt::ControlModifier, 0, 0 },
        { "Ctrl+End", 1, 1, Qt::Key_End, Qt::ControlModifier, 22, 22 },
        { "Ctrl+Shift+End", 1, 1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 1, 22 },
        { "Down keeps the column", 1, 1, Qt::Key_Down, Qt::NoModifier, 7, 7 },
        { "Down to a shorter line", 5, 5, Qt::Key_Down, Qt::NoModifier, 9, 9 },
        { "Up", 8, 8, Qt::Key_Up, Qt::NoModifier, 2, 2 },
        { "Shift+Down", 0, 0, Qt::Key_Down, Qt::ShiftModifier, 0, 6 },
        { "Up on the first line", 2, 2, Qt::Key_Up, Qt::NoModifier, 2, 2 },
    };
    // Up and Down are expected to keep the column, which holds on screen only if the letters are
    // equally wide. In a monospaced font position 1 in "ab cd" stands straight above position 7 in
    // "efg", while column 5 has nothing below it and falls back to the end of the shorter line, 9.
    memo.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 12));
    memo.replaceText(sample);
    // The text is set once, because none of these keys may change it, which the last two checks
    // confirm. The selection is set anew for each case, so the cases do not depend on their order.
    for (const Case& c : cases) {
        memo.setSelection(c.anchor, c.caret);
        QTest::keyClick(&memo, c.key, c.modifiers);
        EXPECT_EQ(memo.anchorPosition(), c.anchorAfter) << c.name;
        EXPECT_EQ(memo.caretPosition(), c.caretAfter) << c.name;
        EXPECT_EQ(memo.toPlainText(), sample) << c.name;
        EXPECT_FALSE(memo.modified()) << c.name;
    }
}

// The height a row needs for Latin and Japanese in the font, each drawn by the font or by the
// fallback font that stands in for it.
int mixedRowHeight(const QFont& font)
{
    // Laying the string out for real lets Qt pick fallback fonts, whose ascent and descent then
    // count in the line's height. The huge width keeps it all in one line. The larger of that
    // height and the font's own line spacing is taken and rounded up, since the caret rectangle it
    // is compared with has whole pixels.
    QTextLayout mixed(QStringLiteral("Ag日本語あ"), font);
    mixed.beginLayout();
    QTextLine line = mixed.createLine();
    line.setLineWidth(1e6);
    mixed.endLayout();
    return static_cast<int>(std::ceil(std::max(line.height(), QFontMetricsF(font).lineSpacing())));
}

// A row holds Latin and Japanese alike, whether the font draws the Japanese itself or a fallback
// font taller than its own lines stands in for it.
TEST_F(TextArea, RowsFitLatinAndJapaneseTogether)
{
    QFont japanese(QStringLiteral("IPAGothic"));
    japanese.setPixelSize(16);
    // QFont returns the family that was asked for, QFontInfo the one that was matched. They differ
    // when the font is not installed, and the test then stops here instead of measuring a
    // substitute.
    ASSERT_EQ(QFontInfo(japanese).family(), japanese.family());
    memo.setFont(japanese);
    EXPECT_EQ(memo.cursorRect().height(), mixedRowHeight(japanese));

    std::optional<QFont> latinOnly;
    // Looks for a font that cannot draw Japanese and whose fallback needs a taller row than the
    // font itself. Without that difference in height, a memo that measured its rows by the Latin
    // font alone would pass as well, and the check would prove nothing.
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(16);
        const QFontMetricsF metrics(font);
        const auto latinRowHeight
            = static_cast<int>(std::ceil(std::max(metrics.height(), metrics.lineSpacing())));
        if (!QRawFont::fromFont(font).supportsCharacter(u'日')
            && mixedRowHeight(font) > latinRowHeight) {
            latinOnly = font;
            break;
        }
    }
    if (!latinOnly)
        GTEST_SKIP() << "no installed font without Japanese has rows shorter than its Japanese "
                        "fallback's (fonts-noto-cjk beside DejaVu would)";
    SCOPED_TRACE(latinOnly->family().toStdString());
    memo.setFont(*latinOnly);
    EXPECT_EQ(memo.cursorRect().height(), mixedRowHeight(*latinOnly));
}

TEST_F(TextArea, DeleteRemovesAWholeCharacterOrTheSelection)
{
    // The starting text has a and b at 0 and 1, a line break at 2, a character at 3 with its
    // marker at 4, x at 5, a surrogate pair at 6 and 7, y at 8, and ends at 9. So Delete at 3 or
    // at 6 must take two units. An explicit selection is taken literally: 1 to 4 ends before the
    // marker, which stays in the text. Ctrl+Delete from 0 stops at the line break.
    struct Case
    {
        const char* name;
        int anchor;
        int caret;
        Qt::KeyboardModifiers modifiers;
        const char16_t* after;
    } cases[] = {
        { "a letter", 0, 0, Qt::NoModifier, u"b\n\u2235\uFE00x\U00020B9Fy" },
        { "a line break", 2, 2, Qt::NoModifier, u"ab\u2235\uFE00x\U00020B9Fy" },
        { "a character with its marker", 3, 3, Qt::NoModifier, u"ab\nx\U00020B9Fy" },
        { "a surrogate pair", 6, 6, Qt::NoModifier, u"ab\n\u2235\uFE00xy" },
        { "at the end", 9, 9, Qt::NoModifier, u"ab\n\u2235\uFE00x\U00020B9Fy" },
        { "the selection", 1, 4, Qt::NoModifier, u"a\uFE00x\U00020B9Fy" },
        { "Ctrl+Delete to the next word", 0, 0, Qt::ControlModifier,
            u"\n\u2235\uFE00x\U00020B9Fy" },
    };
    // Each case edits the text, so it is put back before the next one.
    for (const Case& c : cases) {
        memo.replaceText(QString::fromUtf16(u"ab\n\u2235\uFE00x\U00020B9Fy"));
        memo.setSelection(c.anchor, c.caret);
        QTest::keyClick(&memo, Qt::Key_Delete, c.modifiers);
        EXPECT_EQ(memo.toPlainText(), QString::fromUtf16(c.after)) << c.name;
    }
}

// A character held with its code marker is one character to the user: one step, and copied alone.
TEST_F(TextArea, ACodeMarkerGoesWithItsCharacter)
{
    memo.replaceText(QString::fromUtf16(u"\u2235\uFE00"));
    // The text is two units long but one character to the user, so Right must go from 0 straight
    // to 2, and Shift+Left must select both units. The copied text is then the bare character,
    // without its marker.
    place(0);
    QTest::keyClick(&memo, Qt::Key_Right);
    EXPECT_EQ(memo.caretPosition(), 2);
    QTest::keyClick(&memo, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(memo.selLength(), 2);
    memo.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("∵"));
    QGuiApplication::clipboard()->clear();
    // The caret never stands between the two, whatever point is clicked.
    const QPoint start = pointAt(0);
    const QPoint end = pointAt(2);
    // Clicks at each pixel from the caret's place before the character to its place after it, so
    // both halves of the glyph are tried. The click has to resolve to position 0 or 2.
    for (int x = start.x(); x <= end.x(); ++x) {
        QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(x, start.y()));
        EXPECT_NE(memo.caretPosition(), 1) << x;
    }
}

TEST_F(TextArea, MouseSelects)
{
    memo.replaceText(QStringLiteral("alpha beta\ngamma"));
    // The points are collected before the first click, because the fixture's pointAt moves the
    // caret and would destroy the selection being tested. The lambda below hides that method under
    // the same name and only looks points up. Just the five listed positions are filled in, so a
    // new click position must be added to the list, and the array must reach past the highest one,
    // 13.
    QPoint points[14];
    for (int position : { 1, 2, 3, 8, 13 })
        points[position] = pointAt(position);
    const auto pointAt = [&](int position) { return points[position]; };
    place(0);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, pointAt(3));
    EXPECT_EQ(memo.caretPosition(), 3);
    EXPECT_EQ(memo.selLength(), 0);

    // A click with Shift keeps the anchor at 3, left by the click before, and moves the caret to
    // 13, which makes a selection of 10 units including the line break at 10.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(13));
    EXPECT_EQ(memo.selStart(), 3);
    EXPECT_EQ(memo.selLength(), 10);

    const QPoint from = pointAt(1);
    const QPoint to = pointAt(8);
    QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(memo.viewport(), to);
    QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(memo.anchorPosition(), 1);
    EXPECT_EQ(memo.caretPosition(), 8);

    // Position 8 lies inside "beta", which covers 6 to 9, so the double click selects from 6 with
    // a length of 4.
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, pointAt(8));
    EXPECT_EQ(memo.selStart(), 6);
    EXPECT_EQ(memo.selLength(), 4);

    // The middle button would paste X11's selection: refused like a drop.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"), QClipboard::Selection);
    // The ordinary clipboard is filled too, so the check also means something on platforms that
    // have no separate mouse selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::mouseClick(memo.viewport(), Qt::MiddleButton, {}, pointAt(2));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("alpha beta\ngamma"));
    EXPECT_FALSE(memo.modified());
}

TEST_F(TextArea, DraggingPastTheEdgeScrolls)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    memo.replaceText(lines.join(u'\n'));
    // The button stays down while the pointer rests 20 pixels below the viewport. The wait runs
    // the event loop, which gives scrolling driven by timers time to happen before the release.
    // Afterwards the anchor must still be at 0, with the caret beyond the first line.
    QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, pointAt(0));
    QTest::mouseMove(memo.viewport(), QPoint(10, memo.viewport()->height() + 20));
    QTest::qWait(400);
    QTest::mouseRelease(
        memo.viewport(), Qt::LeftButton, {}, QPoint(10, memo.viewport()->height() + 20));
    EXPECT_GT(memo.verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo.anchorPosition(), 0);
    EXPECT_GT(memo.caretPosition(), lines.first().size());
}

TEST_F(TextArea, PageKeysMoveTheViewAndTheCaretByAPage)
{
    // The numbers are padded to three digits, so each line has four characters and a line break,
    // and line n starts at position n * 5. With a page of 15 rows, for example, the first Page
    // Down must put the caret at 75 and the second at 150.
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("行%1").arg(i, 3, 10, QChar(u'0'));
    memo.replaceText(lines.join(u'\n'));
    QScrollBar* bar = memo.verticalScrollBar();
    QTest::keyClick(&memo, Qt::Key_PageDown);
    // The page step is read from the bar, since it depends on the font and the window. The bar
    // counts rows here: after one Page Down its value equals the page step, the same number of
    // lines that the caret has moved.
    const int page = bar->pageStep();
    ASSERT_GT(page, 1);
    EXPECT_EQ(bar->value(), page);
    EXPECT_EQ(memo.caretPosition(), page * 5);
    EXPECT_TRUE(caretShown());
    QTest::keyClick(&memo, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(memo.anchorPosition(), page * 5);
    EXPECT_EQ(memo.caretPosition(), 2 * page * 5);
    QTest::keyClick(&memo, Qt::Key_PageUp);
    EXPECT_EQ(memo.caretPosition(), page * 5);
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(caretShown());
    // On the last line there is no further page, so the caret must stay at the end of the text.
    QTest::keyClick(&memo, Qt::Key_PageDown);
    EXPECT_EQ(memo.caretPosition(), memo.textLength());
}

TEST_F(TextArea, WrapsAtTheRightEdgeOnlyWithoutTheHorizontalScrollBar)
{
    // The unit has 10 characters, so the line has 400 and its end is position 400; the second line
    // starts at 401. A caret below 400 after Down or End therefore shows that the line was split
    // into rows.
    const QString line = QStringLiteral("折り返し wrap ").repeated(40);
    memo.replaceText(line + u'\n' + line);
    for (const TMemo::ScrollBars bars : { TMemo::ScrollBars::Vertical, TMemo::ScrollBars::Both }) {
        memo.setScrollBars(bars);
        // Lets pending layout and show events run, so that the visibility of the horizontal bar is
        // settled before it is checked.
        QApplication::processEvents();
        const bool wrapping = bars == TMemo::ScrollBars::Vertical;
        EXPECT_EQ(memo.horizontalScrollBar()->isVisible(), !wrapping);
        const int firstRow = pointAt(0).y();
        EXPECT_EQ(pointAt(static_cast<int>(line.size())).y() > firstRow, wrapping);
        // Down from the start stays in the first line exactly when it wraps.
        place(0);
        QTest::keyClick(&memo, Qt::Key_Down);
        EXPECT_EQ(memo.caretPosition() < line.size(), wrapping);
        // End ends the row, not the line, when it wraps.
        place(0);
        QTest::keyClick(&memo, Qt::Key_End);
        EXPECT_EQ(memo.caretPosition() < line.size(), wrapping);
        // Where a line wraps, one position can be both the end of a row and the start of the next.
        // After End the caret must still be drawn on the row where the key was pressed.
        EXPECT_EQ(memo.cursorRect().center().y(), firstRow);
        EXPECT_FALSE(memo.modified());
    }
}

TEST_F(TextArea, InputMethodComposesAtTheCaretAndIsAnswered)
{
    memo.replaceText(QStringLiteral("first\nsecond line"));
    // Selects "co" in the second line, which starts at position 6. The input method is told of the
    // caret's line only, with positions counted from its start: the caret 10 becomes 4 and the
    // anchor 8 becomes 2. The rectangle is expected in the widget's coordinates, hence the shift
    // by the viewport's position.
    memo.setSelection(8, 10);
    const QRect caret = memo.cursorRect();
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImEnabled).toBool(), true);
    EXPECT_EQ(
        memo.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("second line"));
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("co"));
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImCursorRectangle).toRect(),
        caret.translated(memo.viewport()->pos()));

    QTextCharFormat underline;
    underline.setFontUnderline(true);
    // The Cursor attribute puts the caret after the third composed character, and its length of 1
    // keeps it visible. The composed text is only shown: it must neither enter the plain text nor
    // mark the memo as modified.
    QInputMethodEvent composing(QStringLiteral("にほん"),
        { { QInputMethodEvent::TextFormat, 0, 3, underline },
            { QInputMethodEvent::Cursor, 3, 1, QVariant() } });
    QApplication::sendEvent(&memo, &composing);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("first\nsecond line"));
    EXPECT_FALSE(memo.modified());
    EXPECT_EQ(memo.selLength(), 0) << "composition collapses the selection";
    // The candidate window follows the caret to the end of the composition.
    const QRect composed = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(composed.top(), caret.translated(memo.viewport()->pos()).top());
    EXPECT_GT(composed.left(), caret.translated(memo.viewport()->pos()).left());

    // An event with no composed and no committed text ends the composition, so the reported
    // rectangle must match the memo's own caret again.
    QInputMethodEvent finished;
    QApplication::sendEvent(&memo, &finished);
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImCursorRectangle).toRect(),
        memo.cursorRect().translated(memo.viewport()->pos()));
}

TEST_F(TextArea, AssistiveTechnologyReadsSelectsAndEdits)
{
    // In the memo the marker is at 4, c at 5 and the end at 6. A reader counts c as 4 and the end
    // as 5, so the caret set to 6 is reported as 5.
    memo.replaceText(QString::fromUtf16(u"ab\n\u2235\uFE00c"));
    memo.setSelection(6, 6);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_TRUE(accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // The marker is no character to a reader.
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(0, 5), QStringLiteral("ab\n∵c"));
    EXPECT_EQ(text->cursorPosition(), 5);

    // Reader offsets 1 to 4 become memo positions 1 to 5, because the marker at 4 belongs to the
    // character before it. Read back, the same selection is again 1 to 4.
    text->setSelection(0, 1, 4);
    EXPECT_EQ(memo.selStart(), 1);
    EXPECT_EQ(memo.selLength(), 4) << "the selection takes the marker with its character";
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(text->selectionCount(), 1);
    text->setCursorPosition(1);
    EXPECT_EQ(memo.caretPosition(), 1);
    EXPECT_EQ(text->selectionCount(), 0);
    // The interface takes screen coordinates, hence the mapping to global. Position 2 comes before
    // the marker, so both ways of counting agree on it.
    EXPECT_EQ(text->offsetAtPoint(memo.viewport()->mapToGlobal(pointAt(2))), 2);

    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->insertText(1, QStringLiteral("X"));
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf16(u"aXb\n\u2235\uFE00c"));
    EXPECT_TRUE(memo.modified());
    editable->deleteText(0, 2);
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf16(u"b\n\u2235\uFE00c"));
}

// What assistive technology hears of an edit counts offsets as every other answer does, code
// markers left out, and its texts are what the text interface reads at that offset afterwards.
TEST_F(TextArea, AssistiveTechnologyHearsOfEditsInItsOwnOffsets)
{
#ifndef NURUKA_WITH_QT_PRIVATE_API
    GTEST_SKIP() << "Qt's private headers (qt6-base-private-dev) are missing, and without them "
                    "nothing stands in for a screen reader";
#else
    // The update handler is a plain function pointer, so its lambda can capture nothing; a static
    // list is what it can reach. Each entry holds the offset, the removed text and the inserted
    // text.
    static std::vector<std::tuple<int, QString, QString>> heard;
    const QAccessible::UpdateHandler previous
        = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
              // Every change of the text names its place and texts.
              const auto* update = dynamic_cast<QAccessibleTextUpdateEvent*>(event);
              // The cast gives null for other events, such as caret moves, and these are ignored.
              // Qt's separate insert and remove events do not derive from the update event either,
              // so even a pure insertion is heard only if it is sent as an update with empty
              // removed text.
              if (update)
                  heard.emplace_back(
                      update->changePosition(), update->textRemoved(), update->textInserted());
          });
    // Qt tells of changes only while assistive technology listens; this stands in for a listener.
    QPlatformAccessibility* listening
        = QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(listening, nullptr);
    listening->setActive(true);
    // ∵ with a marker, a, ∵ with a marker, b, line break, ∵ with a marker, c.
    const QString marked = QString::fromUtf16(u"\u2235\uFE00a\u2235\uFE01b\n\u2235\uFE02c");
    // Equal anchor and caret insert the text; otherwise it replaces the selection.
    const auto paste = [this](int anchor, int caret, const QString& text) {
        memo.setSelection(anchor, caret);
        QApplication::clipboard()->setText(text);
        memo.pasteFromClipboard();
    };
    // In the marked text the memo positions 5, 3 and 10 are the reader's 3, 2 and 7. The deletion
    // from 4 to 10 starts between a character and its marker: the character stays, so the offset
    // is 3, and the removed text is reported without the markers that went with it.
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        int offset;
        QString removed;
        QString inserted;
    } cases[] = {
        { "insert after markers", [&] { paste(5, 5, QStringLiteral("X")); }, 3, {},
            QStringLiteral("X") },
        { "replace a marked character", [&] { paste(3, 6, QStringLiteral("Y")); }, 2,
            QStringLiteral("∵b"), QStringLiteral("Y") },
        { "undo it",
            [&] {
                paste(3, 6, QStringLiteral("Y"));
                memo.undo();
            },
            2, QStringLiteral("Y"), QStringLiteral("∵b") },
        { "delete across lines",
            [&] {
                memo.setSelection(4, 10);
                QTest::keyClick(&memo, Qt::Key_Delete);
            },
            3, QStringLiteral("b\n∵c"), {} },
        { "append a sentence", [&] { memo.appendLine(QStringLiteral("Z")); }, 7, {},
            QStringLiteral("\nZ") },
        { "replace the whole text", [&] { memo.replaceText(QStringLiteral("new")); }, 0,
            QStringLiteral("∵a∵b\n∵c"), QStringLiteral("new") },
    };
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
    for (const Case& c : cases) {
        memo.replaceText(marked);
        // Setting the text is itself an edit that gets reported, so the list is emptied just
        // before the edit under test. Only the last report is compared, since an edit such as
        // paste and undo makes more than one.
        heard.clear();
        c.edit();
        ASSERT_FALSE(heard.empty()) << c.name;
        EXPECT_EQ(heard.back(), std::make_tuple(c.offset, c.removed, c.inserted)) << c.name;
        EXPECT_EQ(text->text(c.offset, c.offset + c.inserted.size()), c.inserted) << c.name;
    }
    QAccessible::installUpdateHandler(previous);
    listening->setActive(false);
#endif
}

// Characters, words, sentences and lines as a screen reader asks for them, at, before and after an
// offset: words and sentences by Unicode's rules, none reaching past a line break, and offsets
// that leave the code markers out.
TEST_F(TextArea, AssistiveTechnologyReadsCharactersWordsSentencesAndLines)
{
    // Offsets: line break 0; "  ab, cd. Ef" 1 to 12 and its line break 13; "∵x" 14 and 15; 16 ends.
    memo.replaceText(QString::fromUtf16(u"\n  ab, cd. Ef\n\u2235\uFE00x"));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
    // Selects which of the three text queries a case calls: the unit before the one at the offset,
    // that unit itself, or the one after it.
    enum Query { Before, At, After };
    // Cases to note: the end offset 16 still answers with the last word or line, but with no
    // character; -1 is answered like the end; 17 lies beyond the text and gives an empty answer
    // with both bounds -1. A line break is a word of its own, yet belongs to the sentence and the
    // line that it ends.
    struct Case
    {
        Query query;
        QAccessible::TextBoundaryType boundary;
        int offset;
        const char* expected;
        int start;
        int end;
    } cases[] = {
        { At, QAccessible::WordBoundary, 0, "\n", 0, 1 },
        { At, QAccessible::WordBoundary, 1, "  ", 1, 3 },
        { At, QAccessible::WordBoundary, 4, "ab", 3, 5 },
        { Before, QAccessible::WordBoundary, 7, ", ", 5, 7 },
        { After, QAccessible::WordBoundary, 4, ", ", 5, 7 },
        { After, QAccessible::WordBoundary, 12, "\n", 13, 14 },
        { At, QAccessible::WordBoundary, 16, "x", 15, 16 },
        { At, QAccessible::WordBoundary, -1, "x", 15, 16 },
        { At, QAccessible::CharBoundary, 14, "∵", 14, 15 },
        { After, QAccessible::CharBoundary, 14, "x", 15, 16 },
        { At, QAccessible::CharBoundary, 16, "", -1, -1 },
        { Before, QAccessible::CharBoundary, 16, "x", 15, 16 },
        { Before, QAccessible::CharBoundary, 0, "", -1, -1 },
        { At, QAccessible::SentenceBoundary, 5, "  ab, cd. ", 1, 11 },
        { At, QAccessible::SentenceBoundary, 12, "Ef\n", 11, 14 },
        { After, QAccessible::SentenceBoundary, 3, "Ef\n", 11, 14 },
        { At, QAccessible::LineBoundary, 5, "  ab, cd. Ef\n", 1, 14 },
        { Before, QAccessible::LineBoundary, 5, "\n", 0, 1 },
        { After, QAccessible::ParagraphBoundary, 5, "∵x", 14, 16 },
        { At, QAccessible::LineBoundary, 16, "∵x", 14, 16 },
        { After, QAccessible::LineBoundary, 16, "", -1, -1 },
        { Before, QAccessible::LineBoundary, 0, "", -1, -1 },
        { At, QAccessible::NoBoundary, 3, "\n  ab, cd. Ef\n∵x", 0, 16 },
        { Before, QAccessible::NoBoundary, 3, "", -1, -1 },
        { At, QAccessible::WordBoundary, 17, "", -1, -1 },
    };
    for (const Case& c : cases) {
        // Starts from -2, which no case expects, so a query that leaves the bounds unset is told
        // apart from one that answers -1.
        int start = -2;
        int end = -2;
        const QString answer = c.query == Before
            ? text->textBeforeOffset(c.offset, c.boundary, &start, &end)
            : c.query == At ? text->textAtOffset(c.offset, c.boundary, &start, &end)
                            : text->textAfterOffset(c.offset, c.boundary, &start, &end);
        EXPECT_EQ(std::make_tuple(answer, start, end),
            std::make_tuple(QString::fromUtf8(c.expected), c.start, c.end))
            << "query " << c.query << ", boundary " << c.boundary << ", offset " << c.offset;
    }
}

// A line of a million characters: the caret reaches its end, a click lands where it points, and
// the view shows the caret in both wrap modes.
TEST_F(TextArea, AVeryLongLineStaysUsable)
{
    const QString unit = QStringLiteral("abc日本語テキスト");
    // The unit has 10 characters and is repeated 100,000 times, which gives exactly a million.
    const QString line = unit.repeated(1'000'000 / unit.size());
    memo.replaceText(line);
    QTest::keyClick(&memo, Qt::Key_End);
    EXPECT_EQ(memo.caretPosition(), line.size());
    EXPECT_TRUE(caretShown());
    EXPECT_GT(memo.horizontalScrollBar()->value(), 0);

    const QPoint left = pointAt(line.size() - 20);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, left);
    EXPECT_EQ(memo.caretPosition(), line.size() - 20);
    // Across the border of two of the pieces the line is laid out in, the caret keeps moving left.
    const auto lineX
        = [&] { return memo.horizontalScrollBar()->value() + memo.cursorRect().left(); };
    place(4096 + 3);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, memo.cursorRect().center());
    EXPECT_EQ(memo.caretPosition(), 4096 + 3);
    int x = lineX();
    // Steps from 4099 down to 4094, over the border at 4096. Each step must lower both the
    // position and the place on the line, so a piece drawn at a wrong offset would show up as a
    // caret that stands still or jumps right.
    for (int position = 4096 + 2; position >= 4096 - 2; --position) {
        QTest::keyClick(&memo, Qt::Key_Left);
        EXPECT_EQ(memo.caretPosition(), position);
        EXPECT_LT(lineX(), x) << position;
        x = lineX();
    }

    memo.setScrollBars(TMemo::ScrollBars::Vertical);
    // Changing the scroll bars puts the caret back at the start, so the next key has the whole
    // line to cross. It is Ctrl+End because End alone would stop at the end of the first wrapped
    // row.
    EXPECT_EQ(memo.caretPosition(), 0);
    EXPECT_TRUE(caretShown());
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(memo.caretPosition(), line.size());
    EXPECT_TRUE(caretShown());
    EXPECT_GT(memo.verticalScrollBar()->value(), 0);
    QTest::keyClick(&memo, Qt::Key_PageUp);
    EXPECT_LT(memo.caretPosition(), line.size());
    EXPECT_TRUE(caretShown());
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, pointAt(line.size() - 20));
    EXPECT_EQ(memo.caretPosition(), line.size() - 20);
    EXPECT_EQ(memo.toPlainText(), line);
    EXPECT_FALSE(memo.modified());
}

// A longer and wider text put in place of a short one leaves both bars at their start, while each
// one's range grows to the new text.
TEST_F(TextArea, TheScrollBarsRangeGrowsWithTheTextWhileTheirValueStays)
{
    memo.setScrollBars(TMemo::ScrollBars::Both);
    memo.replaceText(QStringLiteral("一行目"));
    QCoreApplication::processEvents();
    QScrollBar* const bars[] = { memo.verticalScrollBar(), memo.horizontalScrollBar() };
    // Taken after events have run, so the short text's ranges are settled. The new ranges are then
    // read straight after replaceText, with no event loop between, and must already be up to date.
    const int before[] = { bars[0]->maximum(), bars[1]->maximum() };
    QStringList lines(100, QStringLiteral("行"));
    // The wide line is row 50, which a window 300 pixels tall could show only with rows under 6
    // pixels. The horizontal range therefore has to take in a line that lies outside the view.
    lines[50] = QString(60, u'長');
    memo.replaceText(lines.join(u'\n'));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "vertical" : "horizontal");
        EXPECT_EQ(bars[i]->value(), 0);
        EXPECT_GT(bars[i]->maximum(), before[i]);
    }
}

TEST_F(TextArea, AMillionLinesScrollToTheirEnd)
{
    QString text;
    const QString line = QStringLiteral("佐藤さんが猫と屋上で踊った\n");
    text.reserve(line.size() * 1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        text += line;
    memo.replaceText(text);
    // The text ends with a line break, so an empty line follows the million filled ones.
    EXPECT_EQ(memo.blockCount(), 1'000'001);
    for (const TMemo::ScrollBars bars : { TMemo::ScrollBars::Both, TMemo::ScrollBars::Vertical }) {
        memo.setScrollBars(bars);
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(memo.caretPosition(), text.size());
        EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
        EXPECT_TRUE(caretShown());
        QTest::keyClick(&memo, Qt::Key_Up);
        // The caret was in the empty last line, at column 0, so Up leads to the start of the last
        // filled line, one line length before the end.
        EXPECT_EQ(memo.caretPosition(), text.size() - line.size());
        memo.appendLine(QStringLiteral("last"));
        EXPECT_EQ(memo.blockCount(), 1'000'002);
        EXPECT_TRUE(caretShown());
        // Takes the appended line away again, so the second wrap mode starts from the same text
        // and the same counts.
        memo.replaceText(text);
    }
}

} // namespace
