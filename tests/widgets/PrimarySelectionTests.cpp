#include "TMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// X11's primary selection, which only a desktop's own platform has: what the text area selects is
// offered there as it is selected, read when asked for.
class PrimarySelection : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            GTEST_SKIP() << "this platform (" << QGuiApplication::platformName().toStdString()
                         << ") has no primary selection; the test runs on X11";
        memo.resize(400, 300);
        memo.show();
        // No window manager hands out the focus; keys are sent to the text area directly.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.replaceText(QString::fromUtf16(u"ab\u2235\uFE00c\ndef"));
    }

    static QString primary() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }

    TMemo memo;
};

TEST_F(PrimarySelection, HoldsWhatIsSelectedWithoutCodeMarkers)
{
    memo.selectAll();
    EXPECT_EQ(primary(), QStringLiteral("ab∵c\ndef"));

    memo.setSelection(1, 1);
    QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(primary(), QStringLiteral("b∵c"));
    // Extended again without being offered anew, it is what is selected now.
    memo.setSelection(1, 2);
    EXPECT_EQ(primary(), QStringLiteral("b"));
}

// Once the selection is gone, the text that was selected stays on offer until the text changes,
// as what is offered must never be a stale range of a changed text.
TEST_F(PrimarySelection, OutlivesTheSelectionButNotAChangeOfTheText)
{
    memo.setSelection(0, 0);
    QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
    memo.setSelection(3, 3);
    EXPECT_EQ(primary(), QStringLiteral("ab∵c"));

    memo.appendLine(QStringLiteral("x"));
    EXPECT_EQ(primary(), QString());
}

} // namespace
