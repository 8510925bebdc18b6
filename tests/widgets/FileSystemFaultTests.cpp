#include "DiskFillers.h"
#include "DocumentFixture.h"
#include "FileSizeLimit.h"
#include "SmallDisk.h"

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat status
    { };
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

// Denies writing to a file or folder for as long as it lives. Root writes whatever the permission
// bits say, so there the immutable attribute stands in where the file system has it.
class WriteDenied
{
public:
    explicit WriteDenied(const QString& path)
        : m_path(QFile::encodeName(path).toStdString())
    {
        struct stat status
        { };
        if (::stat(m_path.c_str(), &status) != 0)
            return;
        m_mode = status.st_mode & 07777;
        ::chmod(m_path.c_str(), *m_mode & ~0222);
        if (denied())
            return;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~WriteDenied()
    {
        if (m_immutable) {
            const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        if (m_mode)
            ::chmod(m_path.c_str(), *m_mode);
    }
    WriteDenied(const WriteDenied&) = delete;
    WriteDenied& operator=(const WriteDenied&) = delete;

    bool denied() const { return ::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0; }

private:
    std::string m_path;
    std::optional<mode_t> m_mode;
    bool m_immutable = false;
};

// A save that fails leaves the old file whole, no stray file beside it, and the document edited
// under its old name, after telling the user exactly why.
class SaveFailures : public Documents
{
protected:
    void SetUp() override
    {
        Documents::SetUp();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("doc"))));
        writeFile(file(), oldBytes);
        openFile(file());
        edit(QStringLiteral("新しい\n内容"));
    }

    // The document's folder holds what it held before: no temporary file is left behind.
    void expectNothingChanged(const QStringList& folderBefore)
    {
        EXPECT_EQ(contentOf(file()), oldBytes);
        EXPECT_EQ(entries(QStringLiteral("doc")), folderBefore);
        expectStillEdited(QStringLiteral("新しい\n内容"), file());
    }

    QString file() const { return path(QStringLiteral("doc/old.txt")); }

    const std::string oldBytes = sjis("古い\r\n内容\r\n");
};

TEST_F(SaveFailures, ReadOnlyFile)
{
    const QStringList before = entries(QStringLiteral("doc"));
    WriteDenied readOnly(file());
    if (!readOnly.denied())
        GTEST_SKIP() << "running as root on a file system without the immutable attribute";
    save({ errorBox(cannotCreate(file())) });
    saveAs({ chooseFile(file()), overwriteQuestion(file(), yes), errorBox(cannotCreate(file())) });
    expectNothingChanged(before);
}

// A folder that takes no new file still lets its files be written: in place, the same file, as
// opening it to create or truncate it would. Only a new file cannot be made there.
TEST_F(SaveFailures, ReadOnlyFolder)
{
    const QStringList before = entries(QStringLiteral("doc"));
    const QString fresh = path(QStringLiteral("doc/fresh.txt"));
    const ino_t inode = inodeOf(file());
    WriteDenied readOnly(path(QStringLiteral("doc")));
    if (!readOnly.denied())
        GTEST_SKIP() << "running as root on a file system without the immutable attribute";
    saveAs({ chooseFile(fresh), errorBox(cannotCreate(fresh)) });
    expectNothingChanged(before);

    save();
    EXPECT_EQ(contentOf(file()), sjis("新しい\r\n内容"));
    EXPECT_EQ(inodeOf(file()), inode);
    EXPECT_EQ(entries(QStringLiteral("doc")), before);
    EXPECT_FALSE(form->Memo1->modified());
}

TEST_F(SaveFailures, FolderThatDoesNotExist)
{
    const QStringList before = entries(QStringLiteral("doc"));
    const QString missing = path(QStringLiteral("missing/memo"));
    saveAs({ chooseFile(missing), errorBox(cannotCreate(missing + QStringLiteral(".txt"))) });
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
    expectNothingChanged(before);
}

// "memo" becomes "memo.txt", which is a folder: no overwrite question, and the folder stays.
TEST_F(SaveFailures, PathThatIsAFolder)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("doc/memo.txt"))));
    const QStringList before = entries(QStringLiteral("doc"));
    saveAs({ chooseFile(path(QStringLiteral("doc/memo"))),
        errorBox(cannotCreate(path(QStringLiteral("doc/memo.txt")))) });
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("doc/memo.txt"))).isDir());
    EXPECT_EQ(entries(QStringLiteral("doc/memo.txt")), QStringList());
    expectNothingChanged(before);
}

// A write past the file size limit fails like one on a full disk. A text larger than the file's
// write buffer fails while it is written; a smaller one waits in the buffer and fails only when
// the buffer is written out, which must happen before the file is allowed to replace the old one.
TEST_F(SaveFailures, WriteThatFailsHalfWay)
{
    const int limit = 4096;
    for (const int length : { 100000, 8000 }) {
        SCOPED_TRACE(length);
        const QStringList before = entries(QStringLiteral("doc"));
        const QString edited = QStringLiteral("新しい\n内容") + QString(length, u'x');
        edit(edited);
        {
            FileSizeLimit lowered(limit);
            save({ errorBox(QStringLiteral("ストリームへの書き込みエラー.")) });
        }
        EXPECT_EQ(contentOf(file()), oldBytes);
        EXPECT_EQ(entries(QStringLiteral("doc")), before);
        expectStillEdited(edited, file());
    }
}

// What the save dialog chose changes while the overwrite question is open, so Yes meets what is
// there by then. A vanished file is simply written anew; a vanished folder, or a folder in the
// file's place, is reported and leaves the document as it was.
TEST_F(Documents, ChosenFileChangesWhileTheOverwriteQuestionIsOpen)
{
    struct Case
    {
        const char* name;
        void (*change)(const QString& target);
        bool written;
    };
    const Case cases[] = {
        { "file-deleted", [](const QString& target) { QFile::remove(target); }, true },
        { "folder-deleted",
            [](const QString& target) { QDir(QFileInfo(target).path()).removeRecursively(); },
            false },
        { "folder-in-its-place",
            [](const QString& target) {
                QFile::remove(target);
                QDir().mkdir(target);
            },
            false },
    };
    const QString current = path(QStringLiteral("current.txt"));
    const std::string currentBytes = "current\r\n";
    const QString edited = QStringLiteral("新しい\n内容");
    const std::string editedBytes = sjis("新しい\r\n内容");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(current, currentBytes);
        form->Memo1->setModified(false);
        openFile(current);
        edit(edited);
        const QString caseFolder = QString::fromLatin1(c.name);
        const QString target = path(caseFolder + QStringLiteral("/target.txt"));
        ASSERT_TRUE(QDir().mkpath(path(caseFolder)));
        writeFile(target, "old");

        Steps steps { chooseFile(target), [&](QWidget* window) {
                         c.change(target);
                         overwriteQuestion(target, yes)(window);
                     } };
        if (!c.written)
            steps.push_back(errorBox(cannotCreate(target)));
        saveAs(steps);

        EXPECT_EQ(contentOf(current), currentBytes);
        if (c.written) {
            EXPECT_EQ(contentOf(target), editedBytes);
            EXPECT_FALSE(form->Memo1->modified());
            EXPECT_EQ(name(), target.toStdString());
            EXPECT_EQ(caption(), captionOf(target));
            continue;
        }
        expectStillEdited(edited, current);
        EXPECT_FALSE(QFileInfo(target).isFile());
        if (QFileInfo(target).isDir())
            EXPECT_EQ(entries(caseFolder + QStringLiteral("/target.txt")), QStringList());
        else
            EXPECT_FALSE(QFileInfo::exists(path(caseFolder)));

        save();
        EXPECT_EQ(contentOf(current), editedBytes);
        EXPECT_FALSE(form->Memo1->modified());
    }
}

// Saving on a full disk leaves the old file whole and the document edited after telling why, and
// works once there is room again. Without a free block the new bytes cannot be written, whether
// into a new copy of the file or, for a file with a second link, into the file itself, where the
// room is claimed before the first byte. Without a free inode the file is written in place, and
// only a new file cannot be created.
TEST_F(Documents, SaveOnAFullDisk)
{
    struct Case
    {
        const char* name;
        const char* options;
        std::vector<std::filesystem::path> (*fill)(const std::filesystem::path& folder);
        bool hardLinked;
        bool noNewFile;
    };
    const Case cases[] = {
        { "no-free-block", "size=64k", fillBlocks, false, false },
        { "no-free-block-linked", "size=64k", fillBlocks, true, false },
        { "no-free-inode", "size=1m,nr_inodes=8", fillInodes, false, true },
    };
    const std::string oldBytes = sjis("古い\r\n内容\r\n");
    const QString edited = QStringLiteral("新しい\n内容") + QString(20000, u'x');
    const std::string editedBytes = sjis("新しい\r\n内容") + std::string(20000, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = QString::fromLatin1(c.name);
        SmallDisk disk(QFile::encodeName(path(caseFolder)).toStdString(), c.options);
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a small tmpfs needs root: " << disk.error();
        const QString file = path(caseFolder + QStringLiteral("/old.txt"));
        const QString link = path(caseFolder + QStringLiteral("/link.txt"));
        writeFile(file, oldBytes);
        if (c.hardLinked) {
            ASSERT_EQ(
                ::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()),
                0);
        }
        form->Memo1->setModified(false);
        openFile(file);
        const std::vector<std::filesystem::path> fillers
            = c.fill(QFile::encodeName(path(caseFolder)).toStdString());
        ASSERT_FALSE(fillers.empty());
        const QStringList before = entries(caseFolder);
        edit(edited);

        if (c.noNewFile) {
            const QString fresh = path(caseFolder + QStringLiteral("/fresh.txt"));
            saveAs({ chooseFile(fresh), errorBox(cannotCreate(fresh)) });
            expectStillEdited(edited, file);
            edit(QStringLiteral("新しい\n内容"));
            save();
            EXPECT_EQ(contentOf(file), sjis("新しい\r\n内容"));
            EXPECT_EQ(entries(caseFolder), before);
            EXPECT_FALSE(form->Memo1->modified());
            continue;
        }
        save({ errorBox(QStringLiteral("ストリームへの書き込みエラー.")) });
        EXPECT_EQ(contentOf(file), oldBytes);
        if (c.hardLinked) {
            EXPECT_EQ(contentOf(link), oldBytes);
        }
        EXPECT_EQ(entries(caseFolder), before);
        expectStillEdited(edited, file);

        for (const std::filesystem::path& filler : fillers)
            std::filesystem::remove(filler);
        save();
        EXPECT_EQ(contentOf(file), editedBytes);
        if (c.hardLinked) {
            EXPECT_EQ(contentOf(link), editedBytes);
        }
        EXPECT_FALSE(form->Memo1->modified());
    }
}

} // namespace
