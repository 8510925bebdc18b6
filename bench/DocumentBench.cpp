#include "DocumentStorage.h"
#include "TMemo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <unistd.h>

// Open and Save of a 50 MB Shift_JIS file against their floors, measured in the same run: reading
// the bytes plus handing already decoded text to the text area, and encoding with glibc's iconv
// plus writing the bytes.
namespace {

constexpr qint64 fileBytes = 50 * 1000 * 1000;

struct Fixture
{
    QTemporaryDir folder;
    QString path;
    QString decoded;
    std::unique_ptr<TMemo> memo;

    Fixture()
    {
        path = folder.filePath(QStringLiteral("large.txt"));
        const QString line = QStringLiteral(
            "佐藤さんがおばあちゃんと回転寿司で宇宙と交信した。ｶﾀｶﾅも①も混ぜておく\n");
        while (decoded.size() * 2 < fileBytes)
            decoded += line;
        nuruka::storeDocument(path, decoded);
        memo = std::make_unique<TMemo>();
        memo->resize(600, 400);
        memo->show();
        if (!QTest::qWaitForWindowExposed(memo.get()))
            qFatal("the text area was never shown");
    }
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

void saveFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    f.memo->replaceText(f.decoded);
    const QString target = f.folder.filePath(QStringLiteral("floor.txt"));
    for (auto _ : state) {
        const QString text = f.decoded;
        const std::string bytes = iconvConvert("CP932", "UTF-16LE",
            reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
        const int fd
            = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            qFatal("cannot write the floor file");
        ::fsync(fd);
        ::close(fd);
    }
}

void save(benchmark::State& state)
{
    Fixture& f = fixture();
    f.memo->replaceText(f.decoded);
    const QString target = f.folder.filePath(QStringLiteral("saved.txt"));
    for (auto _ : state)
        nuruka::storeDocument(target, f.memo->toPlainText());
}

} // namespace

BENCHMARK(openFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(openIconvDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(open)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(saveFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(save)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
