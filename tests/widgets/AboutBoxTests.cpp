/*
 * Opens the program's about box through its menu item and checks when it is made, how it looks,
 * what closes it and where it comes back. Each test hands its checks to showAbout as a step, which
 * runs while the menu command is still waiting on the box, and the step has to end by closing it.
 * The box stays in the global AboutBox between showings, so a test that shows it more than once
 * can compare one showing with the next.
 */
#include "FormFixture.h"
#include "ModalDriver.h"

#include <QFont>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <functional>

namespace {

class About : public FormFixture
{
protected:
    // Opens the box through Help > About and answers it with the given step.
    void showAbout(std::function<void(TAboutBox&)> answer)
    {
        ModalDriver driver;
        driver.then([answer](QWidget* window) {
            EXPECT_EQ(window, AboutBox) << "the box shown is not the one the program holds";
            answer(*AboutBox);
            // A step that left the box open would keep trigger() below from returning, so this
            // reports it and closes the box itself.
            if (window->isVisible()) {
                ADD_FAILURE() << "the box is still open";
                AboutBox->OKButton->click();
            }
        });
        form->About1->trigger();
        EXPECT_TRUE(driver.done());
        EXPECT_FALSE(AboutBox->isVisible());
    }

    // Keys go to the child that has the focus, or to the box itself when none has.
    static QWidget* focused(TAboutBox& box) { return box.focusWidget() ? box.focusWidget() : &box; }
};

// Made the first time it is asked for, so that start-up does without it, and kept from then on.
TEST_F(About, MadeWhenFirstAskedForThenKept)
{
    EXPECT_EQ(AboutBox, nullptr) << "made at start-up";
    showAbout([](TAboutBox& box) { box.OKButton->click(); });
    const TAboutBox* made = AboutBox;
    showAbout([](TAboutBox& box) { box.OKButton->click(); });
    EXPECT_EQ(AboutBox, made);
}

// A null text in a row means that only part of that label's text is checked, after the loop.
TEST_F(About, LabelsSitOnThePanel)
{
    showAbout([](TAboutBox& box) {
        struct Row
        {
            QLabel* TAboutBox::*label;
            const char* name;
            QPoint at;
            const char* text;
        } rows[] = {
            { &TAboutBox::Label3, "Label3", { 64, 16 }, "ヌルカ　バージョン3.1415926" },
            { &TAboutBox::Label2, "Label2", { 64, 48 }, "著作者：ぬめら" },
            { &TAboutBox::Label4, "Label4", { 64, 64 }, nullptr },
            { &TAboutBox::Label5, "Label5", { 64, 80 }, nullptr },
            { &TAboutBox::Label1, "Label1", { 48, 112 }, "こんなところまで見てくれる人いるのか？" },
        };
        for (const Row& row : rows) {
            const QLabel* label = box.*row.label;
            EXPECT_EQ(label->objectName().toStdString(), row.name);
            EXPECT_EQ(label->parentWidget(), box.Panel1) << row.name;
            EXPECT_EQ(label->pos(), row.at) << row.name;
            if (row.text) {
                EXPECT_EQ(label->text().toStdString(), row.text);
            }
            const QFontMetrics metrics(label->font());
            // A label narrower than its text would cut it off.
            EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text())) << row.name;
            // Only the first character is looked up in the font, and the text must not be empty.
            EXPECT_TRUE(metrics.inFont(label->text().at(0))) << row.name;
        }
        EXPECT_TRUE(box.Label4->text().contains(u'@'));
        EXPECT_TRUE(box.Label5->text().startsWith(QStringLiteral("http")));
        box.OKButton->click();
    });
}

TEST_F(About, IsAFixedSizeBoxWithADefaultOKButton)
{
    showAbout([](TAboutBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
        EXPECT_EQ(box.size(), QSize(298, 205));
        EXPECT_EQ(box.minimumSize(), QSize(298, 205));
        EXPECT_EQ(box.maximumSize(), QSize(298, 205));
        const Qt::WindowFlags flags = box.windowFlags();
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        // The expected family is what this machine resolves the requested font to, so the check
        // also holds where another font stands in for it.
        EXPECT_EQ(
            box.font().family(), QFontInfo(QFont(QStringLiteral("ＭＳ Ｐゴシック"))).family());
        EXPECT_EQ(box.font().pixelSize(), 12);
        EXPECT_EQ(box.Panel1->geometry(), QRect(8, 8, 281, 145));
        EXPECT_EQ(box.OKButton->text(), QStringLiteral("OK"));
        EXPECT_EQ(box.OKButton->geometry(), QRect(111, 164, 75, 25));
        EXPECT_TRUE(box.OKButton->isDefault());
        box.OKButton->click();
    });
}

TEST_F(About, EscLeavesItOpenAndEnterOKOrTheCloseBoxCloseIt)
{
    const std::pair<const char*, std::function<void(TAboutBox&)>> closers[] = {
        { "Enter", [](TAboutBox& box) { QTest::keyClick(focused(box), Qt::Key_Return); } },
        { "keypad Enter",
            [](TAboutBox& box) {
                QTest::keyClick(focused(box), Qt::Key_Enter, Qt::KeypadModifier);
            } },
        { "OK", [](TAboutBox& box) { QTest::mouseClick(box.OKButton, Qt::LeftButton); } },
        { "close box", [](TAboutBox& box) { box.close(); } },
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        // Every way of closing gets a showing of its own, where Esc comes first and must leave the
        // box open; showAbout then checks that it was closed.
        showAbout([&](TAboutBox& box) {
            QTest::keyClick(focused(box), Qt::Key_Escape);
            EXPECT_TRUE(box.isVisible()) << "Esc";
            close(box);
        });
    }
}

TEST_F(About, CentredTheFirstTimeThenShownWhereItWasLeft)
{
    QPoint first;
    QPoint left;
    showAbout([&](TAboutBox& box) {
        first = box.pos();
        const QPoint centre = box.screen()->availableGeometry().center();
        // The horizontal and vertical distances are added: 20 and 30 make 50 and pass, 40 and 20
        // make 60 and fail.
        EXPECT_LT((box.geometry().center() - centre).manhattanLength(), 60)
            << box.geometry().center().x() << ',' << box.geometry().center().y();
        box.OKButton->click();
    });
    showAbout([&](TAboutBox& box) {
        // Dragged by the user: the window system moves it, not the program.
        box.windowHandle()->setPosition(box.pos() + QPoint(-150, 90));
        // Lets the move reach the box, whose position is then read back instead of computed, as
        // the window system has the last word on it.
        QApplication::processEvents();
        left = box.pos();
        // Without a real move, the last showing could not tell a remembered place from the first
        // one.
        EXPECT_NE(left, first);
        box.OKButton->click();
    });
    showAbout([&](TAboutBox& box) {
        EXPECT_EQ(box.pos(), left);
        box.close();
    });
}

} // namespace
