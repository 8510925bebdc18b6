#include "ContentInPieces.h"
#include "Errors.h"
#include "FileContent.h"
#include "FileSizeLimit.h"
#include "FileWriting.h"
#include "FolderEntries.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace nuruka;
namespace fs = std::filesystem;

// A large text reaches the file a piece at a time: the pieces must make up the whole file, and a
// write that fails after some of them must leave a whole version, as a single piece does.
namespace {

// The ways a file is written: created, replaced by a complete copy, or written in place (a file
// with a second link).
struct Way
{
    const char* name;
    bool exists;
    bool hardLinked;
};

const Way ways[] = {
    { "new file", false, false },
    { "replaced", true, false },
    { "in place", true, true },
};

// Over old bytes both longer and shorter than the new ones, which must be cut where they end.
TEST(FileWriting, ContentInPiecesIsWrittenWhole)
{
    std::string newBytes;
    for (int i = 0; newBytes.size() < 200000; ++i)
        newBytes += std::to_string(i) + "\r\n";
    for (const Way& way : ways) {
        for (const std::size_t oldSize : { std::size_t(10), std::size_t(300000) }) {
            SCOPED_TRACE(std::string(way.name) + ", old bytes: " + std::to_string(oldSize));
            TempFolder temp;
            const fs::path file = temp.path() / "file.txt";
            if (way.exists)
                temp.write("file.txt", std::string(oldSize, 'o'));
            if (way.hardLinked)
                fs::create_hard_link(file, temp.path() / "link.txt");

            writeWholeFile(file, ContentInPieces(newBytes, 65536));

            EXPECT_TRUE(contentOf(file) == newBytes);
            if (way.hardLinked) {
                EXPECT_TRUE(contentOf(temp.path() / "link.txt") == newBytes);
            }
            EXPECT_EQ(entriesOf(temp.path()).size(), way.hardLinked ? 2u : 1u);
        }
    }
}

// Announces less than it holds, so that the room claimed for it is granted and the write fails
// only at a later piece, as a failing device fails it.
class LongerThanAnnounced : public ContentInPieces
{
public:
    using ContentInPieces::ContentInPieces;
    std::size_t size() const override { return 1000; }
};

// A new file is removed again and a replaced one stays as it was; one written in place, touched
// by then, has its old bytes whole in the backup left beside it.
TEST(FileWriting, WriteFailingAtALaterPieceLeavesAWholeVersion)
{
    const std::string oldBytes(50000, 'o');
    const std::string newBytes(300000, 'n');
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TempFolder temp;
        const fs::path file = temp.path() / "file.txt";
        if (way.exists)
            temp.write("file.txt", oldBytes);
        if (way.hardLinked)
            fs::create_hard_link(file, temp.path() / "link.txt");
        const auto entriesBefore = entriesOf(temp.path());

        {
            const FileSizeLimit limit(200000);
            EXPECT_THROW(
                writeWholeFile(file, LongerThanAnnounced(newBytes, 65536)), StreamWriteError);
        }

        std::vector<std::string> added;
        std::ranges::set_difference(
            entriesOf(temp.path()), entriesBefore, std::back_inserter(added));
        if (!way.hardLinked) {
            EXPECT_EQ(contentOf(file), way.exists ? std::optional(oldBytes) : std::nullopt);
            EXPECT_TRUE(added.empty());
            continue;
        }
        ASSERT_EQ(added.size(), 1u) << "no backup is kept";
        EXPECT_TRUE(contentOf(temp.path() / added[0]) == oldBytes) << added[0];
    }
}

} // namespace
