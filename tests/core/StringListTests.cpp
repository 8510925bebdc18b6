#include "Errors.h"
#include "RereadableFile.h"
#include "StringList.h"
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace nuruka;

namespace {

std::vector<std::string> entriesOf(const StringList& list)
{
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list.count(); ++i)
        entries.emplace_back(list.at(static_cast<long long>(i)));
    return entries;
}

using Entries = std::vector<std::string>;

TEST(StringList, SplitsLines)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Entries entries;
    };
    const Case cases[] = {
        { "CR LF", "a\r\nb\r\nc", { "a", "b", "c" } },
        { "lone CR", "a\rb\rc", { "a", "b", "c" } },
        { "lone LF", "a\nb\nc", { "a", "b", "c" } },
        { "mixed", "a\r\nb\rc\nd", { "a", "b", "c", "d" } },
        { "LF CR is two breaks", "a\n\rb", { "a", "", "b" } },
        { "CR CR LF", "a\r\r\nb", { "a", "", "b" } },
        { "blank line inside", "a\r\n\r\nb\r\n", { "a", "", "b" } },
        { "leading blank line", "\r\na\r\n", { "", "a" } },
        { "final line break", "a\r\nb\r\n", { "a", "b" } },
        { "no final line break", "a\r\nb", { "a", "b" } },
        { "final lone CR", "a\r", { "a" } },
        { "only a line break", "\r\n", { "" } },
        { "two line breaks", "\r\n\r\n", { "", "" } },
        { "empty", "", {} },
        { "NUL ends the list", std::string("a\r\nb\0c\r\nd", 10), { "a", "b" } },
        { "NUL after a line break", std::string("a\r\n\0b", 5), { "a" } },
        { "NUL first", std::string("\0a", 2), {} },
        { "no trimming", " a \t\r\n\x82\xA0 ", { " a \t", "\x82\xA0 " } },
        { "Shift_JIS trail byte 0x5C", "\x95\x5C\r\n", { "\x95\x5C" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringList list;
        list.setText(c.bytes);
        EXPECT_EQ(entriesOf(list), c.entries);
    }
}

// No cap on the number of entries or the length of one: the last of a million entries and a
// 10 MB line come back whole.
// Line ends are looked for several bytes at a time: entries of every length up to three such
// steps, each ended in turn by CR LF, LF or CR, put every line end at every place within a step,
// and, over several thousand bytes, the places where counting may begin at every entry.
TEST(StringList, FindsLineEndsWhereverTheyFall)
{
    const std::string ends[] = { "\r\n", "\n", "\r" };
    std::string bytes;
    Entries expected;
    for (std::size_t length = 0; bytes.size() < 20'000; length = (length + 1) % 49) {
        for (const std::string& end : ends) {
            std::string entry(length, 'x');
            if (length > 0)
                entry[length - 1] = static_cast<char>('a' + length % 26);
            bytes += entry + end;
            expected.push_back(entry);
        }
    }
    for (const std::string& last : { std::string(), std::string("tail") }) {
        StringList list;
        list.setText(bytes + last);
        Entries all = expected;
        if (!last.empty())
            all.push_back(last);
        EXPECT_EQ(entriesOf(list), all);
    }
}

TEST(StringList, KeepsHugeListsAndLinesWhole)
{
    std::string many;
    for (int i = 0; i < 1'000'000; ++i)
        many += std::to_string(i) + "\r\n";
    StringList list;
    list.setText(many);
    ASSERT_EQ(list.count(), 1'000'000u);
    for (const long long index : { 0LL, 65'536LL, 999'999LL })
        EXPECT_EQ(list.at(index), std::to_string(index));

    const std::string line(10 * 1024 * 1024, 'x');
    for (const char* ending : { "", "\r\n", "\r" }) {
        SCOPED_TRACE(testing::PrintToString(ending));
        list.setText(line + ending);
        ASSERT_EQ(list.count(), 1u);
        EXPECT_TRUE(list.at(0) == line) << "an entry of " << list.at(0).size() << " bytes";
    }
}

TEST(StringList, SetTextReplacesEarlierEntries)
{
    StringList list;
    list.setText("a\nb\nc");
    list.setText("d");
    EXPECT_EQ(entriesOf(list), Entries { "d" });
}

TEST(StringList, IndexOutsideThrowsListIndexError)
{
    StringList list;
    list.setText("a\nb");
    const std::pair<long long, const char*> cases[] = {
        { -1, "リストのインデックスが範囲を超えています (-1)" },
        { 2, "リストのインデックスが範囲を超えています (2)" },
        { 1LL << 40, "リストのインデックスが範囲を超えています (1099511627776)" },
    };
    for (const auto& [index, message] : cases) {
        SCOPED_TRACE(index);
        try {
            list.at(index);
            ADD_FAILURE() << "no exception";
        } catch (const ListIndexError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    StringList empty;
    EXPECT_THROW(empty.at(0), ListIndexError);
}

// The bytes of a file read once.
std::string readOnce(const std::filesystem::path& path)
{
    std::string bytes;
    RereadableFile(path).read(bytes);
    return bytes;
}

class StringListFile : public testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(StringListFile, LoadsBytesUnchanged)
{
    const std::string bytes = std::string("\x93\x63\x92\x86\x82\xB3\x82\xF1\r\n\xFF\x80\r\n", 14);
    const auto path = folder.write("who.dat", bytes);
    EXPECT_EQ(readOnce(path), bytes);

    StringList list;
    RereadableFile file(path);
    list.load(file);
    EXPECT_EQ(entriesOf(list), (Entries { "\x93\x63\x92\x86\x82\xB3\x82\xF1", "\xFF\x80" }));
}

TEST_F(StringListFile, ReadsWholeFileAcrossNul)
{
    const std::string bytes = std::string("a\0b", 3) + std::string(100000, 'x');
    EXPECT_EQ(readOnce(folder.write("big.dat", bytes)), bytes);
    EXPECT_EQ(readOnce(folder.write("empty.dat", "")), "");
}

// A file holding more than the size it reported when opened is read to its end all the same, as
// one that grew after it was opened would be: those under /proc report no size at all.
TEST(RereadableFile, ReadsPastTheReportedSize)
{
    const std::filesystem::path environment = "/proc/self/environ";
    ASSERT_EQ(std::filesystem::file_size(environment), 0U);
    std::ifstream stream(environment, std::ios::binary);
    const std::string expected { std::istreambuf_iterator<char>(stream), {} };
    ASSERT_GT(expected.size(), 2U);
    EXPECT_EQ(readOnce(environment), expected);
}

// Each reading gives the entries the file holds then: changed at the same size, grown, as before,
// and kept as they were when the file cannot be read.
TEST_F(StringListFile, EachLoadGivesTheEntriesOfThatReading)
{
    const auto path = folder.write("who.dat", "ab\r\ncd\r\n");
    RereadableFile file(path);
    StringList list;
    const std::pair<std::string, Entries> readings[] = {
        { "ab\r\ncd\r\n", { "ab", "cd" } },
        { "ab\r\ncx\r\n", { "ab", "cx" } },
        { "a\r\nbcx\r\n", { "a", "bcx" } },
        { std::string(5000, 'y') + "\r\nz", { std::string(5000, 'y'), "z" } },
        { std::string(5000, 'y') + "\r\nz", { std::string(5000, 'y'), "z" } },
        { "", {} },
    };
    for (const auto& [bytes, entries] : readings) {
        folder.write("who.dat", bytes);
        list.load(file);
        EXPECT_EQ(entriesOf(list), entries) << bytes.substr(0, 20);
    }
    folder.write("who.dat", "ab\r\n");
    list.load(file);
    std::filesystem::remove(path);
    EXPECT_THROW(list.load(file), FileOpenError);
    EXPECT_EQ(entriesOf(list), Entries { "ab" });
}

TEST_F(StringListFile, UnreadablePathThrowsFileOpenError)
{
    const auto missing = folder.path() / "missing.dat";
    const auto directory = folder.path() / "folder.dat";
    const auto fifo = folder.path() / "fifo.dat";
    std::filesystem::create_directory(directory);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    for (const auto& path : { missing, directory, fifo }) {
        SCOPED_TRACE(path.string());
        const std::string expected = "ファイル " + path.string() + " は開けません";
        try {
            StringList list;
            RereadableFile file(path);
            list.load(file);
            ADD_FAILURE() << "no exception";
        } catch (const FileOpenError& e) {
            EXPECT_EQ(e.what(), expected);
        }
        EXPECT_THROW(readOnce(path), FileOpenError);
    }
}

// Waits until the thread is blocked in the system call that opens a file.
bool waitUntilInOpen(const std::atomic<pid_t>& thread)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (thread != 0) {
            std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
            long number = -1;
            if (call >> number && number == SYS_openat)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Opening a FIFO for reading would release a writer waiting on it: it is turned away unopened.
TEST_F(StringListFile, FifoWithAWaitingWriterIsNotOpened)
{
    const auto fifo = folder.path() / "fifo.dat";
    const auto link = folder.path() / "link.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, link);
    std::atomic<bool> released = false;
    std::atomic<pid_t> writerThread = 0;
    std::thread writer([&fifo, &released, &writerThread] {
        writerThread = ::gettid();
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        released = true;
        if (fd >= 0)
            ::close(fd);
    });
    ASSERT_TRUE(waitUntilInOpen(writerThread)) << "the writer did not reach its open";

    EXPECT_THROW(readOnce(fifo), FileOpenError);
    EXPECT_THROW(readOnce(link), FileOpenError);
    // A released writer would return from its open at once; half a second is plenty to see it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(released) << "the FIFO was opened";

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(reader);
}

TEST(StringList, LoadErrorNamesThePathAsGiven)
{
    try {
        StringList list;
        RereadableFile file("data/../nowhere.dat");
        list.load(file);
        ADD_FAILURE() << "no exception";
    } catch (const FileOpenError& e) {
        EXPECT_STREQ(e.what(), "ファイル data/../nowhere.dat は開けません");
    }
}

} // namespace
