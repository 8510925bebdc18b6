/*
 * Checks the main window as it stands after creation: menus, caption, fonts, file filters and
 * layout, and that start-up and New reseed the sentence generator. The expected menus sit in one
 * table, which a single test walks in step with the actions of the real menu bar. The generator is
 * global to the process, so the seeding test sets a known seed before each command it measures.
 * The layout test resizes the form and compares the geometry of the text area and the status bar.
 */
#include "FormFixture.h"
#include "RandomGenerator.h"

#include <QFont>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <functional>
#include <string>

namespace {

class MainWindow : public FormFixture
{ };

// One expected action, used for the title of a menu as well as for an item in it. An empty
// shortcut means that the action must have none.
struct MenuRow
{
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
};

// The menu bar as the user sees it, menu by menu; "-" is a separator.
const std::vector<std::pair<MenuRow, std::vector<MenuRow>>> menuTable = {
    { { "File1", "ファイル(&F)", "", true },
        {
            { "New1", "新規(&N)", "", true },
            { "Open1", "開く(&O)...", "", true },
            { "Save1", "上書き保存(&S)", "", true },
            { "SaveAs1", "名前をつけて保存(&A)...", "", true },
            { "N6", "-", "", true },
            { "Print1", "印刷(&P)...", "", false },
            { "PrintSetup1", "ページ設定(&R)...", "", false },
            { "N5", "-", "", true },
            { "Exit1", "終了(&X)", "", true },
        } },
    { { "Edit1", "編集(&E)", "", true },
        {
            { "Undo1", "元に戻す(&U)", "Ctrl+Z", false },
            { "N4", "-", "", false },
            { "Cut1", "切り取り(&T)", "Ctrl+X", true },
            { "Copy1", "コピー(&C)", "Ctrl+C", true },
            { "Paste1", "貼り付け(&P)", "Ctrl+V", true },
            { "PasteSpecial1", "削除(&D)", "Ctrl+D", true },
            { "N3", "-", "", false },
            { "Find1", "検索(&F)...", "", false },
            { "FindNext1", "次を検索（&N)", "F3", false },
            { "Replace1", "置換(&E)...", "", false },
            { "GoTo1", "行へ移動(&G)...", "", false },
            { "N2", "-", "", true },
            { "Links1", "すべて選択(&A)...", "", true },
            { "Object1", "日付と時刻(&D)", "F5", false },
        } },
    { { "O1", "書式(&O)", "", true },
        {
            { "W1", "右端で折り返す(&W)", "", true },
            { "Font1", "フォント(&F)...", "", true },
        } },
    { { "N7", "表示(&V)", "", true }, { { "StatusBar2", "ステータス バー(&S)", "", true } } },
    { { "Help1", "ヘルプ(&H)", "", true },
        {
            { "Contents1", "目次(&C)", "", false },
            { "N1", "-", "", true },
            { "About1", "バージョン情報(&A)...", "", true },
        } },
};

// Compares one action with its row. The checks are all EXPECT, so a wrong row reports each of its
// differences and the walk goes on. The enabled state counts for separators too: N4 must be
// disabled, N6 enabled.
void expectRow(const QAction* action, const MenuRow& row)
{
    EXPECT_EQ(action->objectName().toStdString(), row.name);
    if (std::string_view(row.caption) == "-")
        EXPECT_TRUE(action->isSeparator()) << row.name;
    else
        EXPECT_EQ(action->text().toStdString(), row.caption) << row.name;
    // The portable form reads "Ctrl+Z" on every platform, while the native form would follow the
    // system's own notation.
    EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(), row.shortcut)
        << row.name;
    EXPECT_EQ(action->isEnabled(), row.enabled) << row.name;
}

TEST_F(MainWindow, MenuBarIsExactlyTheTable)
{
    const QList<QAction*> menus = form->MainMenu1->actions();
    // Must stop the test on a mismatch, because the loop below indexes the real menus by the
    // table's positions. It also catches a menu that the table does not have. The same holds for
    // the items further down.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(menuTable.size()));
    for (std::size_t m = 0; m < menuTable.size(); ++m) {
        const auto& [menuRow, itemRows] = menuTable[m];
        expectRow(menus[m], menuRow);
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(itemRows.size())) << menuRow.name;
        for (std::size_t i = 0; i < itemRows.size(); ++i)
            expectRow(items[i], itemRows[i]);
    }
    // The table has no column for check marks, so they are checked separately.
    EXPECT_TRUE(form->W1->isCheckable());
    EXPECT_FALSE(form->W1->isChecked());
    EXPECT_TRUE(form->StatusBar2->isChecked());
}

TEST_F(MainWindow, StartsUntitledEmptyAndReadyForTyping)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("無題 - ヌルカ"));
    EXPECT_EQ(form->SaveDialog1->FileName, QStringLiteral("無題"));
    EXPECT_EQ(text(), QString());
    EXPECT_FALSE(form->Memo1->modified());
    EXPECT_TRUE(form->Memo1->hasFocus());
    EXPECT_EQ(form->Memo1->scrollBars(), TMemo::ScrollBars::Both);
    // The text is still empty, so the scroll bar has to be there even with nothing to scroll.
    EXPECT_TRUE(form->Memo1->horizontalScrollBar()->isVisible());
    // Each font is named by the stand-in that Qt, given the Windows family, would draw it in.
    const QString fixedSys = QFontInfo(QFont(QStringLiteral("FixedSys"))).family();
    EXPECT_EQ(form->Memo1->font().family(), fixedSys);
    // pixelSize() is -1 for a font whose size was set in points, so this also requires sizes given
    // in pixels.
    EXPECT_EQ(form->Memo1->font().pixelSize(), 16);
    EXPECT_EQ(form->font().family(), fixedSys);
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->FontDialog1->Font.family(),
        QFontInfo(QFont(QStringLiteral("ＭＳ Ｐゴシック"))).family());
    EXPECT_EQ(form->OpenDialog1->Filter, QStringLiteral("テキストファイル(*.txt)|*.txt"));
    EXPECT_EQ(form->SaveDialog1->Filter, QStringLiteral("テキストファイル(*.txt)|*.txt"));
}

// The window's creation and New seed the generator from the clock, so that no two sessions or
// documents start with the same sentences. With a thousand entries in each list, two sentences
// from different seeds are equal about once in 10^12 runs.
TEST_F(MainWindow, StartUpAndNewSeedTheGeneratorFromTheClock)
{
    for (const char* name : { "who.dat", "where.dat", "what.dat" }) {
        std::string entries;
        // The entries "0" to "999" are all different, so a different pick shows in the text.
        for (int i = 0; i < 1000; ++i)
            entries += std::to_string(i) + "\r\n";
        writeWordListBytes(name, entries);
    }
    // Returns what one key press appends after the command has run. The order matters: the fixed
    // seed comes first, so that a command which does not reseed gives the known sentence, and one
    // which does overrides it.
    const auto sentenceAfter = [this](const std::function<void()>& command) {
        // Besides emptying the text, this clears the modified state left by the previous key
        // press; otherwise New would stop at the save question, which no driver is there to
        // answer.
        form->Memo1->replaceText(QString());
        nuruka::RandomGenerator::global().seed(1);
        command();
        QTest::keyClick(form->Memo1, Qt::Key_K);
        return text();
    };
    const auto nothing = [] {};
    const QString fromTheFixedSeed = sentenceAfter(nothing);
    // The control run: without a command, the same seed must give the same sentence, or the
    // differences found below would say nothing about reseeding.
    ASSERT_EQ(sentenceAfter(nothing), fromTheFixedSeed) << "the seed alone must decide";

    const std::pair<const char*, std::function<void()>> commands[] = {
        { "start-up", [] { TForm1 another; } },
        { "New", [this] { form->New1->trigger(); } },
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        const QString first = sentenceAfter(command);
        EXPECT_NE(first, fromTheFixedSeed);
        // A command that set some other constant seed would pass the check above, but would give
        // the same sentence twice here.
        EXPECT_NE(sentenceAfter(command), first) << "two seeds in a row must differ";
    }
}

TEST_F(MainWindow, ClientAreaIsLaidOutAsDesignedAndFollowsResizing)
{
    // The menu bar takes its share of the form's height, and that share depends on font and style,
    // so only the height below it is fixed.
    const int clientHeight = form->height() - form->MainMenu1->height();
    EXPECT_EQ(form->width(), 623);
    EXPECT_EQ(clientHeight, 397);
    for (const QSize size : { QSize(623, 420), QSize(400, 300), QSize(900, 700) }) {
        form->resize(size);
        // Lets the resize and any posted layout requests take effect before the geometry is read.
        QApplication::processEvents();
        const QRect bar = form->StatusBar1->geometry();
        const QRect memo = form->Memo1->geometry();
        EXPECT_EQ(bar.height(), 19);
        // QRect's bottom() is top plus height minus one. In a form 420 high, a bar of 19 starts at
        // 401 and ends at 419, and the text area must end at 400, leaving neither gap nor overlap.
        EXPECT_EQ(bar.bottom(), form->height() - 1);
        EXPECT_EQ(bar.width(), form->width());
        EXPECT_EQ(memo.bottom() + 1, bar.top());
        EXPECT_EQ(memo.width(), form->width());
    }
}

TEST_F(MainWindow, JapaneseFontsStandInForTheWindowsOnes)
{
    // QFontInfo reports the family actually used for drawing, whereas QFont reports the one asked
    // for.
    const QFontInfo memo(form->Memo1->font());
    EXPECT_NE(memo.family(), QStringLiteral("FixedSys"));
    const char* const needs = " has no Japanese; is fonts-ipafont-gothic installed?";
    EXPECT_TRUE(QFontMetrics(form->Memo1->font()).inFont(QChar(u'あ')))
        << memo.family().toStdString() << needs;
    EXPECT_TRUE(QFontMetrics(form->FontDialog1->Font).inFont(QChar(u'漢')))
        << QFontInfo(form->FontDialog1->Font).family().toStdString() << needs;
}

} // namespace
