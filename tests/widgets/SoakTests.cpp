#include "ExpectedBytes.h"
#include "FormFixture.h"
#include "KeystrokeMix.h"
#include "RereadableFile.h"
#include "StringList.h"

#include <QFile>
#include <malloc.h>
#include <set>

namespace {

// Heap memory in use, which unlike the resident size is not blurred by what the allocator keeps.
// Large blocks, such as the text itself, are mapped on their own and counted apart.
long long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

std::set<QString> shippedList(const char* name)
{
    nuruka::StringList list;
    nuruka::RereadableFile file(std::string(NURUKA_SHIPPED_DATA) + "/" + name);
    list.load(file);
    std::set<QString> entries;
    for (std::size_t i = 0; i < list.count(); ++i)
        entries.insert(
            QString::fromStdString(expected::utf8Of(list.at(static_cast<long long>(i)))));
    return entries;
}

class Soak : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        for (const char* name : { "who.dat", "where.dat", "what.dat" }) {
            QFile shipped(
                QString::fromUtf8(NURUKA_SHIPPED_DATA) + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            writeWordListBytes(name, shipped.readAll().toStdString());
        }
    }
};

// Whether the line is person が person と place で action, each taken whole from its list.
bool isSentence(const QString& line, const std::set<QString>& who, const std::set<QString>& where,
    const std::set<QString>& what)
{
    for (const QString& first : who) {
        if (!line.startsWith(first + u'が'))
            continue;
        const QString rest = line.mid(first.size() + 1);
        for (const QString& second : who) {
            if (!rest.startsWith(second + u'と'))
                continue;
            const QString tail = rest.mid(second.size() + 1);
            for (const QString& place : where) {
                if (tail.startsWith(place + u'で') && what.count(tail.mid(place.size() + 1)))
                    return true;
            }
        }
    }
    return false;
}

TEST_F(Soak, TwoHundredThousandKeystrokesAppendAsManyWellFormedSentences)
{
    constexpr int keystrokes = 200'000;
    form->Memo1->replaceText(QStringLiteral("既にある行\n"));
    const long long before = heapInUse();
    KeystrokeMix mix(20261215);
    for (int i = 0; i < keystrokes; ++i)
        mix.typeOne(*form->Memo1);
    const long long grown = heapInUse() - before;

    const std::set<QString> who = shippedList("who.dat");
    const std::set<QString> where = shippedList("where.dat");
    const std::set<QString> what = shippedList("what.dat");
    ASSERT_EQ(form->Memo1->blockCount(), 1 + keystrokes + 1); // the old line, the new ones, the end
    const QStringList lines = text().split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("既にある行"));
    EXPECT_EQ(lines.last(), QString());
    long long textBytes = 0;
    int malformed = 0;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        textBytes += (lines[i].size() + 1) * 2;
        if (!isSentence(lines[i], who, where, what) && ++malformed <= 5)
            ADD_FAILURE() << "not a sentence: " << lines[i].toStdString();
    }
    EXPECT_EQ(malformed, 0);
    EXPECT_FALSE(form->Memo1->canUndo()) << "appended sentences must leave no undo history";
    // The text's buffer and its index of line starts (8 bytes a line) each grow by doubling, so
    // either may hold up to twice what it uses; measured here: 16.8 MB for 8.6 MB of text.
    // Anything else that grew with the sentences, even 20 bytes a line, passes this bound.
    EXPECT_LT(grown, 2 * textBytes + 2 * 8LL * keystrokes + 64 * 1024)
        << "grew " << grown << " bytes for " << textBytes << " bytes of text";
}

} // namespace
