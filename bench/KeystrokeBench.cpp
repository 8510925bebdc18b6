#include "KeystrokeMix.h"
#include "ProgramFolder.h"
#include "QtText.h"
#include "RandomGenerator.h"
#include "SentenceComposer.h"
#include "TApplication.h"
#include "TMemo.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

// The cost of one keystroke: four list reads, composition and the append, through the real key
// event path of a shown main window. The text area must be shown: a hidden one appends far more
// slowly as it grows, which would mislead.
namespace {

void writeList(const char* name, int entries, const QString& stem)
{
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/data/")
        + QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", name);
    for (int i = 0; i < entries; ++i) {
        const std::string line = nuruka::toSjis(stem + QString::number(i)) + "\r\n";
        file.write(line.data(), static_cast<qint64>(line.size()));
    }
}

void writeLists()
{
    writeList("who.dat", 1000, QStringLiteral("山田さん"));
    writeList("where.dat", 1000, QStringLiteral("公園"));
    writeList("what.dat", 1000, QStringLiteral("踊った"));
}

void composeSentence(benchmark::State& state)
{
    nuruka::RandomGenerator random;
    random.seed(1);
    const auto folder = nuruka::programFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(nuruka::composeSentence(folder, random));
}

void keystroke(benchmark::State& state)
{
    auto form = std::make_unique<TForm1>();
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the main window was never shown");
    QString text;
    const QString line = QStringLiteral("佐藤さんが猫と屋上で踊った\n");
    text.reserve(line.size() * state.range(0));
    for (int64_t i = 0; i < state.range(0); ++i)
        text += line;
    form->Memo1->replaceText(text);
    form->Memo1->setFocus();
    for (auto _ : state)
        QTest::keyClick(form->Memo1, Qt::Key_A);
    state.counters["lines"] = static_cast<double>(form->Memo1->blockCount());
    form->Memo1->setModified(false);
}

// A key held down for 200,000 characters with the mix of keys a user types: the time per keystroke
// over the first and the last thousand must be the same.
void soak(benchmark::State& state)
{
    constexpr int keystrokes = 200'000;
    constexpr int window = 1'000;
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the main window was never shown");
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
BENCHMARK(keystroke)->Arg(0)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    writeLists();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
