#include "ContentInPieces.h"
#include "FileContent.h"
#include "FileWriting.h"
#include "StateFolder.h"
#include "SystemCallFaults.h"
#include "TempFolder.h"
#include "TestDisks.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace nuruka;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Saves in a child process killed at the given call; true when the save ran to its end instead.
bool saveKilledAt(int call, const fs::path& file, const ContentSource& content)
{
    const pid_t child = ::fork();
    if (child == 0) {
        faults::killAtCall(call);
        try {
            writeWholeFile(file, content);
        } catch (...) {
            std::_Exit(2);
        }
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed: " << status;
    return true;
}

// Makes the folder append-only, or lets it take no more than new names. Needs root.
bool setAppendOnly(const fs::path& folder, bool appendOnly)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && (flags = appendOnly ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL,
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return set;
}

// A save killed at any moment leaves a whole version: the file holds its old or its new bytes, or
// a backup holds the old ones whole; no copy of part of them is left anywhere. The save is killed
// at each of its calls that change a file in turn, until one runs to its end.
struct KillCase
{
    const char* name;
    bool hardLinked;
    // An append-only folder takes a file's backup but would never let it go: the backup is made in
    // the state folder.
    bool appendOnlyFolder;
    // The new bytes in pieces, as a large text's are written, each write a moment to be killed at.
    int pieces;
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class KilledSave : public testing::TestWithParam<std::tuple<KillCase, FileSystem>>
{ };

TEST_P(KilledSave, LeavesAWholeVersion)
{
    const auto& [c, fileSystem] = GetParam();
    if (c.appendOnlyFolder && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder append-only";
    const std::string oldBytes(64 << 10, 'o');
    const std::string newBytes(96 << 10, 'n');
    const TempFolder disk;
    const DiskUnder mounted(fileSystem, disk.path() / "disk");
    if (mounted.error())
        GTEST_SKIP() << "no " << fileSystem.name << " here: " << *mounted.error();
    for (int call = 1;; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        const fs::path folder = disk.path() / "disk" / std::to_string(call);
        const fs::path file = folder / "file.txt";
        fs::create_directory(folder);
        std::ofstream(file, std::ios::binary) << oldBytes;
        if (c.hardLinked)
            fs::create_hard_link(file, folder / "link.txt");
        if (c.appendOnlyFolder && !setAppendOnly(folder, true))
            GTEST_SKIP() << "this file system has no append-only folders";
        const std::vector<fs::path> before = filesIn(folder);

        const bool finished
            = saveKilledAt(call, file, ContentInPieces(newBytes, newBytes.size() / c.pieces));

        if (c.appendOnlyFolder)
            setAppendOnly(folder, false);
        std::vector<fs::path> left;
        for (const fs::path& found : filesIn(folder)) {
            if (std::find(before.begin(), before.end(), found) == before.end())
                left.push_back(found);
        }
        for (const fs::path& found : filesIn(backupFolder()))
            left.push_back(found);
        const std::optional<std::string> content = contentOf(file);
        const bool backedUp = std::any_of(left.begin(), left.end(),
            [&oldBytes](const fs::path& found) { return contentOf(found) == oldBytes; });
        EXPECT_TRUE(content == oldBytes || content == newBytes || backedUp)
            << "neither the file nor a backup holds a whole version";
        if (c.hardLinked) {
            EXPECT_TRUE(contentOf(folder / "link.txt") == content);
        }
        for (const fs::path& found : left) {
            // A complete copy is named a moment before it is renamed over the file.
            const std::optional<std::string> copy = contentOf(found);
            EXPECT_TRUE(!finished && (copy == oldBytes || copy == newBytes))
                << found << " is left behind";
            fs::remove(found);
        }
        if (finished) {
            EXPECT_GT(call, 3) << "the save's calls are not counted";
            EXPECT_TRUE(content == newBytes);
            break;
        }
        if (testing::Test::HasFailure())
            break;
    }
}

const KillCase killCases[] = {
    { "replaced", false, false, 1 },
    { "in_place_backup_beside", true, false, 1 },
    { "in_place_backup_in_the_state_folder", true, true, 1 },
    { "replaced_in_pieces", false, false, 3 },
    { "in_place_in_pieces", true, false, 3 },
};

INSTANTIATE_TEST_SUITE_P(Cases, KilledSave,
    testing::Combine(testing::ValuesIn(killCases), testing::ValuesIn(fileSystems)),
    [](const testing::TestParamInfo<KilledSave::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_on_" + std::get<1>(info.param).name;
    });

} // namespace
