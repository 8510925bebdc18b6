#include "FileWriting.h"
#include "SystemCallFaults.h"
#include "TempFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace nuruka;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> contentOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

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
bool saveKilledAt(int call, const fs::path& file, const std::string& bytes)
{
    const pid_t child = ::fork();
    if (child == 0) {
        faults::killAtCall(call);
        try {
            writeWholeFile(file, bytes);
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

// A save killed at any moment leaves a whole version: the file holds its old or its new bytes, and
// no copy of part of them is left anywhere. The save is killed at each of its calls that change a
// file in turn, until one runs to its end.
struct KillCase
{
    const char* name;
    bool hardLinked;
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class KilledSave : public testing::TestWithParam<KillCase>
{ };

TEST_P(KilledSave, LeavesAWholeVersion)
{
    const KillCase& c = GetParam();
    const std::string oldBytes(64 << 10, 'o');
    const std::string newBytes(96 << 10, 'n');
    for (int call = 1;; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        TempFolder temp;
        const fs::path file = temp.write("doc/file.txt", oldBytes);
        if (c.hardLinked)
            fs::create_hard_link(file, temp.path() / "doc/link.txt");
        const std::vector<fs::path> before = filesIn(temp.path());

        const bool finished = saveKilledAt(call, file, newBytes);

        const std::optional<std::string> content = contentOf(file);
        EXPECT_TRUE(content == oldBytes || content == newBytes)
            << "the file holds part of a version";
        if (c.hardLinked) {
            EXPECT_TRUE(contentOf(temp.path() / "doc/link.txt") == content);
        }
        for (const fs::path& left : filesIn(temp.path())) {
            if (std::find(before.begin(), before.end(), left) == before.end()) {
                EXPECT_TRUE(!finished && contentOf(left) == newBytes)
                    << left << " is left beside the file";
            }
        }
        if (finished) {
            EXPECT_GT(call, 3) << "the save's calls are not counted";
            EXPECT_TRUE(content == newBytes);
            EXPECT_EQ(filesIn(temp.path()), before);
            break;
        }
        if (testing::Test::HasFailure())
            break;
    }
}

const KillCase killCases[] = {
    { "replaced", false },
};

INSTANTIATE_TEST_SUITE_P(Cases, KilledSave, testing::ValuesIn(killCases),
    [](const testing::TestParamInfo<KillCase>& info) { return info.param.name; });

} // namespace
