#include "QtText.h"
#include "ResourceUse.h"
#include "SampleText.h"
#include "SjisCodec.h"
#include "TMemo.h"
#include "TextLimits.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

// Actions on the whole of a large text, and keys at the very limit of the text's size: processor
// time per action, through the event loop until painted, as median and worst of the runs. Run on
// X11 (QT_QPA_PLATFORM=xcb) to include handing the selection to the window system.
namespace {

// 60 MB of Shift_JIS lines hold 30 Mi of UTF-16 units, two bytes a character.
const std::size_t sixtyMegabytes = 30'000'000;

struct Fixture
{
    std::unique_ptr<TMemo> memo = std::make_unique<TMemo>();

    Fixture()
    {
        memo->OnKeyPress = [this](QChar& key) {
            key = QChar();
            memo->appendLine(QStringLiteral("佐藤さんが猫と屋上で踊った"));
        };
        memo->resize(623, 397);
        memo->show();
        if (!QTest::qWaitForWindowExposed(memo.get()))
            qFatal("the text area was never shown");
        memo->setFocus();
    }
};

// Never destroyed: a widget must not outlive the application object, which main ends first.
Fixture& fixture()
{
    static Fixture* instance = new Fixture;
    return *instance;
}

// Notes when an event posted before an action, waiting in the queue as input made during the
// action would, is handled.
class InputWatcher : public QObject
{
public:
    QElapsedTimer clock;
    double answeredAt = -1;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        answeredAt = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        return true;
    }
};

// Times each run of the action, the preparation before it left out, and reports the median and
// the worst in milliseconds of processor time. Input made while the action runs waits for it; how
// long after its end the window answers is reported as the worst, in milliseconds of wall time.
void measure(benchmark::State& state, const std::function<void()>& prepare,
    const std::function<void()>& action)
{
    std::vector<double> times;
    double answered = 0;
    InputWatcher watcher;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        watcher.answeredAt = -1;
        QCoreApplication::postEvent(&watcher, new QEvent(QEvent::User));
        const double before = bench::processorSeconds() * 1e3;
        action();
        watcher.clock.start();
        QCoreApplication::processEvents();
        times.push_back(bench::processorSeconds() * 1e3 - before);
        if (watcher.answeredAt < 0)
            qFatal("the event posted before the action was never handled");
        answered = std::max(answered, watcher.answeredAt);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_cpu_ms"] = times[times.size() / 2];
    state.counters["worst_cpu_ms"] = times.back();
    state.counters["over_16_ms"]
        = static_cast<double>(times.end() - std::upper_bound(times.begin(), times.end(), 16.0));
    state.counters["answers_after_ms"] = answered;
}

void wholeText(benchmark::State& state, void (*action)(TMemo&))
{
    Fixture& f = fixture();
    const QString text = nuruka::toQString(bench::linesOf(sixtyMegabytes));
    measure(
        state,
        [&] {
            if (f.memo->textLength() != text.size())
                f.memo->replaceText(text);
            f.memo->selectAll();
            QGuiApplication::clipboard()->setText(text);
        },
        [&] { action(*f.memo); });
    f.memo->replaceText(QString());
}

// What any way of handing the text out must do: copy its units once and filter them to what code
// page 932 holds.
void floorOfCopying(benchmark::State& state)
{
    const std::u16string text = bench::linesOf(sixtyMegabytes);
    measure(
        state, [] {}, [&] { benchmark::DoNotOptimize(nuruka::sjis::fromOutside(text)); });
}

// Keys appending sentences to a text just short of the limit, each measured on its own.
void keysAtTheLimit(benchmark::State& state)
{
    Fixture& f = fixture();
    f.memo->replaceText(
        bench::linesOf(static_cast<std::size_t>(nuruka::maximumTextLength) - 16 * 12'000));
    QTest::keyClick(f.memo.get(), Qt::Key_End, Qt::ControlModifier);
    measure(
        state, [] {}, [&] { QTest::keyClick(f.memo.get(), Qt::Key_A); });
    f.memo->setModified(false);
    f.memo->replaceText(QString());
}

} // namespace

BENCHMARK(floorOfCopying)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeText, selectAll, [](TMemo& memo) { memo.selectAll(); })
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeText, copy, [](TMemo& memo) { memo.copy(); })
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeText, cut, [](TMemo& memo) { memo.cut(); })
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeText, delete, [](TMemo& memo) { QTest::keyClick(&memo, Qt::Key_Delete); })
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeText, pasteOverAll, [](TMemo& memo) { memo.pasteFromClipboard(); })
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(keysAtTheLimit)->Iterations(10'000)->Unit(benchmark::kMillisecond);
