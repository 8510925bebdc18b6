#include "Descriptor.h"
#include "Errors.h"
#include "RereadableFile.h"
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nuruka;

namespace {

// Reads the file into the room of the reading before, as the composer does for each list.
class Reader
{
public:
    explicit Reader(const std::filesystem::path& path)
        : m_file(path)
    { }

    const std::string& read()
    {
        m_file.read(m_bytes);
        return m_bytes;
    }

private:
    RereadableFile m_file;
    std::string m_bytes;
};

// One reader, as the composer keeps one for each list, reads the file again after each change,
// shorter and longer than before.
TEST(RereadableFile, EachReadingFindsTheFileAsItIsThen)
{
    TempFolder folder;
    const std::filesystem::path path = folder.write("list.dat", "first\r\n");
    Reader file(path);
    ASSERT_EQ(file.read(), "first\r\n");

    struct Change
    {
        const char* what;
        std::function<void()> make;
        std::optional<std::string> read; // None where reading throws FileOpenError.
    };
    const Change changes[] = {
        { "grown in place", [&] { std::ofstream(path, std::ios::app) << "second\r\n"; },
            "first\r\nsecond\r\n" },
        { "cut in place", [&] { folder.write("list.dat", "x"); }, "x" },
        { "another file renamed over it",
            [&] { std::filesystem::rename(folder.write("new.dat", "renamed\r\n"), path); },
            "renamed\r\n" },
        { "removed", [&] { std::filesystem::remove(path); }, std::nullopt },
        { "written anew", [&] { folder.write("list.dat", "anew\r\n"); }, "anew\r\n" },
        { "a FIFO in its place",
            [&] {
                std::filesystem::remove(path);
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            },
            std::nullopt },
        { "a file again",
            [&] {
                std::filesystem::remove(path);
                folder.write("list.dat", "again\r\n");
            },
            "again\r\n" },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        if (change.read)
            EXPECT_EQ(file.read(), *change.read);
        else
            EXPECT_THROW(file.read(), FileOpenError);
    }
}

// Writes through a shared mapping stamp the file's status only when they make a clean page dirty,
// so all but the first leave its status as the reader saw it: each reading must still take the
// bytes afresh.
TEST(RereadableFile, ReadsWritesThatLeaveTheStatusAsItWas)
{
    TempFolder folder;
    const std::filesystem::path path = folder.write("list.dat", "A00\r\n");
    const Descriptor writer(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(writer.valid());
    constexpr std::size_t size = 5;
    void* const mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, writer.get(), 0);
    ASSERT_NE(mapped, MAP_FAILED);
    Reader file(path);
    for (int i = 0; i < 20; ++i) {
        char bytes[size + 1];
        std::snprintf(bytes, sizeof bytes, "A%02d\r\n", i);
        std::memcpy(mapped, bytes, size);
        ASSERT_EQ(file.read(), std::string(bytes, size));
    }
    ::munmap(mapped, size);
}

// Taking the right to read from the program's user turns the next reading away, as a fresh open
// would. Run as another user when run as root, for whom no mode forbids reading.
TEST(RereadableFile, FileMadeUnreadableIsReadNoMore)
{
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::filesystem::path path = folder.write("list.dat", "words\r\n");
    const bool root = ::geteuid() == 0;
    constexpr uid_t user = 4242;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), user, user), 0);
    }

    const pid_t child = ::fork();
    if (child == 0) {
        if (root
            && (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0
                || ::setresuid(user, user, user) != 0))
            std::_Exit(3);
        Reader file(path);
        if (file.read() != "words\r\n")
            std::_Exit(4);
        if (::chmod(path.c_str(), 0) != 0)
            std::_Exit(5);
        try {
            file.read();
            std::_Exit(6);
        } catch (const FileOpenError&) { }
        if (::chmod(path.c_str(), 0644) != 0 || file.read() != "words\r\n")
            std::_Exit(7);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: rights not dropped, 4: not read, 5: mode not taken, "
                                         "6: read without the right, 7: not read once allowed";
}

} // namespace
