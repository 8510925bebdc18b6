/*
 * Drives the wrapping, font and status bar commands of the main window by triggering their
 * actions, then checks the result as a user would see it. Each fixture adds to FormFixture the
 * measurements its tests share: a wrap is judged by where the caret lands, a colour by the pixels
 * drawn, and the layout by the edges of the widgets. The font tests queue their answer on a
 * ModalDriver before they trigger the command, because the answer has to run while the dialog is
 * still open and the trigger has not returned.
 */
#include "FormFixture.h"
#include "ModalDriver.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QScrollBar>
#include <QStatusBar>
#include <functional>

namespace {

class WordWrap : public FormFixture
{
protected:
    // Long lines, far wider and taller than the window, with the view at the bottom right.
    void fillAndScrollToTheEnd()
    {
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("%1行目 ").arg(i).repeated(40);
        form->Memo1->replaceText(lines.join(u'\n'));
        // Equal start and end put the caret after the last character with nothing selected.
        form->Memo1->setSelection(form->Memo1->textLength(), form->Memo1->textLength());
        form->Memo1->horizontalScrollBar()->setValue(form->Memo1->horizontalScrollBar()->maximum());
        QApplication::processEvents();
    }

    // Whether the end of the first line is drawn on a row below its start.
    bool wraps() const
    {
        TMemo& memo = *form->Memo1;
        // The text must hold at least one line break, since without one indexOf() gives -1, which
        // is no position to put the caret at.
        const int firstLineEnd = static_cast<int>(text().indexOf(u'\n'));
        // cursorRect() measures only where the caret is, so the caret is moved to both ends of the
        // line in turn. The selection and scroll position a test had before the call are lost.
        memo.setSelection(0, 0);
        const int startRow = memo.cursorRect().top();
        memo.setSelection(firstLineEnd, firstLineEnd);
        const int endRow = memo.cursorRect().top();
        memo.setSelection(0, 0);
        return endRow > startRow;
    }
};

TEST_F(WordWrap, EachClickSwitchesBetweenWrappingAndBothScrollBars)
{
    fillAndScrollToTheEnd();
    // The window starts without wrapping, so the first click must turn it on. Going round twice
    // shows that switching back leaves nothing behind that spoils the next switch.
    for (const bool wrapping : { true, false, true, false }) {
        form->W1->trigger();
        QApplication::processEvents();
        EXPECT_EQ(form->W1->isChecked(), wrapping);
        EXPECT_EQ(wraps(), wrapping);
        // Wrapped lines leave nothing to scroll sideways, while 200 lines are taller than the
        // window in either mode, so only the horizontal bar comes and goes.
        EXPECT_EQ(form->Memo1->horizontalScrollBar()->isVisible(), !wrapping);
        EXPECT_TRUE(form->Memo1->verticalScrollBar()->isVisible());
    }
}

TEST_F(WordWrap, KeepsTextAndFlagAndReturnsToTheStart)
{
    for (const bool modified : { false, true }) {
        // The first click turns wrapping on and the second turns it off, so both directions are
        // tried with each value of the flag, and the next round starts unwrapped again.
        for (int click = 0; click < 2; ++click) {
            // The click before has moved the view to the start, so the text is filled and scrolled
            // again each time.
            fillAndScrollToTheEnd();
            const QString before = text();
            // Set after the fill, so that the value under test is the one in force at the click,
            // whatever replacing the text did to it.
            form->Memo1->setModified(modified);
            // Without a view that is really scrolled down, the checks for 0 after the click would
            // pass even if the command moved nothing.
            ASSERT_GT(form->Memo1->verticalScrollBar()->value(), 0);
            form->W1->trigger();
            QApplication::processEvents();
            EXPECT_EQ(text(), before);
            EXPECT_EQ(form->Memo1->modified(), modified);
            EXPECT_EQ(form->Memo1->caretPosition(), 0);
            EXPECT_EQ(form->Memo1->selLength(), 0);
            EXPECT_EQ(form->Memo1->verticalScrollBar()->value(), 0);
            EXPECT_EQ(form->Memo1->horizontalScrollBar()->value(), 0);
        }
    }
}

class FontCommand : public FormFixture
{
protected:
    // Turns an answer for a font dialog into a driver step. Another kind of window fails the test
    // and is closed, so that the command waiting on it can return.
    static ModalDriver::Step onFontDialog(std::function<void(QFontDialog&)> answer)
    {
        return [answer](QWidget* window) {
            auto* dialog = qobject_cast<QFontDialog*>(window);
            if (!dialog) {
                ADD_FAILURE() << "expected a font dialog, got "
                              << window->metaObject()->className();
                window->close();
                return;
            }
            answer(*dialog);
        };
    }

    // The answer runs inside trigger(), before this method returns, which is why the tests may let
    // their lambdas capture local variables by reference.
    void chooseFont(std::function<void(QFontDialog&)> answer)
    {
        ModalDriver driver;
        driver.then(onFontDialog(std::move(answer)));
        form->Font1->trigger();
        // Catches a command that opened no dialog, in which case the checks inside the answer
        // never ran.
        EXPECT_TRUE(driver.done());
    }

    // Gives null if the dialog has no combo box of that name.
    static QComboBox* colourChoice(QFontDialog& dialog)
    {
        return dialog.findChild<QComboBox*>(QStringLiteral("fontColor"));
    }

    // Whether the text area, as drawn, shows the colour somewhere.
    bool drawsIn(const QColor& colour) const
    {
        const QImage image = form->Memo1->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The match is exact, so pixels blended with the background at the edge of a
                // stroke do not count; the text needs solid areas of the colour.
                if (image.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    }

    // The family that actually draws the font, not one that fontconfig would fall back to.
    static bool japaneseFace(const QFont& font)
    {
        return QFontDatabase::writingSystems(QFontInfo(font).family())
            .contains(QFontDatabase::Japanese);
    }
};

TEST_F(FontCommand, FirstOpensOnItsOwnFontInAJapaneseFace)
{
    // Kept to show at the end that the command changes the font of the text area and not that of
    // the window around it.
    const QFont formFont = form->font();
    chooseFont([](QFontDialog& dialog) {
        const QFont shown = dialog.currentFont();
        EXPECT_TRUE(japaneseFace(shown)) << QFontInfo(shown).family().toStdString();
        // QFontInfo describes the font really used, so the size is compared in pixels even if the
        // font was asked for in points.
        EXPECT_EQ(QFontInfo(shown).pixelSize(), 12) << shown.toString().toStdString();
        dialog.accept();
    });
    const QFont memoFont = form->Memo1->font();
    // Accepting without a change must still hand the font shown in the dialog to the text area.
    EXPECT_EQ(memoFont, form->FontDialog1->Font);
    EXPECT_TRUE(japaneseFace(memoFont)) << QFontInfo(memoFont).family().toStdString();
    EXPECT_EQ(QFontInfo(memoFont).pixelSize(), 12);
    EXPECT_EQ(form->font(), formFont);
}

TEST_F(FontCommand, TheChosenFontTakesOverTheWholeTextAndIsOfferedNextTime)
{
    form->Memo1->replaceText(QStringLiteral("一行目\n二行目"));
    form->Memo1->selectAll();
    const QFont formFont = form->font();
    // The family is looked up through QFontInfo first, so the name compared later is one the
    // system really supplies, even if it puts another font in place of the one asked for.
    const QFont chosen(QFontInfo(QFont(QStringLiteral("IPAGothic"))).family(), 20);
    chooseFont([&](QFontDialog& dialog) {
        dialog.setCurrentFont(chosen);
        dialog.accept();
    });
    const QFont memoFont = form->Memo1->font();
    EXPECT_EQ(memoFont.family(), chosen.family());
    EXPECT_EQ(memoFont.pointSize(), 20);
    // The caret is as tall as its row, so this shows that the text is laid out in the new size and
    // not merely that the font property was set.
    EXPECT_GE(form->Memo1->cursorRect().height(), QFontMetrics(memoFont).height());
    EXPECT_EQ(form->font(), formFont);

    chooseFont([&](QFontDialog& dialog) {
        EXPECT_EQ(dialog.currentFont().family(), chosen.family());
        EXPECT_EQ(dialog.currentFont().pointSize(), 20);
        dialog.reject();
    });
    EXPECT_EQ(form->Memo1->font(), memoFont);
}

TEST_F(FontCommand, CancelChangesNothing)
{
    const QFont memoFont = form->Memo1->font();
    const QFont dialogFont = form->FontDialog1->Font;
    const QFont formFont = form->font();
    chooseFont([](QFontDialog& dialog) {
        // A different font is picked before the dialog is rejected; otherwise nothing could change
        // and the test would prove nothing.
        dialog.setCurrentFont(QFont(QStringLiteral("IPAGothic"), 30));
        dialog.reject();
    });
    EXPECT_EQ(form->Memo1->font(), memoFont);
    EXPECT_EQ(form->FontDialog1->Font, dialogFont);
    EXPECT_EQ(form->font(), formFont);
}

// The colour choice of the font dialog: the sixteen standard colours, black at first.
TEST_F(FontCommand, OffersTheSixteenColoursStartingAtBlack)
{
    // The order counts as well as the content, because entry i of the combo box is compared with
    // row i here.
    const std::pair<const char*, QColor> colours[] = {
        { "黒", QColor(0, 0, 0) },
        { "栗色", QColor(128, 0, 0) },
        { "緑", QColor(0, 128, 0) },
        { "オリーブ", QColor(128, 128, 0) },
        { "紺", QColor(0, 0, 128) },
        { "紫", QColor(128, 0, 128) },
        { "青緑", QColor(0, 128, 128) },
        { "灰色", QColor(128, 128, 128) },
        { "銀色", QColor(192, 192, 192) },
        { "赤", QColor(255, 0, 0) },
        { "黄緑", QColor(0, 255, 0) },
        { "黄", QColor(255, 255, 0) },
        { "青", QColor(0, 0, 255) },
        { "赤紫", QColor(255, 0, 255) },
        { "水色", QColor(0, 255, 255) },
        { "白", QColor(255, 255, 255) },
    };
    EXPECT_EQ(form->Memo1->textColor(), QColor(Qt::black));
    chooseFont([&](QFontDialog& dialog) {
        QComboBox* choice = colourChoice(dialog);
        ASSERT_NE(choice, nullptr);
        EXPECT_TRUE(choice->isVisible());
        // Checked before the loop, since a longer list would read past the end of the table of 16
        // rows.
        ASSERT_EQ(choice->count(), 16);
        for (int i = 0; i < choice->count(); ++i) {
            EXPECT_EQ(choice->itemText(i).toStdString(), colours[i].first);
            EXPECT_EQ(choice->itemData(i).value<QColor>(), colours[i].second) << colours[i].first;
        }
        EXPECT_EQ(choice->currentText().toStdString(), "黒");
        dialog.reject();
    });
}

// OK gives the text area the colour with the rest of the font, and the dialog opens on it next
// time; Cancel changes neither the text area nor what the dialog opens with.
TEST_F(FontCommand, TheChosenColourTakesOverTheTextAndIsOfferedNextTime)
{
    // Solid squares at 24 points give drawsIn() pixels of the pure colour, which thin strokes
    // might not.
    form->Memo1->replaceText(QStringLiteral("■■■■"));
    const QFont chosen(QFontInfo(QFont(QStringLiteral("IPAGothic"))).family(), 24);
    chooseFont([&](QFontDialog& dialog) {
        dialog.setCurrentFont(chosen);
        colourChoice(dialog)->setCurrentText(QStringLiteral("赤"));
        dialog.accept();
    });
    EXPECT_EQ(form->Memo1->textColor(), QColor(Qt::red));
    EXPECT_EQ(form->Memo1->font().pointSize(), 24);
    EXPECT_TRUE(drawsIn(QColor(Qt::red)));

    chooseFont([&](QFontDialog& dialog) {
        EXPECT_EQ(colourChoice(dialog)->currentText().toStdString(), "赤");
        EXPECT_EQ(dialog.currentFont().pointSize(), 24);
        // Both the colour and the size are changed before Cancel, so that the third opening can
        // show that red is still what the dialog offers.
        colourChoice(dialog)->setCurrentText(QStringLiteral("青"));
        dialog.setCurrentFont(QFont(chosen.family(), 30));
        dialog.reject();
    });
    EXPECT_EQ(form->Memo1->textColor(), QColor(Qt::red));
    EXPECT_EQ(form->Memo1->font().pointSize(), 24);
    chooseFont([&](QFontDialog& dialog) {
        EXPECT_EQ(colourChoice(dialog)->currentText().toStdString(), "赤");
        dialog.reject();
    });
}

class StatusBarCommand : public FormFixture
{
protected:
    // Call it after each change with the state expected; the pending events are handled first so
    // that the geometry read is the one after the new layout.
    void expectLayout(bool barShown)
    {
        QApplication::processEvents();
        EXPECT_EQ(form->StatusBar1->isVisible(), barShown);
        EXPECT_EQ(form->StatusBar2->isChecked(), barShown);
        const QRect memo = form->Memo1->geometry();
        // The text area must end where the bar begins, or at the bottom of the window without a
        // bar. QRect::bottom() is the last row inside, so an area with top 0 and height 300 has
        // bottom 299, and adding 1 gives 300, the edge below it.
        const int below = barShown ? form->StatusBar1->geometry().top() : form->height();
        EXPECT_EQ(memo.bottom() + 1, below) << (barShown ? "shown" : "hidden");
        EXPECT_EQ(memo.width(), form->width());
    }
};

TEST_F(StatusBarCommand, EachClickHidesOrShowsTheBarAndTheTextAreaTakesTheRoom)
{
    expectLayout(true);
    // The bar is shown at first, so the first click hides it.
    for (const bool shown : { false, true, false, true }) {
        form->StatusBar2->trigger();
        expectLayout(shown);
    }
}

TEST_F(StatusBarCommand, WorksWhileTheWindowIsHidden)
{
    form->hide();
    form->StatusBar2->trigger();
    // The layout is checked only after the window is shown again, because a child of a hidden
    // window is not visible whatever its own state.
    form->show();
    expectLayout(false);
}

} // namespace
