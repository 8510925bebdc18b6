/*
 * Composes sentences from three list files in a temporary folder and checks their bytes, the
 * spread of the draws and the errors for lists that are missing or empty. Each test writes the
 * lists first and then calls compose, which builds a new composer on that folder. The random
 * generator lives as long as the test, so repeated calls go on through its sequence instead of
 * repeating one draw.
 */
#include "Errors.h"
#include "RandomGenerator.h"
#include "SentenceComposer.h"
#include "SjisCodec.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace nuruka;

namespace {

// The particles in Shift_JIS.
const std::string ga = "\x82\xAA";
const std::string to = "\x82\xC6";
const std::string de = "\x82\xC5";

class Composer : public testing::Test
{
protected:
    // The fixed seed makes each run draw the same sequence. The fixture is made anew for each
    // test, so no test depends on the draws of another.
    void SetUp() override { random.seed(1); }

    // Takes raw bytes, so text beyond ASCII must already be in Shift_JIS. Calling it again
    // replaces all three lists, which also brings back any that a case removed.
    void writeLists(const std::string& who, const std::string& where, const std::string& what)
    {
        folder.write("data/who.dat", who);
        folder.write("data/where.dat", where);
        folder.write("data/what.dat", what);
    }

    std::string compose() { return SentenceComposer(folder.path()).compose(random); }

    TempFolder folder;
    RandomGenerator random;
};

TEST_F(Composer, JoinsOneEntryOfEachListWithParticles)
{
    struct Case
    {
        std::string who, where, what, sentence;
    };
    // With one entry in each list there is nothing to choose, so the sentence is certain. The
    // second case also leaves the line break off its where list, and the entry still counts.
    const Case cases[] = {
        { "A\r\n", "B\r\n", "C\r\n", "A" + ga + "A" + to + "B" + de + "C" },
        { sjis::encode(u"猫\r\n"), sjis::encode(u"屋上"), sjis::encode(u"踊った\r\n"),
            sjis::encode(u"猫が猫と屋上で踊った") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        writeLists(c.who, c.where, c.what);
        EXPECT_EQ(compose(), c.sentence);
    }
}

// The person list is drawn from twice, and a blank line is an entry like any other.
TEST_F(Composer, DrawsEachPersonOnItsOwnIncludingBlankEntries)
{
    writeLists("\r\nA\r\n", "B\r\n", "C\r\n");
    const std::string rest = "B" + de + "C";
    // Two entries, the blank one and "A", drawn twice give 2 x 2 = 4 sentences. Were one draw used
    // for both places, the two mixed ones would not appear.
    const std::set<std::string> possible {
        ga + to + rest,
        ga + "A" + to + rest,
        "A" + ga + to + rest,
        "A" + ga + "A" + to + rest,
    };
    std::set<std::string> seen;
    for (int draw = 0; draw < 200; ++draw) {
        const std::string sentence = compose();
        EXPECT_TRUE(possible.contains(sentence)) << testing::PrintToString(sentence);
        seen.insert(sentence);
    }
    // Equality also demands that all four turned up, which the check inside the loop cannot tell.
    EXPECT_EQ(seen, possible);
}

// Lists are longer than 256 entries in practice, so every index must be reachable.
TEST_F(Composer, EveryEntryOfALongListCanBeDrawn)
{
    std::string what;
    for (int i = 1; i <= 300; ++i)
        what += "w" + std::to_string(i) + "\r\n";
    writeLists("A\r\n", "B\r\n", what);
    const std::string prefix = "A" + ga + "A" + to + "B" + de;

    std::set<std::string> seen;
    // Ends as soon as all 300 entries were seen, after about 1,900 draws on average if they are
    // even. The limit keeps the loop finite when an entry cannot be reached.
    for (int draw = 0; draw < 20000 && seen.size() < 300; ++draw) {
        const std::string sentence = compose();
        // Must hold before the substr below, which would throw for a sentence shorter than the
        // prefix.
        ASSERT_EQ(sentence.substr(0, prefix.size()), prefix);
        seen.insert(sentence.substr(prefix.size()));
    }
    EXPECT_TRUE(seen.contains("w300"));
    EXPECT_EQ(seen.size(), 300u);
}

// Each slot reads its list when it is drawn, so the user's edits show at once.
TEST_F(Composer, ReadsTheListsAfreshEachTime)
{
    writeLists("A\r\n", "B\r\n", "C\r\n");
    // The what entry ends the sentence and is one byte here, so the last byte identifies it.
    ASSERT_EQ(compose().back(), 'C');
    folder.write("data/what.dat", "D\r\n");
    EXPECT_EQ(compose().back(), 'D');
}

// The slots read their lists in sentence order, so the first list that cannot be read is named.
TEST_F(Composer, MissingListThrowsFileOpenErrorWithItsFullPath)
{
    struct Case
    {
        std::set<std::string> missing;
        std::string named;
    };
    const Case cases[] = {
        { { "who.dat" }, "who.dat" },
        { { "where.dat" }, "where.dat" },
        { { "what.dat" }, "what.dat" },
        { { "where.dat", "what.dat" }, "where.dat" },
        { { "who.dat", "where.dat", "what.dat" }, "who.dat" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Restores the lists that the case before removed.
        writeLists("A\r\n", "B\r\n", "C\r\n");
        for (const std::string& name : c.missing)
            std::filesystem::remove(folder.path() / "data" / name);
        const std::string expected
            = "ファイル " + (folder.path() / "data" / c.named).string() + " は開けません";
        try {
            compose();
            // Reached only when compose returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const FileOpenError& e) {
            // One side is a std::string, so the characters are compared, not the pointers.
            EXPECT_EQ(e.what(), expected);
        }
    }
}

TEST_F(Composer, EmptyListThrowsListIndexError)
{
    // The length is given because the string would otherwise end at its leading NUL and be empty,
    // the same as the cases before it. A list that starts with NUL must fail as an empty one does,
    // despite the bytes after it.
    const std::string nulFirst("\0C\r\n", 4);
    const std::pair<std::string, std::string> cases[] = {
        { "who.dat", "" },
        { "where.dat", "" },
        { "what.dat", "" },
        { "what.dat", nulFirst },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeLists("A\r\n", "B\r\n", "C\r\n");
        folder.write("data/" + name, bytes);
        try {
            compose();
            ADD_FAILURE() << "no exception";
        } catch (const ListIndexError& e) {
            // The number in brackets is the index asked for: with no entries, even 0 is out of
            // range.
            EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えています (0)");
        }
    }
}

} // namespace
