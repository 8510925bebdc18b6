#include "FormFixture.h"
#include "TerminationSignals.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// When set, the next flush of a file to the disk, which only a save makes, is where two
// termination signals arrive: the moment half-way through writing the file.
bool signalsAtNextFlush = false;

} // namespace

// Stands in for the C library's fsync in this test program, the save's included.
extern "C" int fsync(int fd)
{
    if (signalsAtNextFlush) {
        signalsAtNextFlush = false;
        ::raise(SIGTERM);
        ::raise(SIGTERM);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

class SaveSignals : public FormFixture
{ };

// The signals wait for the save: it finishes, and the window then closes as the first signal
// asked, without a question since the text is saved. Had the second signal ended the program, this
// test would not finish.
TEST_F(SaveSignals, TwoTerminationSignalsDuringASaveCloseTheWindowAfterIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("a.txt"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    form->SaveDialog1->FileName = file;
    form->Memo1->replaceText(QStringLiteral("new"));
    form->Memo1->setModified(true);
    const TerminationSignals closingSignals(*form);

    signalsAtNextFlush = true;
    form->Save1->trigger();
    EXPECT_FALSE(signalsAtNextFlush) << "the save made no flush";
    ASSERT_TRUE(QFile::exists(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("new"));
    EXPECT_FALSE(form->Memo1->modified());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }))
        << "the window was not closed after the save";
}

} // namespace
