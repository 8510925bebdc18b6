#include "ActingAs.h"
#include "FormFixture.h"
#include "ModalDriver.h"
#include "RandomGenerator.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool canOpen(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A literal's bytes, NUL bytes inside included.
template <std::size_t size> std::string bytes(const char (&literal)[size])
{
    return std::string(literal, size - 1);
}

const char* const listNames[] = { "who.dat", "where.dat", "what.dat" };

// Lists of any size and content, with whatever was put in place of a list removed afterwards so
// that the next test can write its lists again.
class WordListStress : public FormFixture
{
protected:
    void TearDown() override
    {
        for (const char* name : listNames) {
            std::error_code ignored;
            std::filesystem::remove_all(fileSystemPath(wordListPath(name)), ignored);
        }
        FormFixture::TearDown();
    }

    void typeKey() { QTest::keyClick(form->Memo1, Qt::Key_K); }
};

// What can be wrong with one list, and what the user is told. Each fault is put on each list in
// turn: a fault in a later list must not let the entries already drawn from earlier lists through.
struct Fault
{
    const char* name;
    void (*make)(const char* list);
    bool indexError;
    bool needsNonRoot;
};

const Fault faults[] = {
    { "Missing", [](const char* list) { removeWordList(list); }, false, false },
    { "Empty", [](const char* list) { writeWordListBytes(list, ""); }, true, false },
    { "Folder",
        [](const char* list) {
            removeWordList(list);
            std::filesystem::create_directory(fileSystemPath(wordListPath(list)));
        },
        false, false },
    { "Unreadable",
        [](const char* list) { ::chmod(QFile::encodeName(wordListPath(list)).constData(), 0); },
        false, true },
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class ListFault : public WordListStress,
                  public testing::WithParamInterface<std::tuple<Fault, const char*>>
{ };

TEST_P(ListFault, IsReportedAndAppendsNothingUntilTheListIsWhole)
{
    const auto [fault, list] = GetParam();
    const std::map<std::string_view, std::string> originalEntries { { "who.dat", "A\r\n" },
        { "where.dat", "B\r\n" }, { "what.dat", "C\r\n" } };
    form->Memo1->replaceText(QStringLiteral("前の行"));
    fault.make(list);

    // Root reads a file whatever its mode says, so a list of mode 000 is only unreadable to
    // someone else: this thread acts as nobody while the key is typed.
    std::optional<ActingAs> nobody;
    if (fault.needsNonRoot) {
        if (::geteuid() == 0) {
            const passwd* account = ::getpwnam("nobody");
            if (!account)
                GTEST_SKIP() << "running as root and there is no user nobody to read as";
            nobody.emplace(account->pw_uid, account->pw_gid);
        }
        if (canOpen(wordListPath(list)))
            GTEST_SKIP() << "this user reads a file of mode 000";
        for (const char* other : listNames) {
            if (std::string_view(other) != list && !canOpen(wordListPath(other)))
                GTEST_SKIP() << "the build folder cannot be reached as this user";
        }
    }

    const QString message = fault.indexError
        ? QStringLiteral("リストのインデックスが範囲を超えています (0)")
        : QStringLiteral("ファイル ") + wordListPath(list) + QStringLiteral(" は開けません.");
    ModalDriver driver;
    driver.then(expectMessage(QStringLiteral("ヌルカ"), message, QStringLiteral("OK")));
    typeKey();
    nobody.reset();
    EXPECT_TRUE(driver.done()) << "no error box";
    EXPECT_EQ(text(), QStringLiteral("前の行"));
    EXPECT_FALSE(form->Memo1->modified());

    std::filesystem::remove_all(fileSystemPath(wordListPath(list)));
    writeWordList(list, originalEntries.at(list));
    typeKey();
    EXPECT_EQ(text(), QStringLiteral("前の行\n") + sentence);
    EXPECT_TRUE(form->Memo1->modified());
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListFault,
    testing::Combine(testing::ValuesIn(faults), testing::ValuesIn(listNames)),
    [](const testing::TestParamInfo<ListFault::ParamType>& info) {
        const std::string list = std::get<1>(info.param);
        return std::get<0>(info.param).name + list.substr(0, list.find('.'));
    });

// The entries are numbered and of one width, so an entry cut short or run together with its
// neighbour is told apart from a whole line, and the number tells which line was drawn.
TEST_F(WordListStress, AMillionEntryListGivesWholeEntriesFromAllOverIt)
{
    constexpr int entryCount = 1'000'000;
    std::string who;
    who.reserve(entryCount * 12);
    char line[16];
    for (int i = 0; i < entryCount; ++i) {
        std::snprintf(line, sizeof line, "\x90\x6C%07d\r\n", i); // 人 and the number
        who += line;
    }
    writeWordListBytes("who.dat", who);
    nuruka::RandomGenerator::global().seed(20240611);

    constexpr int keystrokes = 10;
    for (int i = 0; i < keystrokes; ++i)
        typeKey();

    const QRegularExpression shape(QStringLiteral("^人(\\d{7})が人(\\d{7})とBでC$"));
    const QStringList lines = text().split(u'\n');
    ASSERT_EQ(lines.size(), keystrokes + 1);
    EXPECT_EQ(lines.back(), QString());
    int highest = -1;
    for (int i = 0; i < keystrokes; ++i) {
        const QRegularExpressionMatch match = shape.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        for (int person : { 1, 2 })
            highest = std::max(highest, match.captured(person).toInt());
    }
    // Twenty draws all below the middle would happen once in a million runs with a fair draw, and
    // every time with one that reaches only the first 2^16 or 2^19 entries.
    EXPECT_GE(highest, entryCount / 2);
    EXPECT_LT(highest, entryCount);
}

TEST_F(WordListStress, ATenMegabyteEntryIsAppendedWholeAsOneLine)
{
    // あ, a, い, b: two- and one-byte characters, so a cut through a character would show.
    const std::string unit = "\x82\xA0"
                             "a"
                             "\x82\xA2"
                             "b";
    std::string entry;
    entry.reserve(10 * 1024 * 1024);
    while (entry.size() + unit.size() <= 10 * 1024 * 1024)
        entry += unit;
    writeWordListBytes("what.dat", entry + "\r\n");

    typeKey();
    QString expected = QStringLiteral("AがAとBで");
    const QString unitText = QStringLiteral("あaいb");
    for (std::size_t i = 0; i < entry.size() / unit.size(); ++i)
        expected += unitText;
    expected += u'\n';
    EXPECT_TRUE(text() == expected) << "the text differs from the sentence with the whole entry";
    EXPECT_EQ(form->Memo1->blockCount(), 2);
    EXPECT_TRUE(form->Memo1->modified());
}

// A list larger than the memory the program may have is a list it cannot read: the error box says
// so in the program's words and nothing is appended. A sparse file costs no disk, and a limit on
// the address space stands in for a machine without that much memory.
TEST_F(WordListStress, AListTooLargeForMemoryIsReportedAndAppendsNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the program on an allocation it cannot serve, instead "
                    "of failing the allocation";
#endif
    constexpr qint64 listSize = qint64(4) << 30;
    writeWordListBytes("what.dat", "C\r\n");
    ASSERT_TRUE(QFile::resize(wordListPath("what.dat"), listSize));
    form->Memo1->replaceText(QStringLiteral("前の行"));

    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    rlimit old {};
    ::getrlimit(RLIMIT_AS, &old);
    rlimit lowered = old;
    lowered.rlim_cur = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (rlim_t(1) << 30);
    ModalDriver driver;
    driver.then(expectMessage(QStringLiteral("ヌルカ"),
        QStringLiteral("ファイル ") + wordListPath("what.dat") + QStringLiteral(" は開けません."),
        QStringLiteral("OK")));
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
    typeKey();
    ::setrlimit(RLIMIT_AS, &old);
    EXPECT_TRUE(driver.done()) << "no error box";
    EXPECT_EQ(text(), QStringLiteral("前の行"));
    EXPECT_FALSE(form->Memo1->modified());
}

// Bytes that are no Shift_JIS become the reserved characters U+F780 to U+F7FF and go back to the
// same bytes on Save; a NUL ends a list wherever it stands.
TEST_F(WordListStress, InvalidBytesSurviveSaveAndNothingAfterANulIsDrawn)
{
    writeWordListBytes("who.dat", bytes("W\x80\xFF\0never\r\nnever\r\n"));
    writeWordListBytes("where.dat", bytes("P\xA0\x81 \r\n\0never\r\n"));
    writeWordListBytes("what.dat", bytes("\x82\xA0\xFD\x81\r\n\0\r\nnever\r\n"));

    constexpr int keystrokes = 20;
    for (int i = 0; i < keystrokes; ++i)
        typeKey();

    const QString sentence
        = QStringLiteral("W\uF780\uF7FFがW\uF780\uF7FFとP\uF7A0\uF781 であ\uF7FD\uF781");
    EXPECT_EQ(text().toStdString(), (sentence + u'\n').repeated(keystrokes).toStdString());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("saved.txt"));
    ModalDriver driver;
    driver.then(chooseFile(file));
    form->SaveAs1->trigger();
    ASSERT_TRUE(driver.done());

    const std::string sentenceBytes
        = std::string("W\x80\xFF\x82\xAAW\x80\xFF\x82\xC6P\xA0\x81 ") + "\x82\xC5\x82\xA0\xFD\x81";
    std::string expectedBytes;
    for (int i = 0; i < keystrokes; ++i)
        expectedBytes += sentenceBytes + "\r\n";
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), expectedBytes);
}

} // namespace
