/*
 * Sends key, input method and drop events to the form's Memo1 and checks the text that results,
 * where a character key is expected to append a whole sentence at the end instead of inserting
 * itself. Expected texts are put together from the fixture's sentence and line breaks, and
 * compared with what text() returns. Tests that need known content set it with replaceText, which
 * leaves the text unmodified, so modified() afterwards speaks only of the event under test. Where
 * a message box is expected, its step goes into a ModalDriver before the key is sent, because the
 * key click does not return until the box is answered.
 */
#include "FormFixture.h"
#include "ModalDriver.h"
#include "TextLimits.h"

#include <QInputMethodEvent>
#include <QMimeData>

namespace {

struct Keystroke
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class Keystrokes : public FormFixture
{ };

TEST_F(Keystrokes, EveryCharacterIsDiscardedAndAppendsOneSentence)
{
    const Keystroke characters[] = {
        { "letter", Qt::Key_A, Qt::NoModifier },
        { "shifted letter", Qt::Key_A, Qt::ShiftModifier },
        { "digit", Qt::Key_1, Qt::NoModifier },
        { "space", Qt::Key_Space, Qt::NoModifier },
        { "Enter", Qt::Key_Return, Qt::NoModifier },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier },
        { "Backspace", Qt::Key_Backspace, Qt::NoModifier },
        { "Esc", Qt::Key_Escape, Qt::NoModifier },
        { "Ctrl+A", Qt::Key_A, Qt::ControlModifier },
        { "Ctrl+B", Qt::Key_B, Qt::ControlModifier },
        { "Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier },
    };
    // Grows by one sentence and one line break per stroke and is never reset: after "letter" it is
    // "S\n", after "shifted letter" "S\nS\n". A Backspace that deleted something, or an Enter that
    // added a bare line break, would therefore break the comparison.
    QString expected;
    for (const Keystroke& stroke : characters) {
        QTest::keyClick(form->Memo1, stroke.key, stroke.modifiers);
        expected += sentence + u'\n';
        ASSERT_EQ(text().toStdString(), expected.toStdString()) << stroke.name;
    }
    EXPECT_TRUE(form->Memo1->modified());
}

TEST_F(Keystrokes, KeysWithoutACharacterAppendNothing)
{
    form->Memo1->replaceText(QStringLiteral("xy"));
    // Ctrl+Z must append nothing although Ctrl+Shift+Z in the test above appends a sentence, as
    // the shortcut stays claimed even while its menu item is disabled.
    const Keystroke keys[] = {
        { "Tab", Qt::Key_Tab, Qt::NoModifier },
        { "Left", Qt::Key_Left, Qt::NoModifier },
        { "Shift+Home", Qt::Key_Home, Qt::ShiftModifier },
        { "Ctrl+Z, disabled Undo", Qt::Key_Z, Qt::ControlModifier },
        { "F3, disabled Find next", Qt::Key_F3, Qt::NoModifier },
        { "F5, disabled Date and time", Qt::Key_F5, Qt::NoModifier },
        { "unclaimed Alt+Q", Qt::Key_Q, Qt::AltModifier },
        { "Ctrl+1", Qt::Key_1, Qt::ControlModifier },
    };
    for (const Keystroke& stroke : keys) {
        QTest::keyClick(form->Memo1, stroke.key, stroke.modifiers);
        ASSERT_EQ(text(), QStringLiteral("xy")) << stroke.name;
        ASSERT_FALSE(form->Memo1->modified()) << stroke.name;
    }
}

TEST_F(Keystrokes, CtrlZNeverUndoesAnEdit)
{
    form->Memo1->replaceText(QStringLiteral("xy"));
    // End puts the caret behind "xy" and Left moves it between the two letters, so Delete removes
    // the "y" and leaves a real edit that could be undone.
    QTest::keyClick(form->Memo1, Qt::Key_End);
    QTest::keyClick(form->Memo1, Qt::Key_Left);
    QTest::keyClick(form->Memo1, Qt::Key_Delete);
    ASSERT_EQ(text(), QStringLiteral("x"));
    QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);
    // One comparison rules out both wrong outcomes: an undo would bring back "xy", and a sentence
    // would make the text longer.
    EXPECT_EQ(text(), QStringLiteral("x"));
    EXPECT_TRUE(form->Memo1->modified());
}

TEST_F(Keystrokes, MenuShortcutsNeverReachTheTextAsCharacters)
{
    // Only the absence of the sentence is checked, not the exact text, since Ctrl+V may paste
    // whatever the clipboard holds.
    for (Qt::Key key : { Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_D }) {
        QTest::keyClick(form->Memo1, key, Qt::ControlModifier);
        EXPECT_FALSE(text().contains(sentence)) << char(key);
    }
}

TEST_F(Keystrokes, AppendFollowsTheLineBreakAtTheEnd)
{
    // S stands for the sentence. An empty text, or one ending in a line break, takes the sentence
    // directly and a break after it; otherwise the break goes in front and none follows. Either
    // way the text grows by one sentence and one break.
    struct Case
    {
        const char* before;
        const char* after;
    } cases[] = {
        { "", "S\n" },
        { "x", "x\nS" },
        { "x\n", "x\nS\n" },
        { "x\n\n", "x\n\nS\n" },
    };
    for (const Case& c : cases) {
        form->Memo1->replaceText(QString::fromUtf8(c.before));
        QTest::keyClick(form->Memo1, Qt::Key_K);
        QString expected = QString::fromUtf8(c.after);
        expected.replace(u'S', sentence);
        EXPECT_EQ(text().toStdString(), expected.toStdString()) << '"' << c.before << '"';
    }
}

TEST_F(Keystrokes, AppendGoesToTheVeryEndWhereverTheCaretIs)
{
    form->Memo1->replaceText(QStringLiteral("first\nsecond\nthird"));
    // The second argument is an end position, so this selects "rst\nsec", across a line break. A
    // key that replaced the selection would shorten the text.
    form->Memo1->setSelection(2, 9);
    QTest::keyClick(form->Memo1, Qt::Key_K);
    EXPECT_EQ(text(), QStringLiteral("first\nsecond\nthird\n") + sentence);
    EXPECT_EQ(form->Memo1->selLength(), 0);
    EXPECT_EQ(form->Memo1->caretPosition(), form->Memo1->textLength());
}

TEST_F(Keystrokes, InputMethodCommitsInsertNothingAndAppendASentencePerCharacter)
{
    form->Memo1->replaceText(QStringLiteral("abc"));
    form->Memo1->setSelection(0, 2);

    // Has preedit text but no commit string, as while the user is still composing. An ordinary
    // text edit would already delete the selected "ab" at this point.
    QInputMethodEvent composing(QStringLiteral("にほ"), {});
    QApplication::sendEvent(form->Memo1, &composing);
    EXPECT_EQ(text(), QStringLiteral("abc")) << "composition must not replace the selection";
    EXPECT_FALSE(form->Memo1->modified());

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(form->Memo1, &commit);
    // Two committed characters give two appends: "abc" becomes "abc\nS", which does not end in a
    // break, so the second sentence again gets its break in front.
    EXPECT_EQ(text(), QStringLiteral("abc\n") + sentence + u'\n' + sentence);
}

TEST_F(Keystrokes, DroppedTextIsRefused)
{
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    // A scroll area receives drags through its viewport, so both events go there and the position
    // is in the viewport's coordinates.
    const QPointF centre = form->Memo1->viewport()->rect().center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->Memo1->viewport(), &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->Memo1->viewport(), &drop);
    EXPECT_EQ(text(), QString());
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_F(Keystrokes, AWordListThatCannotBeReadIsReportedAndNothingIsAppended)
{
    // The form already exists here, so the error can only come from reading the list when a
    // sentence is made.
    removeWordList("what.dat");
    ModalDriver driver;
    driver.then(expectMessage(QStringLiteral("ヌルカ"),
        QStringLiteral("ファイル ") + wordListPath("what.dat") + QStringLiteral(" は開けません."),
        QStringLiteral("OK")));
    QTest::keyClick(form->Memo1, Qt::Key_A);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(text(), QString());
    EXPECT_FALSE(form->Memo1->modified());
}

// A sentence that would take the text past the text area's limit is refused whole, with the same
// message as a file or a paste that would not fit.
TEST_F(Keystrokes, ASentenceBeyondTheLimitIsRefusedAndNothingChanges)
{
    // Leaves room for exactly one sentence, but an append also adds a line break, so the result
    // would be one character over the limit.
    QString text(static_cast<qsizetype>(nuruka::maximumTextLength) - sentence.size(), u'x');
    // Breaks at 99, 199, 299 and so on keep the lines at 99 characters, which spares the layout a
    // single line of enormous length.
    for (qsizetype i = 99; i < text.size(); i += 100)
        text[i] = u'\n';
    form->Memo1->replaceText(text);
    ModalDriver driver;
    driver.then(expectMessage(QStringLiteral("ヌルカ"),
        QStringLiteral("文字列の大きさが メモ の制限を越えました."), QStringLiteral("OK")));
    QTest::keyClick(form->Memo1, Qt::Key_A);
    EXPECT_TRUE(driver.done());
    // The local variable hides the fixture's text(), so the memo is read directly. Comparing
    // inside EXPECT_TRUE keeps a failure from printing both huge texts.
    EXPECT_TRUE(form->Memo1->toPlainText() == text) << "the text changed";
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_F(Keystrokes, AnEmptyWordListIsAnIndexErrorWithoutAFullStop)
{
    // The file exists but yields no entries, so even index 0 is out of range, and that index
    // appears in the message.
    writeWordList("where.dat", "");
    ModalDriver driver;
    driver.then(expectMessage(QStringLiteral("ヌルカ"),
        QStringLiteral("リストのインデックスが範囲を超えています (0)"), QStringLiteral("OK")));
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(text(), QString());
}

} // namespace
