// What the text area paints, held against what it holds. Each case grabs the text area's viewport
// and compares it with a picture drawn here from the text alone: every line that should be in view
// laid out afresh with QTextLayout in the text area's font and colours, placed from the scroll bars
// (or, with wrapping, from the caret's row), so a row left blank or drawn twice, text in the wrong
// place, a highlight on the wrong rows or a caret in the wrong place shows as misplaced ink.
#include "PixelComparison.h"
#include "TMemo.h"

#include <QApplication>
#include <QBackingStore>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The room the text area leaves between its edges and the text.
constexpr int margin = 4;

QString sentence(int number)
{
    static const QString people[] = { QStringLiteral("佐藤さん"), QStringLiteral("Tanaka"),
        QStringLiteral("猫"), QStringLiteral("おばあちゃん") };
    static const QString places[]
        = { QStringLiteral("屋上"), QStringLiteral("駅前の広場"), QStringLiteral("the park") };
    return QStringLiteral("%1が%2と%3で踊った %4")
        .arg(people[number % 4], people[(number / 4) % 4], places[number % 3])
        .arg(number);
}

QString longSentence(int number)
{
    return sentence(number) + QStringLiteral("。それから長い長い話を聞かせてくれた ")
        + sentence(number + 100);
}

void appendSentences(TMemo& memo, int count, QString (*make)(int) = sentence)
{
    for (int i = 0; i < count; ++i)
        memo.appendLine(make(i));
}

int lineStart(const TMemo& memo, int line)
{
    const QString text = memo.toPlainText();
    int start = 0;
    for (int i = 0; i < line; ++i)
        start = static_cast<int>(text.indexOf(u'\n', start)) + 1;
    return start;
}

// A NUL is shown as its symbol and a code marker as nothing at all.
QString shownText(QStringView raw)
{
    QString shown;
    for (const QChar unit : raw) {
        if (unit.unicode() == 0)
            shown += QChar(0x2400);
        else if (unit.unicode() < 0xFE00 || unit.unicode() > 0xFE02)
            shown += unit;
    }
    return shown;
}

int shownColumn(QStringView raw, int column)
{
    return static_cast<int>(shownText(raw.left(column)).size());
}

struct Preedit
{
    int position = 0;
    QString text;
    int caret = 0;
};

// The picture the text area should show, drawn without asking it how it lays out its text.
class ExpectedPicture
{
public:
    ExpectedPicture(const TMemo& memo, std::optional<Preedit> preedit, bool caretShown)
        : m_memo(memo)
        , m_preedit(std::move(preedit))
        , m_caretShown(caretShown)
        , m_lines(memo.toPlainText().split(u'\n'))
        , m_rowHeight(memo.cursorRect().height())
        , m_wrapping(memo.scrollBars() == TMemo::ScrollBars::Vertical)
    {
        int start = 0;
        for (const QString& line : m_lines) {
            m_starts.push_back(start);
            start += static_cast<int>(line.size()) + 1;
        }
    }

    int rowHeight() const { return m_rowHeight; }

    QImage draw()
    {
        const QWidget* viewport = m_memo.viewport();
        const qreal ratio = viewport->devicePixelRatio();
        QImage image(viewport->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(m_memo.palette().color(QPalette::Base));
        QPainter painter(&image);
        painter.setPen(m_memo.textColor());
        auto [line, y] = firstLine();
        const double x = margin - (m_wrapping ? 0 : m_memo.horizontalScrollBar()->value());
        for (; line < m_lines.size() && y < viewport->height(); ++line) {
            const std::unique_ptr<QTextLayout> layout = lay(line);
            layout->draw(&painter, QPointF(x, y), selection(line));
            const int caret = caretColumn(line);
            if (m_caretShown && caret >= 0) {
                const QTextLine row = layout->lineForTextPosition(caret);
                painter.fillRect(QRectF(x + row.cursorToX(caret), y + row.y(), 1, m_rowHeight),
                    m_memo.textColor());
            }
            y += layout->lineCount() * m_rowHeight;
        }
        return image;
    }

private:
    std::pair<qsizetype, double> firstLine()
    {
        const qsizetype top = m_memo.verticalScrollBar()->value();
        const QRect caret = m_memo.cursorRect();
        if (!m_wrapping || !m_memo.viewport()->rect().contains(caret))
            return { top, margin };
        // With wrapping the view may start inside a line; the caret's row pins it.
        qsizetype line = m_lines.size() - 1;
        while (m_starts[line] > m_memo.caretPosition())
            --line;
        const std::unique_ptr<QTextLayout> layout = lay(line);
        double y = caret.top() - layout->lineForTextPosition(caretColumn(line)).y();
        while (y > margin && line > 0)
            y -= lay(--line)->lineCount() * m_rowHeight;
        return { line, y };
    }

    std::unique_ptr<QTextLayout> lay(qsizetype line) const
    {
        QString text = shownText(m_lines[line]);
        QList<QTextLayout::FormatRange> formats;
        if (const std::optional<int> at = preeditColumn(line)) {
            text.insert(*at, m_preedit->text);
            QTextCharFormat underlined;
            underlined.setFontUnderline(true);
            formats.append({ *at, static_cast<int>(m_preedit->text.size()), underlined });
        }
        auto layout = std::make_unique<QTextLayout>(text, m_memo.font());
        layout->setFormats(formats);
        QTextOption option;
        option.setWrapMode(
            m_wrapping ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        for (int row = 0;; ++row) {
            QTextLine shown = layout->createLine();
            if (!shown.isValid())
                break;
            shown.setLineWidth(m_wrapping ? m_memo.viewport()->width() - 2 * margin : 1e7);
            shown.setPosition(QPointF(0, row * m_rowHeight));
        }
        layout->endLayout();
        return layout;
    }

    std::optional<int> preeditColumn(qsizetype line) const
    {
        if (!m_preedit || m_preedit->position < m_starts[line]
            || m_preedit->position > m_starts[line] + m_lines[line].size())
            return std::nullopt;
        return shownColumn(m_lines[line], m_preedit->position - m_starts[line]);
    }

    int caretColumn(qsizetype line) const
    {
        const int caret = m_memo.caretPosition();
        if (caret < m_starts[line] || caret > m_starts[line] + m_lines[line].size())
            return -1;
        int column = shownColumn(m_lines[line], caret - m_starts[line]);
        if (m_preedit)
            column += m_preedit->caret;
        return column;
    }

    QList<QTextLayout::FormatRange> selection(qsizetype line) const
    {
        const int start = std::max(m_memo.selStart(), m_starts[line]);
        const int end = std::min(m_memo.selStart() + m_memo.selLength(),
            m_starts[line] + static_cast<int>(m_lines[line].size()));
        if (start >= end)
            return {};
        QTextCharFormat selected;
        selected.setBackground(m_memo.palette().color(QPalette::Highlight));
        selected.setForeground(m_memo.palette().color(QPalette::HighlightedText));
        const int from = shownColumn(m_lines[line], start - m_starts[line]);
        return { { from, shownColumn(m_lines[line], end - m_starts[line]) - from, selected } };
    }

    const TMemo& m_memo;
    std::optional<Preedit> m_preedit;
    bool m_caretShown;
    QStringList m_lines;
    std::vector<int> m_starts;
    int m_rowHeight;
    bool m_wrapping;
};

class TextAreaPainting : public testing::Test
{
protected:
    void SetUp() override
    {
        memo.resize(420, 300);
        memo.show();
        QApplication::setActiveWindow(&memo);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
        memo.setFocus();
    }

    // Compares what the text area shows with what it should; the caret is expected only where the
    // text area keeps the focus.
    // Where the picture comes from: drawn afresh for the comparison, or what the text area's
    // window holds, painted piece by piece as its text and caret changed.
    enum class Picture { Drawn, InWindow };

    void expectShown(const QString& name, bool caretShown = false,
        std::optional<Preedit> preedit = std::nullopt, QColor colour = {},
        Picture source = Picture::Drawn)
    {
        if (!caretShown)
            memo.clearFocus();
        const QImage actual = source == Picture::Drawn ? memo.viewport()->grab().toImage()
                                                       : heldInWindow(*memo.viewport());
        ExpectedPicture expectedPicture(memo, preedit, caretShown);
        const QImage expected = expectedPicture.draw();
        const PixelDifference difference
            = comparePictures(actual, expected, memo.palette().color(QPalette::Base),
                colour.isValid() ? colour : memo.textColor(), margin, expectedPicture.rowHeight());
        const bool same = difference.misplacedInk == 0 && difference.colourAgrees();
        EXPECT_TRUE(same) << name.toStdString() << ": " << difference.misplacedInk
                          << " px of misplaced ink (" << difference.rows.toStdString() << "); "
                          << difference.actualInColour << " px in the colour, expected "
                          << difference.expectedInColour << "; pictures kept as "
                          << keepPictures(actual, expected, name).toStdString();
        memo.setFocus();
    }

    // The pixels of the widget as its window holds them, read from the window's raster backing
    // store (the offscreen screen's grab of a part of a window is empty at twice the pixel ratio).
    QImage heldInWindow(const QWidget& widget)
    {
        QCoreApplication::processEvents();
        const auto* held = dynamic_cast<const QImage*>(memo.backingStore()->paintDevice());
        if (!held)
            return {};
        const qreal ratio = held->devicePixelRatio();
        const QPoint at = widget.mapTo(&memo, QPoint());
        const QRect area
            = QRectF(QPointF(at) * ratio, QSizeF(widget.size()) * ratio).toAlignedRect();
        return held->copy(area).convertToFormat(QImage::Format_RGB32);
    }

    TMemo memo;
};

void wheel(TMemo& memo, int notches)
{
    const QPoint centre = memo.viewport()->rect().center();
    QWheelEvent event(centre, memo.viewport()->mapToGlobal(centre), QPoint(),
        QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo.viewport(), &event);
}

TEST_F(TextAreaPainting, EveryRowInViewIsDrawnWithItsText)
{
    const QFont font = memo.font();
    struct Case
    {
        const char* name;
        std::function<void(TMemo&)> act;
    } cases[] = {
        { "thirty appended sentences", [](TMemo& m) { appendSentences(m, 30); } },
        { "Ctrl+Home",
            [](TMemo& m) {
                appendSentences(m, 30);
                QTest::keyClick(&m, Qt::Key_Home, Qt::ControlModifier);
            } },
        { "PageDown",
            [](TMemo& m) {
                appendSentences(m, 60);
                QTest::keyClick(&m, Qt::Key_Home, Qt::ControlModifier);
                QTest::keyClick(&m, Qt::Key_PageDown);
            } },
        { "PageUp from the end",
            [](TMemo& m) {
                appendSentences(m, 60);
                QTest::keyClick(&m, Qt::Key_PageUp);
            } },
        { "the wheel",
            [](TMemo& m) {
                appendSentences(m, 60);
                QTest::keyClick(&m, Qt::Key_Home, Qt::ControlModifier);
                wheel(m, 2);
            } },
        { "the scroll bar",
            [](TMemo& m) {
                appendSentences(m, 60);
                m.verticalScrollBar()->setValue(17);
            } },
        { "a larger window",
            [](TMemo& m) {
                m.resize(700, 600);
                appendSentences(m, 40);
            } },
        { "a smaller window after the text came",
            [](TMemo& m) {
                appendSentences(m, 40);
                m.resize(300, 170);
            } },
        { "a 20-point font",
            [](TMemo& m) {
                QFont large = m.font();
                large.setPointSize(20);
                m.setFont(large);
                appendSentences(m, 30);
            } },
        { "word wrap",
            [](TMemo& m) {
                m.setScrollBars(TMemo::ScrollBars::Vertical);
                appendSentences(m, 30, longSentence);
            } },
        { "word wrap after Ctrl+Home and the wheel",
            [](TMemo& m) {
                m.setScrollBars(TMemo::ScrollBars::Vertical);
                appendSentences(m, 30, longSentence);
                QTest::keyClick(&m, Qt::Key_Home, Qt::ControlModifier);
                wheel(m, 1);
            } },
        { "a selection across rows",
            [](TMemo& m) {
                appendSentences(m, 30);
                m.setSelection(lineStart(m, 20) + 3, lineStart(m, 26) + 5);
            } },
        { "a selection across wrapped rows",
            [](TMemo& m) {
                m.setScrollBars(TMemo::ScrollBars::Vertical);
                appendSentences(m, 30, longSentence);
                m.setSelection(lineStart(m, 26) + 7, lineStart(m, 29) + 30);
            } },
        { "a long line scrolled sideways",
            [](TMemo& m) {
                m.replaceText(sentence(1) + u'\n' + QStringLiteral("横に長い行。").repeated(80)
                    + u'\n' + sentence(2));
                m.setSelection(lineStart(m, 1) + 300, lineStart(m, 1) + 300);
            } },
        { "a dark palette",
            [](TMemo& m) {
                QPalette dark = m.palette();
                dark.setColor(QPalette::Base, QColor(0x20, 0x22, 0x26));
                dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe0));
                dark.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xb0));
                dark.setColor(QPalette::HighlightedText, Qt::white);
                m.setPalette(dark);
                appendSentences(m, 30);
                m.setSelection(lineStart(m, 25), lineStart(m, 27) + 4);
            } },
        { "NUL shown as its symbol",
            [](TMemo& m) {
                m.replaceText(QString::fromUtf16(u"a\u0000b\n\u0000\u0000x\u0000", 9));
            } },
        { "a code marker taking no room",
            [](TMemo& m) {
                m.replaceText(QString::fromUtf16(u"\u2235\uFE00x\u2235x\n\u2252\uFE00\u2252"
                                                 u"\uFE02\u2252\nIV\u2163\uFE01\u2163"));
            } },
    };
    for (const Case& c : cases) {
        memo.resize(420, 300);
        memo.setFont(font);
        memo.setPalette(QPalette());
        memo.setScrollBars(TMemo::ScrollBars::Both);
        memo.replaceText(QString());
        c.act(memo);
        expectShown(QString::fromLatin1(c.name));
    }
}

// Only what changed is drawn again, and rows still in view are moved, not drawn, when the text
// scrolls: after each step, painted as the event loop paints between keys, the window holds what
// the text area shows, with no caret left behind and no row left stale.
TEST_F(TextAreaPainting, WhatTheWindowHoldsAfterEachStepIsWhatItShows)
{
    // The caret stays on, so that a blink cannot come between the paint and the comparison.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](TMemo& m) { QTest::keyClick(&m, key, modifiers); };
    };
    struct Step
    {
        const char* name;
        std::function<void(TMemo&)> act;
        int times = 1;
    } steps[] = {
        { "a sentence appended", [](TMemo& m) { m.appendLine(sentence(m.blockCount())); }, 30 },
        { "the caret moved up", key(Qt::Key_Up), 3 },
        { "the caret moved left", key(Qt::Key_Left), 2 },
        { "a selection made upwards", key(Qt::Key_Up, Qt::ShiftModifier), 2 },
        { "the selection dropped", key(Qt::Key_End) },
        { "a line deleted",
            [](TMemo& m) {
                QTest::keyClick(&m, Qt::Key_Home);
                QTest::keyClick(&m, Qt::Key_Down, Qt::ShiftModifier);
                QTest::keyClick(&m, Qt::Key_Delete);
            } },
        { "undone", key(Qt::Key_Z, Qt::ControlModifier) },
        { "a sentence appended after the edits",
            [](TMemo& m) { m.appendLine(sentence(m.blockCount())); }, 3 },
        { "wrapping switched on", [](TMemo& m) { m.setScrollBars(TMemo::ScrollBars::Vertical); } },
        { "a long sentence appended", [](TMemo& m) { m.appendLine(longSentence(m.blockCount())); },
            12 },
    };
    appendSentences(memo, 5);
    QCoreApplication::processEvents();
    for (const Step& step : steps) {
        for (int time = 1; time <= step.times; ++time) {
            step.act(memo);
            const QString name
                = QStringLiteral("%1, %2").arg(QString::fromLatin1(step.name)).arg(time);
            expectShown(name, true, std::nullopt, {}, Picture::InWindow);
            // The scroll bars too, whose handles move as lines come and go and grow longer, and
            // which draw again only the stretch a handle moved over.
            for (QScrollBar* bar : { memo.verticalScrollBar(), memo.horizontalScrollBar() }) {
                if (!bar->isVisible())
                    continue;
                const QImage held = heldInWindow(*bar);
                bar->repaint();
                EXPECT_EQ(held, heldInWindow(*bar))
                    << name.toStdString() << ": a scroll bar shows another value or range";
            }
        }
    }
    QApplication::setCursorFlashTime(flashTime);
}

// The text area draws its scroll bars a band at a time; a band left out shows beside a plain bar
// in the same state.
TEST_F(TextAreaPainting, TheScrollBarsLookAsPlainOnes)
{
    // The plain bar is shown over the text area's own, so that both are held in the window at the
    // same place: a gradient drawn elsewhere may round a row of pixels otherwise.
    const auto expectPlain = [this](QScrollBar& bar, const std::string& state) {
        const QImage held = heldInWindow(bar);
        QScrollBar plain(bar.orientation(), bar.parentWidget());
        plain.setGeometry(bar.geometry());
        plain.setRange(bar.minimum(), bar.maximum());
        plain.setPageStep(bar.pageStep());
        plain.setValue(bar.value());
        plain.show();
        plain.raise();
        EXPECT_EQ(held, heldInWindow(plain)) << state << ": as the window holds it";
        EXPECT_EQ(bar.grab().toImage().convertToFormat(QImage::Format_RGB32),
            plain.grab().toImage().convertToFormat(QImage::Format_RGB32))
            << state << ": drawn afresh";
    };
    QScrollBar& vertical = *memo.verticalScrollBar();
    QScrollBar& horizontal = *memo.horizontalScrollBar();
    ASSERT_GT(vertical.height(), 64) << "the vertical bar is too short to be drawn in bands";
    ASSERT_GT(horizontal.width(), 32) << "the horizontal bar is too short to be drawn in bands";
    expectPlain(horizontal, "the horizontal bar of an empty text");
    for (const int lines : { 0, 12, 40, 300 }) {
        appendSentences(memo, lines - memo.blockCount() + 1);
        expectPlain(vertical, "the vertical bar at " + std::to_string(lines) + " lines");
    }
    appendSentences(memo, 1, longSentence);
    for (const int value : { 0, horizontal.maximum() / 2, horizontal.maximum() }) {
        horizontal.setValue(value);
        QApplication::processEvents();
        expectPlain(horizontal, "the horizontal bar at " + std::to_string(value));
    }
}

TEST_F(TextAreaPainting, TheFontColourReachesTheGlyphs)
{
    memo.setTextColor(QColor(0xc0, 0x10, 0x10));
    appendSentences(memo, 30);
    expectShown(QStringLiteral("the font colour"), false, std::nullopt, QColor(0xc0, 0x10, 0x10));
}

TEST_F(TextAreaPainting, TheCaretIsDrawnAtItsRowAndColumn)
{
    appendSentences(memo, 30);
    for (const int column : { 0, 7, 12 }) {
        memo.setSelection(lineStart(memo, 26) + column, lineStart(memo, 26) + column);
        expectShown(QStringLiteral("the caret at column %1").arg(column), true);
    }
    memo.setScrollBars(TMemo::ScrollBars::Vertical);
    memo.replaceText(QString());
    appendSentences(memo, 20, longSentence);
    memo.setSelection(lineStart(memo, 18) + 40, lineStart(memo, 18) + 40);
    expectShown(QStringLiteral("the caret in a wrapped row"), true);
}

TEST_F(TextAreaPainting, ThePreeditIsDrawnUnderlinedAtTheCaret)
{
    appendSentences(memo, 30);
    const int position = lineStart(memo, 27) + 4;
    memo.setSelection(position, position);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    const QString composing = QStringLiteral("にほんご");
    QInputMethodEvent event(composing,
        { { QInputMethodEvent::TextFormat, 0, 4, underline },
            { QInputMethodEvent::Cursor, 2, 1, QVariant() } });
    QApplication::sendEvent(&memo, &event);
    expectShown(QStringLiteral("the preedit"), true, Preedit { position, composing, 2 });
}

// A line of 20 MB is laid out in pieces, and only those in view; the middle of it shows what the
// text holds there, without wrapping next to its neighbours and with wrapping on every row.
TEST_F(TextAreaPainting, ALineCutIntoPiecesIsDrawnWhole)
{
    const QString unit = QStringLiteral("abc 日本語テキスト wxyz ");
    const QString line = unit.repeated(20'000'000 / unit.size());
    memo.replaceText(line);
    const int middle = static_cast<int>(line.size() / 2);
    memo.setSelection(middle, middle);
    memo.clearFocus();
    const QImage actual = memo.viewport()->grab().toImage();

    // The characters around the caret, placed so that the caret's own column lies where the
    // text area put the caret; the caret's place is rounded to a pixel, so the best of the places
    // within a pixel of it counts.
    const int before = 600;
    QTextLayout layout(line.mid(middle - before, 2 * before), memo.font());
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(1e7);
    layout.endLayout();
    const qreal ratio = memo.viewport()->devicePixelRatio();
    const double caretX = memo.cursorRect().left() - row.cursorToX(before);
    std::optional<PixelDifference> best;
    QImage bestExpected;
    for (const double shift : { -1.0, -0.5, 0.0, 0.5, 1.0 }) {
        QImage expected(memo.viewport()->size() * ratio, QImage::Format_RGB32);
        expected.setDevicePixelRatio(ratio);
        expected.fill(memo.palette().color(QPalette::Base));
        QPainter painter(&expected);
        painter.setPen(memo.textColor());
        layout.draw(&painter, QPointF(caretX + shift, margin));
        painter.end();
        const PixelDifference difference
            = comparePictures(actual, expected, memo.palette().color(QPalette::Base),
                memo.textColor(), margin, memo.cursorRect().height());
        if (!best || difference.misplacedInk < best->misplacedInk) {
            best = difference;
            bestExpected = expected;
        }
    }
    EXPECT_EQ(best->misplacedInk, 0)
        << best->rows.toStdString() << "; pictures kept as "
        << keepPictures(actual, bestExpected, QStringLiteral("long line")).toStdString();

    memo.setScrollBars(TMemo::ScrollBars::Vertical);
    memo.setSelection(middle, middle);
    memo.clearFocus();
    const QImage wrapped = memo.viewport()->grab().toImage();
    const int rowHeight = memo.cursorRect().height();
    const QRgb base = memo.palette().color(QPalette::Base).rgb();
    for (int top = margin; top + rowHeight <= memo.viewport()->height(); top += rowHeight) {
        int ink = 0;
        for (int y = top; y < top + rowHeight; ++y) {
            for (int x = 0; x < memo.viewport()->width(); ++x)
                ink += wrapped.pixel(QPoint(x, y) * ratio) != base;
        }
        EXPECT_GT(ink, 100) << "wrapped row at " << top;
    }
}

// The caret's old place and the rows it changed are drawn again as it moves and selects, and as
// appended lines scroll it away, wrapped or not, at whole and at fractional pixel ratios, where a
// caret's rectangle and its repainted region round on their own: after each step the window holds
// what a full repaint gives.
TEST_F(TextAreaPainting, TheCaretLeavesNoTraceAtAnyPixelRatio)
{
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    appendSentences(memo, 12);
    memo.setFocus();
    QCoreApplication::processEvents();
    const auto key = [](Qt::Key key) { return [key](TMemo& m) { QTest::keyClick(&m, key); }; };
    const std::pair<const char*, std::function<void(TMemo&)>> steps[] = {
        { "up", key(Qt::Key_Up) },
        { "right", key(Qt::Key_Right) },
        { "right again", key(Qt::Key_Right) },
        { "end", key(Qt::Key_End) },
        { "down", key(Qt::Key_Down) },
        { "left", key(Qt::Key_Left) },
        { "home", key(Qt::Key_Home) },
        { "a selection made upwards",
            [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Up, Qt::ShiftModifier); } },
        { "the selection dropped", key(Qt::Key_Right) },
        { "a sentence appended", [](TMemo& m) { m.appendLine(sentence(m.blockCount())); } },
        { "wrapping switched",
            [](TMemo& m) {
                m.setScrollBars(m.scrollBars() == TMemo::ScrollBars::Both
                        ? TMemo::ScrollBars::Vertical
                        : TMemo::ScrollBars::Both);
            } },
    };
    for (int round = 1; round <= 20; ++round) {
        for (const auto& [name, act] : steps) {
            act(memo);
            const QImage held = heldInWindow(*memo.viewport());
            memo.viewport()->repaint();
            EXPECT_EQ(held, heldInWindow(*memo.viewport()))
                << name << " in round " << round << ": a caret or a row was left behind";
        }
    }
    QApplication::setCursorFlashTime(flashTime);
}

} // namespace
