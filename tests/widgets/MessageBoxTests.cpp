/*
 * Tests the save question and the error boxes as the user meets them: the order of the buttons
 * under several desktop layouts, the ways of answering, and text that looks like markup but must
 * appear literally. The boxes are modal, so a step is handed to a ModalDriver before the box
 * opens; it inspects the window and then answers it, which lets the opening call return. The
 * layout tests swap the application's global style and restore it through StyleScope. The Caption
 * test repeats the literal text check through the main form, with files in a temporary folder.
 */
#include "Errors.h"
#include "FormFixture.h"
#include "ModalDriver.h"
#include "QuestionDialog.h"
#include "TApplication.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The "&" marks the access key and is part of a button's text(), so comparisons must include it.
// Cancel has no access key.
const QString yes = QStringLiteral("はい(&Y)");
const QString no = QStringLiteral("いいえ(&N)");
const QString cancel = QStringLiteral("キャンセル");

// What Qt asks of a desktop to order a dialog's buttons, answered as that desktop would.
class ButtonLayoutStyle : public QProxyStyle
{
public:
    // The proxy takes ownership of the Fusion style made here. Fusion comes with Qt itself, so the
    // base is the same on every desktop.
    explicit ButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        , m_layout(layout)
    { }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QDialogButtonBox::ButtonLayout m_layout;
};

// The application's style for one test, put back afterwards.
class StyleScope
{
public:
    // The name is read before the style is replaced, and a name is kept rather than a pointer,
    // because setStyle deletes the style that was in use.
    explicit StyleScope(QStyle* style)
        : m_name(QApplication::style()->name())
    {
        QApplication::setStyle(style);
    }
    // Creates the former style anew from its name; the test's style is deleted by the application
    // along with this.
    ~StyleScope() { QApplication::setStyle(m_name); }

private:
    QString m_name;
};

// Joins the texts of the visible buttons in the order they have on screen. findChildren returns
// them in object tree order, which says nothing about position, so they are sorted by their x
// coordinate. This is mapped to the window, as positions relative to different parents could not
// be compared.
std::string buttonsLeftToRight(const QWidget* window)
{
    QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    buttons.removeIf([](const QPushButton* button) { return !button->isVisible(); });
    std::sort(buttons.begin(), buttons.end(), [window](QPushButton* left, QPushButton* right) {
        return left->mapTo(window, QPoint()).x() < right->mapTo(window, QPoint()).x();
    });
    QStringList texts;
    for (const QPushButton* button : buttons)
        texts << button->text();
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Qt shows a label's text as written only as plain text; "automatic" takes anything that looks
// like markup for rich text.
bool shownAsWritten(const QLabel& label)
{
    return label.textFormat() == Qt::PlainText
        || (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

// Checks the message box's title, icon and text, shown as written, then presses a button.
ModalDriver::Step expectBox(
    const QString& title, QMessageBox::Icon icon, const QString& text, const QString& button)
{
    // Captures by value, because the step runs only after expectBox has returned and its reference
    // parameters may be gone.
    return [=](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        // This is the object name Qt gives the label with the main text. Looking at the label
        // tests what is displayed, including the text format it ended up with.
        const auto* label = window->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!box || !label) {
            ADD_FAILURE() << "expected a message box, got " << window->metaObject()->className();
            // A window of another kind still has to be closed, or the call that opened it would go
            // on waiting.
            window->close();
            return;
        }
        EXPECT_EQ(box->windowTitle().toStdString(), title.toStdString());
        EXPECT_EQ(box->icon(), icon);
        EXPECT_EQ(label->text().toStdString(), text.toStdString());
        EXPECT_TRUE(shownAsWritten(*label)) << text.toStdString();
        clickButton(button)(window);
    };
}

// Puts one question from start to finish. askQuestion blocks until the step has closed the box, so
// the driver must be loaded first, and a step that leaves the box open would hang the test. The
// done() check shows that the box really came up.
Answer ask(const QString& message, ModalDriver::Step step)
{
    ModalDriver driver;
    driver.then(std::move(step));
    const Answer answer = askQuestion(message);
    EXPECT_TRUE(driver.done());
    return answer;
}

// The question's buttons read はい, いいえ, キャンセル from left to right, with Yes the default.
ModalDriver::Step expectButtonsInOrder()
{
    return [](QWidget* window) {
        EXPECT_EQ(buttonsLeftToRight(window), "はい(&Y) | いいえ(&N) | キャンセル");
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), yes);
        // Answering with Cancel gives callers a fixed result to compare: both layout tests expect
        // Answer::Cancel.
        clickButton(cancel)(window);
    };
}

TEST(QuestionButtons, InOrderUnderEveryDesktopsLayout)
{
    const std::pair<const char*, QDialogButtonBox::ButtonLayout> layouts[] = {
        { "Windows", QDialogButtonBox::WinLayout },
        { "macOS", QDialogButtonBox::MacLayout },
        { "KDE", QDialogButtonBox::KdeLayout },
        { "GNOME", QDialogButtonBox::GnomeLayout },
    };
    for (const auto& [desktop, layout] : layouts) {
        SCOPED_TRACE(desktop);
        // Lives for one turn of the loop, so the previous style is back before the next layout is
        // installed. The application owns the new style, hence no delete.
        const StyleScope scope(new ButtonLayoutStyle(layout));
        // Makes sure the layout really reaches the application; otherwise the loop could test the
        // same layout four times.
        ASSERT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout), layout);
        EXPECT_EQ(ask(QStringLiteral("質問"), expectButtonsInOrder()), Answer::Cancel);
    }
}

// Run on the platform the test is started on, which ctest also does on X11 with the desktop set to
// GNOME; a GNOME desktop that does not reach Qt would leave the test proving nothing.
TEST(QuestionButtons, InOrderUnderThisDesktopsLayout)
{
    const int layout = QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout);
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QStringLiteral("GNOME")
        && QApplication::platformName() == QStringLiteral("xcb")) {
        EXPECT_EQ(layout, QDialogButtonBox::GnomeLayout);
    }
    EXPECT_EQ(ask(QStringLiteral("質問"), expectButtonsInOrder()), Answer::Cancel);
}

TEST(QuestionButtons, EachWayOfAnswering)
{
    // Builds a step that sends the key to the box itself, without a modifier. The letters Y and N
    // must therefore answer even without Alt.
    const auto typed
        = [](Qt::Key key) { return [key](QWidget* window) { QTest::keyClick(window, key); }; };
    const std::tuple<const char*, ModalDriver::Step, Answer> cases[] = {
        { "click はい", clickButton(yes), Answer::Yes },
        { "click いいえ", clickButton(no), Answer::No },
        { "click キャンセル", clickButton(cancel), Answer::Cancel },
        { "Enter, the default", typed(Qt::Key_Return), Answer::Yes },
        { "access key Y", typed(Qt::Key_Y), Answer::Yes },
        { "access key N", typed(Qt::Key_N), Answer::No },
        { "Esc", typed(Qt::Key_Escape), Answer::Cancel },
        { "close box", [](QWidget* window) { window->close(); }, Answer::Cancel },
    };
    for (const auto& [what, step, answer] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ask(QStringLiteral("質問"), step), answer);
    }
}

TEST(MessageBoxes, ShowTheirTextAsWritten)
{
    // As rich text the "<b>" would vanish and the rest turn bold, so the user would read a wrong
    // file name. The message also goes in with "\r\n" and must be shown with "\n".
    const QString name = QStringLiteral("/tmp/<b>bold.txt");
    EXPECT_EQ(ask(QStringLiteral("ファイル ") + name
                      + QStringLiteral(" の内容は更新されています。\r\n\r\n更新を保存しますか？"),
                  expectBox(QStringLiteral("警告"), QMessageBox::Warning,
                      QStringLiteral("ファイル ") + name
                          + QStringLiteral(" の内容は更新されています。\n\n更新を保存しますか？"),
                      no)),
        Answer::No);

    // The shown text differs from the thrown message in two ways: a "." is added at the end, and
    // "\r\n" becomes "\n".
    const std::pair<std::string, QString> failures[] = {
        { "ファイル /tmp/<b>bold.txt を作成できません",
            QStringLiteral("ファイル /tmp/<b>bold.txt を作成できません.") },
        { "<i>一行目</i>\r\n\r\n<br>三行目", QStringLiteral("<i>一行目</i>\n\n<br>三行目.") },
    };
    for (const auto& [message, shown] : failures) {
        SCOPED_TRACE(message);
        ModalDriver driver;
        driver.then(expectBox(
            QStringLiteral("ヌルカ"), QMessageBox::Critical, shown, QStringLiteral("OK")));
        // guard has to catch the error, show it and return false; the exception must not get
        // through to the test.
        EXPECT_FALSE(TApplication::instance()->guard([&] { throw nuruka::Error(message); }));
        EXPECT_TRUE(driver.done());
    }
}

class Caption : public FormFixture
{
protected:
    void SetUp() override
    {
        // Comes before the form is set up; a fatal failure in SetUp also keeps the test body from
        // running without a folder.
        ASSERT_TRUE(folder.isValid());
        FormFixture::SetUp();
    }

    // Triggers a command that opens exactly one dialog. trigger() returns only once that dialog is
    // closed, so the step is queued beforehand.
    void run(QAction* command, ModalDriver::Step step)
    {
        ModalDriver driver;
        driver.then(std::move(step));
        command->trigger();
        EXPECT_TRUE(driver.done());
    }

    // The caption as the window system shows it, in the title bar and on the task bar.
    std::string shown() const { return form->windowHandle()->title().toStdString(); }

    QTemporaryDir folder;
};

// Whatever the document's name holds, the caption is that name and " - ヌルカ", and the save
// question names it as written.
TEST_F(Caption, IsTheNameAsWritten)
{
    // Qt reads "[*]" in a window title as the place of the modified mark and a doubled "[*][*]" as
    // a literal one. The names cover a single placeholder, a run of three and a broken one,
    // besides markup.
    const char* const names[] = { "x[*]y.txt", "<b>bold.txt", "[*][*][*].txt", "a[*][b]*].txt" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        run(form->Open1, chooseFile(path));
        EXPECT_EQ(shown(), (path + QStringLiteral(" - ヌルカ")).toStdString());

        // Modifies the text so that New asks its question. Answering No drops the text and leaves
        // an untitled, unmodified document, so the next turn's Open shows only the file dialog
        // that its single step handles.
        QTest::keyClick(form->Memo1, Qt::Key_A);
        run(form->New1,
            expectBox(QStringLiteral("警告"), QMessageBox::Warning,
                QStringLiteral("ファイル ") + path
                    + QStringLiteral(" の内容は更新されています。\n\n更新を保存しますか？"),
                no));
        EXPECT_EQ(shown(), "無題 - ヌルカ");
    }

    // Save As names the document too, after adding ".txt".
    QTest::keyClick(form->Memo1, Qt::Key_A);
    run(form->SaveAs1, chooseFile(folder.filePath(QStringLiteral("z[*]"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("z[*].txt"))));
    EXPECT_EQ(shown(),
        (folder.filePath(QStringLiteral("z[*].txt")) + QStringLiteral(" - ヌルカ")).toStdString());
}

} // namespace
