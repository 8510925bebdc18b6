#include "DocumentFile.h"
#include "DocumentStorage.h"
#include "QtText.h"
#include "ResourceUse.h"
#include "TApplication.h"
#include "TMemo.h"
#include "TextLimits.h"

#include <QAccessible>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// The text area's own costs on the texts that once stopped it: a 1 MB and a 20 MB line without a
// break and a million short lines, in both wrap modes, against an empty text and against reading
// plus decoding the file. Every step goes through the event loop until the window is painted.
namespace {

enum Text {
    Empty,
    OneMegabyteLine,
    TwentyMegabyteLine,
    MillionLines,
    SixtyMegabytesOfLines,
    HundredLines,
    FiftyMegabytesOfNul,
    LinesToTheLimit
};
enum Wrap { NoWrap, WrapAtEdge };

const char* const textNames[] = { "empty", "1 MB line", "20 MB line", "1,000,000 lines",
    "60 MB of lines", "100 lines", "50 MB of NUL, one line", "64 Mi characters of lines" };

std::string fileBytes(Text text)
{
    const std::string unit = nuruka::fileFromText(u"abc日本語テキスト");
    const std::string line = nuruka::fileFromText(u"佐藤さんが猫と屋上で踊った\n");
    std::string bytes;
    switch (text) {
    case Empty:
        break;
    case OneMegabyteLine:
    case TwentyMegabyteLine: {
        const std::size_t size = text == OneMegabyteLine ? 1'000'000 : 20'000'000;
        while (bytes.size() + unit.size() <= size)
            bytes += unit;
        break;
    }
    case MillionLines:
        for (int i = 0; i < 1'000'000; ++i)
            bytes += line;
        break;
    case SixtyMegabytesOfLines:
        while (bytes.size() + line.size() <= 60'000'000)
            bytes += line;
        break;
    case HundredLines:
        for (int i = 0; i < 100; ++i)
            bytes += line;
        break;
    case FiftyMegabytesOfNul:
        bytes.assign(50'000'000, '\0');
        break;
    case LinesToTheLimit:
        // Room is left for the sentences the keys append. A line break is two bytes in the file
        // and one unit in the text.
        while ((bytes.size() + line.size()) / 2
            <= static_cast<std::size_t>(nuruka::maximumTextLength) - 16'000)
            bytes += line;
        break;
    }
    return bytes;
}

// The sample files, removed when the program ends: unlike the text area, the folder may outlive the
// application object.
const QTemporaryDir& sampleFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

struct Fixture
{
    std::unique_ptr<TMemo> memo;

    Fixture()
    {
        memo = std::make_unique<TMemo>();
        memo->OnKeyPress = [this](QChar& key) {
            key = QChar();
            memo->appendLine(QStringLiteral("佐藤さんが猫と屋上で踊った"));
        };
        memo->resize(623, 397);
        memo->show();
        QApplication::setActiveWindow(memo.get());
        if (!QTest::qWaitForWindowActive(memo.get()))
            qFatal("the text area was never shown");
        memo->setFocus();
    }

    QString path(Text text)
    {
        const QString file = sampleFolder().filePath(QStringLiteral("text%1.txt").arg(text));
        if (!QFile::exists(file)) {
            QFile out(file);
            const std::string bytes = fileBytes(text);
            if (!out.open(QIODevice::WriteOnly)
                || out.write(bytes.data(), static_cast<qint64>(bytes.size()))
                    != static_cast<qint64>(bytes.size()))
                qFatal("cannot write the sample");
        }
        return file;
    }

    void open(Text text, Wrap wrap)
    {
        memo->setScrollBars(
            wrap == WrapAtEdge ? TMemo::ScrollBars::Vertical : TMemo::ScrollBars::Both);
        memo->replaceText(nuruka::loadDocument(path(text)));
        settle();
    }

    // Lets the event loop handle what the step posted, painting included.
    void settle() { QCoreApplication::processEvents(); }
};

// Never destroyed: a widget must not outlive the application object, which main ends first.
Fixture& fixture()
{
    static Fixture* instance = new Fixture;
    return *instance;
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(textNames[state.range(0)])
        + (state.range(1) == WrapAtEdge ? ", wrapped" : ", not wrapped"));
}

void readAndDecode(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString path = f.path(static_cast<Text>(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the sample");
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(
            nuruka::textFromFile(std::string_view(bytes.constData(), bytes.size())).text());
    }
    state.SetLabel(textNames[state.range(0)]);
}

void open(benchmark::State& state)
{
    Fixture& f = fixture();
    const auto text = static_cast<Text>(state.range(0));
    const auto wrap = static_cast<Wrap>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        f.memo->replaceText(QString());
        f.settle();
        state.ResumeTiming();
        f.open(text, wrap);
    }
    label(state);
}

// One step repeated on the open text, each through the event loop until painted, with the median
// and the worst of its processor time; what prepares a step is left out.
template <typename Step, typename Prepare = void (*)(Fixture&)>
void repeat(
    benchmark::State& state, Step step, Prepare prepare = [](Fixture&) {})
{
    Fixture& f = fixture();
    f.open(static_cast<Text>(state.range(0)), static_cast<Wrap>(state.range(1)));
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(f);
        f.settle();
        state.ResumeTiming();
        const double before = bench::processorSeconds() * 1e3;
        step(f);
        f.settle();
        times.push_back(bench::processorSeconds() * 1e3 - before);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_cpu_ms"] = times[times.size() / 2];
    state.counters["worst_cpu_ms"] = times.back();
    f.memo->setModified(false);
    label(state);
}

void keystroke(benchmark::State& state)
{
    repeat(state, [](Fixture& f) { QTest::keyClick(f.memo.get(), Qt::Key_A); });
}

void pageDown(benchmark::State& state)
{
    repeat(state, [](Fixture& f) { QTest::keyClick(f.memo.get(), Qt::Key_PageDown); });
}

void controlEnd(benchmark::State& state)
{
    repeat(state, [](Fixture& f) {
        QTest::keyClick(f.memo.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(f.memo.get(), Qt::Key_End, Qt::ControlModifier);
    });
}

void click(benchmark::State& state)
{
    int step = 0;
    repeat(state, [&](Fixture& f) {
        QTest::mouseClick(f.memo->viewport(), Qt::LeftButton, {}, QPoint(40 + step++ % 300, 60));
    });
}

void selectAll(benchmark::State& state)
{
    repeat(
        state, [](Fixture& f) { f.memo->selectAll(); },
        [](Fixture& f) { f.memo->setSelection(0, 0); });
}

void wrapSwitch(benchmark::State& state)
{
    repeat(state, [](Fixture& f) {
        f.memo->setScrollBars(f.memo->scrollBars() == TMemo::ScrollBars::Both
                ? TMemo::ScrollBars::Vertical
                : TMemo::ScrollBars::Both);
    });
}

void resize(benchmark::State& state)
{
    int step = 0;
    repeat(state, [&](Fixture& f) { f.memo->resize(623 + step++ % 2 * 40, 397); });
}

// Processor time used while the window sits for a second with the caret blinking.
void idle(benchmark::State& state)
{
    Fixture& f = fixture();
    f.open(static_cast<Text>(state.range(0)), static_cast<Wrap>(state.range(1)));
    double used = 0;
    for (auto _ : state) {
        const std::clock_t before = std::clock();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        used += static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    }
    state.counters["cpu_ms_per_s"] = used * 1000 / static_cast<double>(state.iterations());
    label(state);
}

// A screen reader at the caret, at the end of the last line: where the caret is, and the
// character, word, sentence and line at, before and after it.
void screenReaderQueries(benchmark::State& state)
{
    Fixture& f = fixture();
    f.open(static_cast<Text>(state.range(0)), static_cast<Wrap>(state.range(1)));
    QTest::keyClick(f.memo.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(f.memo.get(), Qt::Key_Left);
    f.settle();
    QAccessibleTextInterface* text
        = QAccessible::queryAccessibleInterface(f.memo.get())->textInterface();
    for (auto _ : state) {
        const int caret = text->cursorPosition();
        for (const auto boundary : { QAccessible::CharBoundary, QAccessible::WordBoundary,
                 QAccessible::SentenceBoundary, QAccessible::LineBoundary }) {
            int start = 0;
            int end = 0;
            benchmark::DoNotOptimize(text->textBeforeOffset(caret, boundary, &start, &end));
            benchmark::DoNotOptimize(text->textAtOffset(caret, boundary, &start, &end));
            benchmark::DoNotOptimize(text->textAfterOffset(caret, boundary, &start, &end));
        }
    }
    label(state);
}

// A caret move as a screen reader follows it: the key, the painting, and the reader asking where
// the caret is and for the line there.
void screenReaderCaretMove(benchmark::State& state)
{
    Fixture& f = fixture();
    f.open(static_cast<Text>(state.range(0)), static_cast<Wrap>(state.range(1)));
    QTest::keyClick(f.memo.get(), Qt::Key_End, Qt::ControlModifier);
    f.settle();
    QAccessibleTextInterface* text
        = QAccessible::queryAccessibleInterface(f.memo.get())->textInterface();
    int step = 0;
    for (auto _ : state) {
        QTest::keyClick(f.memo.get(), step++ % 2 ? Qt::Key_Right : Qt::Key_Left);
        f.settle();
        int start = 0;
        int end = 0;
        benchmark::DoNotOptimize(
            text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end));
    }
    label(state);
}

void allTexts(benchmark::internal::Benchmark* benchmark)
{
    for (const int text : { Empty, OneMegabyteLine, TwentyMegabyteLine, FiftyMegabytesOfNul,
             MillionLines, SixtyMegabytesOfLines, LinesToTheLimit })
        for (const int wrap : { NoWrap, WrapAtEdge })
            benchmark->Args({ text, wrap });
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(readAndDecode)
    ->Arg(Empty)
    ->Arg(OneMegabyteLine)
    ->Arg(TwentyMegabyteLine)
    ->Arg(MillionLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(open)->Apply(allTexts)->Iterations(3);
BENCHMARK(keystroke)->Apply(allTexts)->Iterations(20);
BENCHMARK(pageDown)->Apply(allTexts)->Iterations(20);
BENCHMARK(controlEnd)->Apply(allTexts)->Iterations(10);
BENCHMARK(click)->Apply(allTexts)->Iterations(20);
BENCHMARK(selectAll)->Apply(allTexts)->Iterations(10);
BENCHMARK(wrapSwitch)->Apply(allTexts)->Iterations(10);
BENCHMARK(resize)->Apply(allTexts)->Iterations(10);
BENCHMARK(idle)->Apply(allTexts)->Iterations(1);
BENCHMARK(screenReaderQueries)
    ->Args({ Empty, NoWrap })
    ->Args({ HundredLines, NoWrap })
    ->Args({ SixtyMegabytesOfLines, NoWrap })
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->UseRealTime();
BENCHMARK(screenReaderCaretMove)
    ->Args({ Empty, NoWrap })
    ->Args({ HundredLines, NoWrap })
    ->Args({ SixtyMegabytesOfLines, NoWrap })
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->UseRealTime();
