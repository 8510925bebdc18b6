#include "SampleText.h"
#include "TMemo.h"
#include "TextDocument.h"
#include "TextLimits.h"

#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

// Small edits at the start and in the middle of a text of 64 Mi characters: a typed character or
// two and a small deletion, through the document alone, and as keys through the text area until
// it has painted. The first edit after the text is opened is measured on its own, apart from the
// edits that follow it at the same place.
namespace {

enum Place { Start, Middle };
enum Edit { Insert, Delete };

// Room is left below the limit for the characters the runs insert.
const std::size_t textLength = static_cast<std::size_t>(nuruka::maximumTextLength) - 64 * 1024;

const std::u16string& largeText()
{
    static const std::u16string text = bench::linesOf(textLength);
    return text;
}

std::size_t positionOf(Place place)
{
    return place == Start ? 0 : largeText().size() / 2;
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(state.range(0) == Start ? "at the start" : "in the middle")
        + (state.range(1) == Insert ? ", insert" : ", delete"));
}

void documentEdit(benchmark::State& state)
{
    using Undo = nuruka::TextDocument::Undo;
    const std::size_t position = positionOf(static_cast<Place>(state.range(0)));
    const bool inserting = state.range(1) == Insert;
    nuruka::TextDocument document;
    document.assign(largeText());
    document.replace(position, 0, u"x", Undo::Forget);
    for (auto _ : state) {
        if (inserting)
            document.replace(position, 0, u"あい", Undo::Record);
        else
            document.replace(position, 2, std::u16string_view(), Undo::Record);
    }
    label(state);
}

void documentFirstEdit(benchmark::State& state)
{
    using Undo = nuruka::TextDocument::Undo;
    const std::size_t position = positionOf(static_cast<Place>(state.range(0)));
    nuruka::TextDocument document;
    for (auto _ : state) {
        state.PauseTiming();
        document.assign(largeText());
        state.ResumeTiming();
        document.replace(position, 0, u"あい", Undo::Record);
    }
    label(state);
}

// The text area with the large text, its caret at the place.
TMemo& memoAt(Place place)
{
    static TMemo* memo = [] {
        // Never destroyed: a widget must not outlive the application object, which main ends
        // first.
        auto* shown = new TMemo;
        shown->resize(623, 397);
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown))
            qFatal("the text area was never shown");
        shown->setFocus();
        return shown;
    }();
    memo->replaceText(largeText());
    const int position = static_cast<int>(positionOf(place));
    memo->setSelection(position, position);
    QCoreApplication::processEvents();
    return *memo;
}

void memoKey(benchmark::State& state)
{
    const auto place = static_cast<Place>(state.range(0));
    const Qt::Key key = state.range(1) == Insert ? Qt::Key_A : Qt::Key_Delete;
    TMemo& memo = memoAt(place);
    QTest::keyClick(&memo, key);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&memo, key);
        QCoreApplication::processEvents();
    }
    memo.setModified(false);
    label(state);
}

void memoFirstKey(benchmark::State& state)
{
    const auto place = static_cast<Place>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TMemo& memo = memoAt(place);
        state.ResumeTiming();
        QTest::keyClick(&memo, Qt::Key_A);
        QCoreApplication::processEvents();
    }
    label(state);
}

void placesAndEdits(benchmark::internal::Benchmark* benchmark)
{
    for (const int place : { Start, Middle })
        for (const int edit : { Insert, Delete })
            benchmark->Args({ place, edit });
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

} // namespace

BENCHMARK(documentEdit)->Apply(placesAndEdits)->Iterations(200);
BENCHMARK(documentFirstEdit)
    ->Args({ Start, Insert })
    ->Args({ Middle, Insert })
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(memoKey)->Apply(placesAndEdits)->Iterations(200);
BENCHMARK(memoFirstKey)
    ->Args({ Start, Insert })
    ->Args({ Middle, Insert })
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(5);
