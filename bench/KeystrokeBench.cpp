#include "KeystrokeMix.h"
#include "ProgramFolder.h"
#include "QtText.h"
#include "RandomGenerator.h"
#include "ResourceUse.h"
#include "SentenceComposer.h"
#include "TApplication.h"
#include "TMemo.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The cost of one keystroke: the list reads, composition and the append, in a shown main window.
// The text area must be shown: a hidden one would skip the work of showing what was appended.
namespace {

QString dataFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

void writeList(const char* name, int entries, const QString& stem)
{
    QDir().mkpath(dataFolder());
    QFile file(dataFolder() + QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", name);
    for (int i = 0; i < entries; ++i) {
        const std::string line = nuruka::toSjis(stem + QString::number(i)) + "\r\n";
        file.write(line.data(), static_cast<qint64>(line.size()));
    }
}

void writeGeneratedLists()
{
    writeList("who.dat", 1000, QStringLiteral("山田さん"));
    writeList("where.dat", 1000, QStringLiteral("公園"));
    writeList("what.dat", 1000, QStringLiteral("踊った"));
}

void copyShippedLists()
{
    QDir().mkpath(dataFolder());
    for (const char* name : { "who.dat", "where.dat", "what.dat" }) {
        const QString target = dataFolder() + QString::fromLatin1(name);
        QFile::remove(target);
        if (!QFile::copy(
                QStringLiteral(NURUKA_SHIPPED_DATA "/") + QString::fromLatin1(name), target))
            qFatal("cannot copy the shipped %s", name);
    }
}

std::unique_ptr<TForm1> shownWindow()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the main window was never shown");
    form->Memo1->setFocus();
    return form;
}

void fillLines(TMemo& memo, int64_t count)
{
    QString text;
    const QString line = QStringLiteral("佐藤さんが猫と屋上で踊った\n");
    text.reserve(line.size() * count);
    for (int64_t i = 0; i < count; ++i)
        text += line;
    memo.replaceText(text);
}

// Notes when the text area's viewport is painted.
class PaintWatcher : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void composeSentence(benchmark::State& state)
{
    writeGeneratedLists();
    nuruka::RandomGenerator random;
    random.seed(1);
    nuruka::SentenceComposer composer(nuruka::programFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.compose(random));
}

// The key handler alone: the key is sent straight to the text area, and the event loop does not
// run between keys, so laying out and painting what was appended are left out.
void keystrokeHandled(benchmark::State& state)
{
    writeGeneratedLists();
    const auto form = shownWindow();
    fillLines(*form->Memo1, state.range(0));
    for (auto _ : state)
        QTest::keyClick(form->Memo1, Qt::Key_A);
    state.counters["lines"] = static_cast<double>(form->Memo1->blockCount());
    form->Memo1->setModified(false);
}

// What the user waits for: the key arrives as the window system delivers it, and the event loop
// runs until the text area has painted the new line.
void keystrokePainted(benchmark::State& state)
{
    writeGeneratedLists();
    const auto form = shownWindow();
    fillLines(*form->Memo1, state.range(0));
    PaintWatcher watcher;
    form->Memo1->viewport()->installEventFilter(&watcher);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        watcher.painted = false;
        QTest::keyClick(form->windowHandle(), Qt::Key_A);
        const QDeadlineTimer deadline(10'000);
        while (!watcher.painted) {
            if (deadline.hasExpired())
                qFatal("the text area did not paint after a key");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
    }
    state.counters["lines"] = static_cast<double>(form->Memo1->blockCount());
    form->Memo1->setModified(false);
}

// Sends a key to the window as the window system does and runs the event loop until the viewport
// has painted; returns the processor time that took, in seconds.
double keyUntilPainted(QWidget& window, PaintWatcher& watcher, Qt::Key key)
{
    const double start = bench::processorSeconds();
    watcher.painted = false;
    QTest::keyClick(window.windowHandle(), key);
    const QDeadlineTimer deadline(10'000);
    while (!watcher.painted) {
        if (deadline.hasExpired())
            qFatal("no paint after a key");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    return bench::processorSeconds() - start;
}

// The floor: a bare window (text edit, menu bar, status bar) in the text area's font, whose
// QPlainTextEdit inserts the character typed and paints it.
struct BareTextEdit
{
    QMainWindow window;
    QPlainTextEdit* edit = new QPlainTextEdit(&window);
    PaintWatcher watcher;

    explicit BareTextEdit(const QFont& font)
    {
        window.setCentralWidget(edit);
        window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
        window.setStatusBar(new QStatusBar(&window));
        edit->setFont(font);
        edit->viewport()->installEventFilter(&watcher);
        window.resize(623, 420);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the bare window was never shown");
    }
};

// Sends keys to the editor and to the bare edit in turns until the benchmark stops, and reports
// the processor time per key of each, the bare edit's under `floorCounter`, and their ratio.
// `beforeFloorKey` gets the number of the key to come and runs outside the timing.
void keysInTurns(benchmark::State& state, TForm1& form, BareTextEdit& bare,
    const std::string& floorCounter, const std::function<void(int)>& beforeFloorKey)
{
    PaintWatcher watcher;
    form.Memo1->viewport()->installEventFilter(&watcher);
    double editor = 0;
    double floor = 0;
    int keys = 0;
    // A key goes to its window's focus widget, active or not; switching the active window between
    // keys would repaint both windows each time.
    bare.edit->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        editor += keyUntilPainted(form, watcher, Qt::Key_A);
        beforeFloorKey(keys++);
        floor += keyUntilPainted(bare.window, bare.watcher, Qt::Key_A);
    }
    state.counters["editor_us"] = editor / keys * 1e6;
    state.counters[floorCounter] = floor / keys * 1e6;
    state.counters["ratio"] = editor / floor;
    form.Memo1->setModified(false);
}

// Before the bare edit's key: its line is emptied every 50 keys, so that it stays short.
void keepLineShort(BareTextEdit& bare, int key)
{
    if (key % 50 == 0) {
        bare.edit->clear();
        QCoreApplication::processEvents();
    }
}

// Processor time per key until painted, the editor's and the floor's in turns in the same run, the
// editor's on an empty text and at 1,000,000 lines, the bare edit's on a line it keeps short.
void keystrokeAgainstBareEdit(benchmark::State& state)
{
    writeGeneratedLists();
    const auto form = shownWindow();
    fillLines(*form->Memo1, state.range(0));
    BareTextEdit bare(form->Memo1->font());
    keysInTurns(state, *form, bare, "floor_us", [&bare](int key) { keepLineShort(bare, key); });
}

// Sentences of the generated lists, made beforehand.
std::vector<QString> madeSentences()
{
    nuruka::RandomGenerator random;
    random.seed(1);
    nuruka::SentenceComposer composer(nuruka::programFolder());
    std::vector<QString> sentences;
    for (int i = 0; i < 64; ++i)
        sentences.push_back(nuruka::fromSjis(composer.compose(random)));
    return sentences;
}

// Appends a sentence made beforehand as a new last line for every key the watched widget gets,
// so that no list is read.
class SentenceAppender : public QObject
{
public:
    explicit SentenceAppender(std::function<void(const QString&)> append)
        : m_append(std::move(append))
        , m_sentences(madeSentences())
    { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        m_append(m_sentences[m_next++ % m_sentences.size()]);
        return true;
    }

private:
    std::function<void(const QString&)> m_append;
    std::vector<QString> m_sentences;
    std::size_t m_next = 0;
};

// The editor's key beside a bare QPlainTextEdit doing the same visible work: a Japanese sentence
// appended as a new line, scrolled into view and painted, without reading the lists. What is left
// between the two is the lists and the text area's own cost.
void keystrokeAgainstBareAppend(benchmark::State& state)
{
    writeGeneratedLists();
    const auto form = shownWindow();
    BareTextEdit bare(form->Memo1->font());
    SentenceAppender appender([&bare](const QString& line) { bare.edit->appendPlainText(line); });
    bare.edit->installEventFilter(&appender);
    keysInTurns(state, *form, bare, "appending_edit_us", [](int) {});
}

// The editor's key without the list reads, which every key must make, beside the bare edit's
// insert: the text area's own share of the key. Sentences made beforehand go to the text area as
// the key handler would send them.
void keystrokeWithoutListsAgainstBareEdit(benchmark::State& state)
{
    writeGeneratedLists();
    const auto form = shownWindow();
    TMemo& memo = *form->Memo1;
    SentenceAppender appender([&memo](const QString& line) { memo.appendLine(line); });
    memo.installEventFilter(&appender);
    BareTextEdit bare(memo.font());
    keysInTurns(state, *form, bare, "floor_us", [&bare](int key) { keepLineShort(bare, key); });
}

// A key held down for 200,000 characters with the mix of keys a user types and the shipped lists,
// through the key handler as the soak test types: the time per keystroke over the first and the
// last thousand must be the same.
void soak(benchmark::State& state)
{
    constexpr int keystrokes = 200'000;
    constexpr int window = 1'000;
    copyShippedLists();
    for (auto _ : state) {
        const auto form = shownWindow();
        KeystrokeMix mix(1);
        QElapsedTimer clock;
        double firstMicroseconds = 0;
        clock.start();
        for (int i = 0; i < keystrokes; ++i) {
            if (i == window)
                firstMicroseconds = clock.nsecsElapsed() / 1000.0 / window;
            if (i == keystrokes - window)
                clock.restart();
            mix.typeOne(*form->Memo1);
        }
        state.counters["first_us_per_key"] = firstMicroseconds;
        state.counters["last_us_per_key"] = clock.nsecsElapsed() / 1000.0 / window;
        form->Memo1->setModified(false);
    }
}

} // namespace

BENCHMARK(soak)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(composeSentence)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeHandled)
    ->Arg(0)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
BENCHMARK(keystrokeAgainstBareEdit)
    ->Arg(0)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
BENCHMARK(keystrokeAgainstBareAppend)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(keystrokeWithoutListsAgainstBareEdit)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(keystrokePainted)
    ->Arg(0)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
