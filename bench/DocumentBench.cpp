#include "DocumentCommands.h"
#include "DocumentFile.h"
#include "DocumentStorage.h"
#include "ResourceUse.h"
#include "TFileDialogs.h"
#include "TMemo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

// Open and Save of a 50 MB Shift_JIS file against their floors, measured in the same run. Open:
// reading the bytes plus handing already decoded text to the text area. Save: glibc's iconv run as
// a program, encoding the same text to a file, plus flushing the file; and the encoding alone
// beside iconv's, both in this process. Processor times are in the counters, in milliseconds.
namespace {

constexpr qint64 fileBytes = 50 * 1000 * 1000;

std::u16string_view viewOf(const QString& text)
{
    return { reinterpret_cast<const char16_t*>(text.utf16()),
        static_cast<std::size_t>(text.size()) };
}

struct Fixture
{
    QTemporaryDir folder;
    QString path;
    QString decoded;
    // The text in UTF-16LE with CR LF line breaks: what iconv turns into the saved file's bytes.
    QString iconvInput;
    // Never destroyed, unlike the folder: a widget must not outlive the application object, which
    // main ends first.
    TMemo* memo = new TMemo;
    QWidget* window = new QWidget;
    TOpenDialog openDialog;
    TSaveDialog saveDialog;

    Fixture()
    {
        path = folder.filePath(QStringLiteral("large.txt"));
        const QString line = QStringLiteral(
            "佐藤さんがおばあちゃんと回転寿司で宇宙と交信した。ｶﾀｶﾅも①も混ぜておく\n");
        while (decoded.size() * 2 < fileBytes)
            decoded += line;
        nuruka::storeDocument(path, viewOf(decoded));
        iconvInput = folder.filePath(QStringLiteral("large.utf16"));
        QFile input(iconvInput);
        const QString withCrLf = QString(decoded).replace(u'\n', QStringLiteral("\r\n"));
        if (!input.open(QIODevice::WriteOnly)
            || input.write(reinterpret_cast<const char*>(withCrLf.utf16()), withCrLf.size() * 2)
                != withCrLf.size() * 2)
            qFatal("cannot write iconv's input");
        memo->resize(600, 400);
        memo->show();
        if (!QTest::qWaitForWindowExposed(memo))
            qFatal("the text area was never shown");
    }

    DocumentParts document() { return { *window, *memo, openDialog, saveDialog }; }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample");
    return file.readAll();
}

std::string iconvConvert(const char* to, const char* from, const char* in, std::size_t size)
{
    iconv_t converter = iconv_open(to, from);
    std::string out(size * 2 + 16, '\0');
    char* input = const_cast<char*>(in);
    char* output = out.data();
    std::size_t inputLeft = size;
    std::size_t outputLeft = out.size();
    iconv(converter, &input, &inputLeft, &output, &outputLeft);
    iconv_close(converter);
    out.resize(out.size() - outputLeft);
    return out;
}

void flushFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        qFatal("cannot flush %s", qPrintable(path));
    ::close(fd);
}

void openFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.memo->replaceText(QString());
        benchmark::DoNotOptimize(readBytes(f.path));
        f.memo->replaceText(f.decoded);
    }
}

void openIconvDecode(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray bytes = readBytes(f.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            iconvConvert("UTF-16LE", "CP932", bytes.constData(), bytes.size()));
}

void open(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.memo->replaceText(QString());
        nuruka::TextBuffer text = nuruka::loadDocument(f.path);
        if (!f.memo->holds(text))
            f.memo->replaceText(std::move(text));
    }
}

// Processor time of the floor, for the ratio Save reports.
double saveFloorSeconds = 0;

void saveFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString target = f.folder.filePath(QStringLiteral("floor.txt"));
    double seconds = 0;
    for (auto _ : state) {
        const double children = bench::childrenProcessorSeconds();
        const double start = bench::processorSeconds();
        bench::runProgram({ "iconv", "-f", "UTF-16LE", "-t", "CP932", "-o", target.toStdString(),
            f.iconvInput.toStdString() });
        flushFile(target);
        seconds += bench::processorSeconds() - start + bench::childrenProcessorSeconds() - children;
    }
    saveFloorSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = saveFloorSeconds * 1e3;
}

// Save as the File menu runs it, over the file the floor wrote: the text handed over, encoded,
// written to a copy, flushed and renamed over the file.
void save(benchmark::State& state)
{
    Fixture& f = fixture();
    f.memo->replaceText(f.decoded);
    const QString target = f.folder.filePath(QStringLiteral("floor.txt"));
    f.saveDialog.FileName = target;
    double seconds = 0;
    std::size_t growth = 0;
    for (auto _ : state) {
        f.memo->setModified(true);
        bench::resetPeakResident();
        const std::size_t before = bench::residentBytes();
        const double start = bench::processorSeconds();
        nuruka::save(f.document());
        seconds += bench::processorSeconds() - start;
        growth = std::max(growth, bench::peakResidentBytes() - before);
    }
    const double perSave = seconds / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = perSave * 1e3;
    state.counters["peak_growth_MB"] = static_cast<double>(growth) / 1e6;
    if (saveFloorSeconds > 0)
        state.counters["x_iconv"] = perSave / saveFloorSeconds;
    bench::runProgram({ "iconv", "-f", "UTF-16LE", "-t", "CP932", "-o",
        f.folder.filePath(QStringLiteral("iconv.txt")).toStdString(), f.iconvInput.toStdString() });
    if (readBytes(target) != readBytes(f.folder.filePath(QStringLiteral("iconv.txt"))))
        state.SkipWithError("Save and iconv wrote different bytes");
}

double encodeFloorSeconds = 0;

// iconv's encoding alone, in this process, into a buffer of the size Save writes from.
void encodeFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray input = readBytes(f.iconvInput);
    std::string buffer(1 << 20, '\0');
    double seconds = 0;
    for (auto _ : state) {
        const double start = bench::processorSeconds();
        iconv_t converter = iconv_open("CP932", "UTF-16LE");
        char* in = const_cast<char*>(input.constData());
        std::size_t inLeft = static_cast<std::size_t>(input.size());
        while (inLeft > 0) {
            char* out = buffer.data();
            std::size_t outLeft = buffer.size();
            if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)
                && errno != E2BIG)
                qFatal("iconv cannot encode the text");
            benchmark::DoNotOptimize(buffer.data());
        }
        iconv_close(converter);
        seconds += bench::processorSeconds() - start;
    }
    encodeFloorSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = encodeFloorSeconds * 1e3;
}

// Save's encoding alone: the length first, then the pieces, each dropped.
void encode(benchmark::State& state)
{
    Fixture& f = fixture();
    double seconds = 0;
    for (auto _ : state) {
        const double start = bench::processorSeconds();
        const nuruka::EncodedText encoded(viewOf(f.decoded));
        encoded.writeTo([](std::string_view piece) {
            benchmark::DoNotOptimize(piece.data());
            return true;
        });
        seconds += bench::processorSeconds() - start;
    }
    const double perEncoding = seconds / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = perEncoding * 1e3;
    if (encodeFloorSeconds > 0)
        state.counters["x_iconv"] = perEncoding / encodeFloorSeconds;
}

} // namespace

BENCHMARK(openFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(openIconvDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(open)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(saveFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(save)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(encodeFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(encode)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
