/*
 * Drives the form's clipboard, select-all and undo commands by shortcut key, Edit menu item and
 * context menu, then checks the text, caret, selection, clipboard and modified flag. A test first
 * replaces the text, then sets the selection, because the offsets refer to the new text, and then
 * runs the command. The clipboard is one object for the whole application, so tests fill or clear
 * it themselves before a command that reads it. The helpers at the top open the context menu and
 * find its items by object name; the fixtures below add the ways of running each group of
 * commands.
 */
#include "FormFixture.h"
#include "ModalDriver.h"
#include "TextLimits.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <array>
#include <functional>

namespace {

// The caret ends up at position, which may lie before anchor: (9, 2) covers the same characters as
// (2, 9), but backwards.
void select(TMemo& memo, int anchor, int position)
{
    memo.setSelection(anchor, position);
}

QClipboard& clipboard()
{
    return *QGuiApplication::clipboard();
}

// Opens the text area's context menu as the menu key would, and returns it while it is shown.
QMenu* openContextMenu(TMemo& memo)
{
    const QPoint at = memo.cursorRect().center();
    // A keyboard event needs a position too, so the middle of the caret is given in both widget
    // and screen coordinates. sendEvent returns once the handler is done, so the menu must be
    // shown without blocking for the next line to find it. If no popup is open, or it is not a
    // QMenu, the result is null.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, memo.mapToGlobal(at));
    QApplication::sendEvent(&memo, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Looks the action up by its object name, not by its caption, and returns null if the menu has no
// such child.
QAction* contextItem(QMenu& menu, const char* name)
{
    return menu.findChild<QAction*>(QString::fromLatin1(name));
}

// Picks an item of the context menu; the menu closes as it does after a click.
void chooseFromContextMenu(TMemo& memo, const char* name)
{
    QMenu* menu = openContextMenu(memo);
    // A failed ASSERT leaves this helper only; the calling test runs on, and its own checks then
    // see an unchanged text.
    ASSERT_NE(menu, nullptr);
    QAction* item = contextItem(*menu, name);
    ASSERT_NE(item, nullptr) << name;
    // Triggering the action directly bypasses the menu's mouse handling, so the menu has to be
    // closed by hand. Left open, it would still be the active popup.
    item->trigger();
    menu->close();
}

// The four Edit menu commands, each reachable by its shortcut key and by its menu item.
struct Command
{
    Qt::Key key;
    // A pointer to a member rather than to an action, so the constants below can exist before any
    // form does; run() applies it to the current test's form.
    QAction* TForm1::*item;
};

const Command cut { Qt::Key_X, &TForm1::Cut1 };
const Command copy { Qt::Key_C, &TForm1::Copy1 };
const Command paste { Qt::Key_V, &TForm1::Paste1 };
// Deleting is Ctrl+D and the menu item PasteSpecial1; the delete test below holds it to removing
// the selection without touching the clipboard.
const Command erase { Qt::Key_D, &TForm1::PasteSpecial1 };

enum class Route { Key, Menu };

// Each TEST_P here runs once per Route, so the key and the menu item are held to the same results.
class EditCommands : public FormFixture, public testing::WithParamInterface<Route>
{
protected:
    void run(const Command& command)
    {
        if (GetParam() == Route::Key)
            QTest::keyClick(form->Memo1, command.key, Qt::ControlModifier);
        else
            (form.get()->*command.item)->trigger();
    }

    // "one\ntwo\nthree" with "e\ntwo\nt" selected and the clipboard holding "keep".
    void prepareSelection()
    {
        // Each line break counts as one character, so offsets 2 to 9 cover seven characters and
        // leave "on" and "hree" around them. Tests that expect modified() to be false rely on
        // replaceText leaving that flag clear.
        form->Memo1->replaceText(QStringLiteral("one\ntwo\nthree"));
        select(*form->Memo1, 2, 9);
        // A known text rather than an empty clipboard, so that a command which wrongly overwrites
        // or clears it is noticed.
        clipboard().setText(QStringLiteral("keep"));
    }

    int caret() const { return form->Memo1->caretPosition(); }
};

// Checks the clipboard without the form, so that a platform whose clipboard does not work shows up
// here and not just as failures of the commands.
TEST(Clipboard, WorksOnThisPlatform)
{
    clipboard().setText(QStringLiteral("漢字"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("漢字"));
    clipboard().clear();
    EXPECT_EQ(clipboard().text(), QString());
}

TEST_P(EditCommands, CutMovesTheSelectionToTheClipboard)
{
    prepareSelection();
    run(cut);
    EXPECT_EQ(clipboard().text(), QStringLiteral("e\ntwo\nt"));
    EXPECT_EQ(text(), QStringLiteral("onhree"));
    // The caret closes up to the start of the removed range, offset 2.
    EXPECT_EQ(caret(), 2);
    EXPECT_TRUE(form->Memo1->modified());
}

TEST_P(EditCommands, CopyPutsTheSelectionOnTheClipboardAndLeavesTheText)
{
    prepareSelection();
    run(copy);
    EXPECT_EQ(clipboard().text(), QStringLiteral("e\ntwo\nt"));
    EXPECT_EQ(text(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(form->Memo1->selLength(), 7);
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_P(EditCommands, DeleteRemovesTheSelectionAndLeavesTheClipboard)
{
    prepareSelection();
    run(erase);
    EXPECT_EQ(clipboard().text(), QStringLiteral("keep"));
    EXPECT_EQ(text(), QStringLiteral("onhree"));
    EXPECT_EQ(caret(), 2);
    EXPECT_TRUE(form->Memo1->modified());
}

// The caret must end right after the inserted text: 2 + 4 = 6 when "keep" replaces a selection
// starting at 2, whichever way it was made, and 3 + 4 = 7 or 13 + 4 = 17 when it is inserted at a
// bare caret.
TEST_P(EditCommands, PasteReplacesTheSelectionOrInsertsAtTheCaret)
{
    struct Case
    {
        const char* name;
        int anchor;
        int position;
        const char* expected;
        int caretAfter;
    } cases[] = {
        { "selection", 2, 9, "onkeephree", 6 },
        { "backward selection", 9, 2, "onkeephree", 6 },
        { "caret", 3, 3, "onekeep\ntwo\nthree", 7 },
        { "caret at the end", 13, 13, "one\ntwo\nthreekeep", 17 },
    };
    for (const Case& c : cases) {
        // The previous case changed the text, so it is set up afresh; the selection made by
        // prepareSelection() is then replaced by the case's own.
        prepareSelection();
        select(*form->Memo1, c.anchor, c.position);
        run(paste);
        EXPECT_EQ(text().toStdString(), c.expected) << c.name;
        EXPECT_EQ(caret(), c.caretAfter) << c.name;
        EXPECT_EQ(form->Memo1->selLength(), 0) << c.name;
        EXPECT_TRUE(form->Memo1->modified()) << c.name;
    }
}

TEST_P(EditCommands, WithoutASelectionCutCopyAndDeleteDoNothing)
{
    for (const Command* command : { &cut, &copy, &erase }) {
        prepareSelection();
        // Offset 5 lies inside "two", with characters on both sides, so a command that took a
        // neighbouring character or the whole line would be caught.
        select(*form->Memo1, 5, 5);
        run(*command);
        // The key codes of letters equal their ASCII capitals, so the cast names the failing
        // command as X, C or D.
        EXPECT_EQ(text(), QStringLiteral("one\ntwo\nthree")) << char(command->key);
        EXPECT_EQ(clipboard().text(), QStringLiteral("keep")) << char(command->key);
        EXPECT_EQ(caret(), 5) << char(command->key);
        EXPECT_FALSE(form->Memo1->modified()) << char(command->key);
    }
}

TEST_P(EditCommands, PasteWithNoTextOnTheClipboardChangesNothing)
{
    // Three ways to have no text: nothing at all, data of another kind, and a text that is empty.
    const std::function<void()> emptyClipboards[] = {
        [] { clipboard().clear(); },
        [] {
            auto* image = new QMimeData;
            image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
            // The clipboard takes ownership of the mime data, so it is not deleted here.
            clipboard().setMimeData(image);
        },
        [] { clipboard().setText(QString()); },
    };
    for (const auto& empty : emptyClipboards) {
        // Anchor 2 leaves seven characters selected and anchor 9 a bare caret; a paste of nothing
        // must not delete the selection either.
        for (const int anchor : { 2, 9 }) {
            prepareSelection();
            select(*form->Memo1, anchor, 9);
            // Has to come after prepareSelection(), which puts "keep" on the clipboard.
            empty();
            run(paste);
            EXPECT_EQ(text(), QStringLiteral("one\ntwo\nthree"));
            EXPECT_EQ(form->Memo1->selStart(), anchor);
            EXPECT_FALSE(form->Memo1->modified());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByKeyAndByMenu, EditCommands, testing::Values(Route::Key, Route::Menu),
    [](const testing::TestParamInfo<Route>& info) {
        // These become the last part of the test names, where GoogleTest accepts only letters,
        // digits and underscores and needs each name to be unique.
        return info.param == Route::Key ? "ShortcutKey" : "MenuItem";
    });

class Paste : public FormFixture
{ };

// Every way to paste takes from the clipboard only what code page 932 can hold, with Windows line
// breaks made the text area's own, and none of it is taken for typing.
TEST_F(Paste, EveryRouteKeepsOnlyWhatCodePage932Holds)
{
    const std::pair<const char*, std::function<void(TForm1&)>> routes[] = {
        { "Ctrl+V", [](TForm1& f) { QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier); } },
        { "Shift+Insert",
            [](TForm1& f) { QTest::keyClick(f.Memo1, Qt::Key_Insert, Qt::ShiftModifier); } },
        { "Edit menu", [](TForm1& f) { f.Paste1->trigger(); } },
        { "context menu", [](TForm1& f) { chooseFromContextMenu(*f.Memo1, "edit-paste"); } },
    };
    // Pairs of clipboard text and what must arrive. The emoji is two UTF-16 units but becomes a
    // single question mark; the yen sign and the wave dash turn into other characters instead of
    // being lost; a lone carriage return counts as a line break just as the pair does.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("日本語ＡＢ①ｶﾅ\tx"), QStringLiteral("日本語ＡＢ①ｶﾅ\tx") },
        { QStringLiteral("a\U0001F600b"), QStringLiteral("a?b") },
        { QStringLiteral("café"), QStringLiteral("caf?") },
        { QStringLiteral("¥100"), QStringLiteral("\\100") },
        { QStringLiteral("\u301C"), QStringLiteral("\uFF5E") },
        { QStringLiteral("x\r\ny\rz\n"), QStringLiteral("x\ny\nz\n") },
    };
    for (const auto& [route, pasteBy] : routes) {
        for (const auto& [clipboardText, kept] : cases) {
            // Pasting between the brackets shows that the text lands at the caret and that its
            // surroundings stay. The caret check counts converted characters: "x\r\ny\rz\n" has
            // seven, arrives as six, and leaves the caret at 1 + 6 = 7.
            form->Memo1->replaceText(QStringLiteral("[]"));
            select(*form->Memo1, 1, 1);
            clipboard().setText(clipboardText);
            pasteBy(*form);
            EXPECT_EQ(text().toStdString(), (u'[' + kept + u']').toStdString()) << route;
            EXPECT_EQ(form->Memo1->caretPosition(), 1 + kept.size()) << route;
            EXPECT_TRUE(form->Memo1->modified()) << route;
        }
    }
}

// The limit counts the text that stays beside the clipboard's: "abc" with "a" selected keeps two
// characters, so a clipboard one short of the limit takes the text one past it.
TEST_F(Paste, AClipboardThatWouldTakeTheTextPastTheLimitIsRefused)
{
    form->Memo1->replaceText(QStringLiteral("abc"));
    form->Memo1->setSelLength(1);
    // Short lines, so that the text area would take the clipboard in seconds if it were let in.
    QString large = QString(63, u'x').append(u'\n').repeated(nuruka::maximumTextLength / 64);
    // Each repeated line is 64 characters with its break, so for a limit divisible by 64 the
    // string is exactly the limit long before this and one short after it. With the two characters
    // kept, the result would be limit + 1.
    large.chop(1);
    clipboard().setText(large);
    large.clear();

    // The expected box is registered before the command is triggered, because a modal box holds up
    // trigger() until it is answered.
    ModalDriver driver;
    driver.then(expectMessage(QStringLiteral("ヌルカ"),
        QStringLiteral("文字列の大きさが メモ の制限を越えました."), QStringLiteral("OK")));
    form->Paste1->trigger();
    clipboard().clear();
    EXPECT_TRUE(driver.done()) << "no error box";
    EXPECT_EQ(form->Memo1->textLength(), 3);
    // Compared inside EXPECT_TRUE so that a failure does not print a text that may be as long as
    // the limit.
    EXPECT_TRUE(text() == QStringLiteral("abc"));
    EXPECT_EQ(form->Memo1->selLength(), 1);
    EXPECT_FALSE(form->Memo1->modified());
}

class SelectAll : public FormFixture
{
protected:
    // Selecting everything is the menu item Links1, and the same item clears the selection when
    // everything is already selected.
    void toggle() { form->Links1->trigger(); }
};

// What decides is whether the selection covers all five characters of "ab\ncd", not its direction:
// 0 to 4 still selects all, while 0 to 5 and 5 to 0 both clear. Clearing puts the caret at 0, even
// if it was at the end.
TEST_F(SelectAll, SelectsEverythingUnlessEverythingIsSelected)
{
    struct Case
    {
        const char* name;
        int anchor;
        int position;
        bool selectsAll;
    } cases[] = {
        { "caret", 2, 2, true },
        { "caret at the end", 5, 5, true },
        { "part", 1, 4, true },
        { "all but the last character", 0, 4, true },
        { "all", 0, 5, false },
        { "all, selected backwards", 5, 0, false },
    };
    for (const Case& c : cases) {
        form->Memo1->replaceText(QStringLiteral("ab\ncd"));
        select(*form->Memo1, c.anchor, c.position);
        toggle();
        if (c.selectsAll) {
            EXPECT_EQ(form->Memo1->selStart(), 0) << c.name;
            EXPECT_EQ(form->Memo1->selLength(), 5) << c.name;
        } else {
            EXPECT_EQ(form->Memo1->selLength(), 0) << c.name;
            EXPECT_EQ(form->Memo1->caretPosition(), 0) << c.name;
        }
        EXPECT_EQ(text(), QStringLiteral("ab\ncd")) << c.name;
        EXPECT_FALSE(form->Memo1->modified()) << c.name;
    }
}

TEST_F(SelectAll, TwiceInARowSelectsThenClears)
{
    form->Memo1->replaceText(QStringLiteral("xyz"));
    select(*form->Memo1, 1, 1);
    toggle();
    EXPECT_EQ(form->Memo1->selLength(), 3);
    toggle();
    EXPECT_EQ(form->Memo1->selLength(), 0);
    EXPECT_EQ(form->Memo1->selStart(), 0);
}

TEST_F(SelectAll, ClearingScrollsTheCaretAtTheStartIntoView)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("行%1").arg(i);
    form->Memo1->replaceText(lines.join(u'\n'));
    toggle();
    QScrollBar* bar = form->Memo1->verticalScrollBar();
    // Moving the scroll bar shifts the view but not the selection, so the second toggle still
    // finds everything selected and clears it.
    bar->setValue(bar->maximum());
    // If the 300 lines fitted in the view, the bar would stay at 0 and the check after the second
    // toggle would prove nothing.
    ASSERT_GT(bar->value(), 0);
    toggle();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(form->Memo1->viewport()->rect().contains(form->Memo1->cursorRect()));
}

TEST_F(SelectAll, EmptyTextStaysAsItIs)
{
    // With no text, the bare caret is also a selection of everything, so both branches of the
    // toggle must come to the same result.
    for (int i = 0; i < 2; ++i) {
        toggle();
        EXPECT_EQ(text(), QString());
        EXPECT_EQ(form->Memo1->caretPosition(), 0);
        EXPECT_EQ(form->Memo1->selLength(), 0);
        EXPECT_FALSE(form->Memo1->modified());
    }
}

class ContextMenu : public FormFixture
{
protected:
    // Closes a menu that a test left open, either because an ASSERT ended it early or because,
    // like TypedSentencesLeaveNothingToUndo, it never closes its menu. This comes before the base
    // class tears down.
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        FormFixture::TearDown();
    }
};

// The edit control's own menu, in its order, with Japanese access keys and no shortcut hints.
TEST_F(ContextMenu, ShowsTheSixEntriesEachEnabledExactlyWhenItCanAct)
{
    // The empty strings stand for the two separators, matching how the loop below records them;
    // the enabled states skip separators and so number six.
    const QStringList captions
        = { QStringLiteral("元に戻す(&U)"), QString(), QStringLiteral("切り取り(&T)"),
              QStringLiteral("コピー(&C)"), QStringLiteral("貼り付け(&P)"),
              QStringLiteral("削除(&D)"), QString(), QStringLiteral("すべて選択(&A)") };
    struct Case
    {
        const char* name;
        const char* text;
        int anchor;
        int caret;
        bool clipboardText;
        bool edited;
        // undo, cut, copy, paste, delete, select all
        std::array<bool, 6> enabled;
    } cases[] = {
        { "empty", "", 0, 0, false, false, { false, false, false, false, false, false } },
        { "caret, clipboard text", "abc", 1, 1, true, false,
            { false, false, false, true, false, true } },
        { "selection after an edit", "abc", 2, 0, true, true,
            { true, true, true, true, true, true } },
        { "all selected", "abc", 0, 3, false, false, { false, true, true, false, true, false } },
    };
    for (const Case& c : cases) {
        form->Memo1->replaceText(QString::fromUtf8(c.text));
        if (c.edited) {
            // A paste gives the undo entry something to take back. It needs its own clipboard
            // text, so the state the case asks for is set only afterwards, as is the selection,
            // because pasting moves the caret.
            clipboard().setText(QStringLiteral("Z"));
            QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        }
        form->Memo1->setSelection(c.anchor, c.caret);
        if (c.clipboardText)
            clipboard().setText(QStringLiteral("x"));
        else
            clipboard().clear();
        QMenu* menu = openContextMenu(*form->Memo1);
        ASSERT_NE(menu, nullptr) << c.name;
        QStringList shown;
        std::vector<bool> enabled;
        for (const QAction* item : menu->actions()) {
            shown << (item->isSeparator() ? QString() : item->text());
            EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
            if (!item->isSeparator())
                enabled.push_back(item->isEnabled());
        }
        EXPECT_EQ(shown, captions) << c.name;
        EXPECT_EQ(enabled, std::vector<bool>(c.enabled.begin(), c.enabled.end())) << c.name;
        menu->close();
    }
}

TEST_F(ContextMenu, OffersPasteExactlyWhenTheClipboardHoldsText)
{
    for (const bool holdsText : { true, false }) {
        if (holdsText)
            clipboard().setText(QStringLiteral("x"));
        else
            clipboard().clear();
        QMenu* menu = openContextMenu(*form->Memo1);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(contextItem(*menu, "edit-paste")->isEnabled(), holdsText);
        menu->close();
    }
}

TEST_F(ContextMenu, TypedSentencesLeaveNothingToUndo)
{
    // Typed keys leave no undo step, however many there are; in the tests below it is a paste that
    // creates one.
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(form->Memo1, Qt::Key_K);
    EXPECT_FALSE(form->Memo1->canUndo());
    QMenu* menu = openContextMenu(*form->Memo1);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(contextItem(*menu, "edit-undo")->isEnabled());
}

// The edit control's single step toggles: a second undo puts back what the first took back.
TEST_F(ContextMenu, UndoTogglesTheLastEditOnly)
{
    QTest::keyClick(form->Memo1, Qt::Key_K);
    QTest::keyClick(form->Memo1, Qt::Key_K);
    // What the two keys produced is read back rather than assumed, and the later expectations
    // build on it.
    const QString typed = text();
    clipboard().setText(QStringLiteral("X"));
    QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
    clipboard().setText(QStringLiteral("Y"));
    QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(text(), typed + QStringLiteral("XY"));

    // From "XY" after the typed text, the first undo takes back the Y, the second restores it and
    // the third takes it back again. The X stays throughout, since only the last paste can be
    // undone.
    for (const QString& expected : { typed + u'X', typed + QStringLiteral("XY"), typed + u'X' }) {
        QMenu* menu = openContextMenu(*form->Memo1);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(contextItem(*menu, "edit-undo")->isEnabled());
        // chooseFromContextMenu opens a menu of its own, so this one is closed first.
        menu->close();
        chooseFromContextMenu(*form->Memo1, "edit-undo");
        EXPECT_EQ(text(), expected);
        EXPECT_EQ(form->Memo1->caretPosition(), expected.size());
        EXPECT_TRUE(form->Memo1->modified());
    }
}

// Undo and its undo bring back the modified flag each had, so a save question follows the text.
TEST_F(ContextMenu, UndoRestoresTheModifiedFlagBothWays)
{
    form->Memo1->replaceText(QStringLiteral("abc"));
    form->Memo1->setSelection(3, 3);
    clipboard().setText(QStringLiteral("X"));
    QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
    // The paste makes "abcX", modified. Undo returns to "abc" with the flag clear, the next undo
    // to "abcX" with it set, and the third to "abc" with it clear again.
    for (const bool modified : { false, true, false }) {
        chooseFromContextMenu(*form->Memo1, "edit-undo");
        EXPECT_EQ(form->Memo1->modified(), modified);
        EXPECT_EQ(text(), modified ? QStringLiteral("abcX") : QStringLiteral("abc"));
    }
}

TEST_F(ContextMenu, TypingAfterAnEditLeavesNothingToUndo)
{
    clipboard().setText(QStringLiteral("X"));
    QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
    // The key typed after the paste discards the paste's undo step, so choosing undo must remove
    // neither the X nor what the key added.
    QTest::keyClick(form->Memo1, Qt::Key_K);
    const QString typed = text();
    chooseFromContextMenu(*form->Memo1, "edit-undo");
    EXPECT_EQ(text(), typed);
}

} // namespace
