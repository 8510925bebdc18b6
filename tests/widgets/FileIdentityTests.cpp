#include "DocumentFixture.h"
#include "ExtendedAttributes.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Saving through a symbolic link writes the file it points to and leaves the link a link.
TEST_F(Documents, SaveThroughASymbolicLink)
{
    const QString target = path(QStringLiteral("real/target.txt"));
    const QString link = path(QStringLiteral("links/link.txt"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("links"))));
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));

    openFile(link);
    EXPECT_EQ(caption(), captionOf(link));
    edit(QStringLiteral("first"));
    save();
    EXPECT_EQ(contentOf(target), "first");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);

    edit(QStringLiteral("second"));
    saveAs({ chooseFile(link), overwriteQuestion(link, yes) });
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(entries(QStringLiteral("real")), QStringList { QStringLiteral("target.txt") });
    EXPECT_EQ(entries(QStringLiteral("links")), QStringList { QStringLiteral("link.txt") });
    EXPECT_EQ(caption(), captionOf(link));
}

// Saving through the window keeps what the file was: another user's file with the set-group-id
// bit, an access control list (version 2; owner rw, user 4545 rw, group r, mask rw, others none)
// and an extended attribute keeps them all; a file with a second name stays one file under both.
TEST_F(Documents, SavingKeepsTheFileWhatItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user";
    const std::string accessList = expected::bytesOf({ 2, 0, 0, 0, 1, 0, 6, 0, 0xFF, 0xFF, 0xFF,
        0xFF, 2, 0, 6, 0, 0xC1, 0x11, 0, 0, 4, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 6, 0, 0xFF,
        0xFF, 0xFF, 0xFF, 0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF });
    const QString file = path(QStringLiteral("kept.txt"));
    const QString link = path(QStringLiteral("second-name.txt"));
    writeFile(file, "old");
    const QByteArray name = QFile::encodeName(file);
    ASSERT_EQ(::chown(name.constData(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(name.constData(), 02660), 0);
    if (::setxattr(name.constData(), "user.note", "memo", 4, 0) != 0
        || ::setxattr(
               name.constData(), "system.posix_acl_access", accessList.data(), accessList.size(), 0)
            != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);

    for (const bool linked : { false, true }) {
        SCOPED_TRACE(linked ? "with a second name" : "one name");
        if (linked) {
            ASSERT_EQ(::link(name.constData(), QFile::encodeName(link).constData()), 0);
        }
        struct stat before
        { };
        ::stat(name.constData(), &before);
        const auto attributesBefore = attributesOf(name.constData());
        openFile(file);
        edit(QStringLiteral("新しい"));
        save();
        struct stat after
        { };
        ::stat(name.constData(), &after);
        EXPECT_EQ(contentOf(file), sjis("新しい"));
        EXPECT_EQ(after.st_uid, 4242u);
        EXPECT_EQ(after.st_gid, 4343u);
        EXPECT_EQ(after.st_mode & 07777, 02660u);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(attributesOf(name.constData()), attributesBefore);
        EXPECT_EQ(attributesBefore.at("system.posix_acl_access"), accessList);
        if (linked) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(contentOf(link), sjis("新しい"));
        }
    }
}

// Save As onto anything that is not a folder asks first; Yes on what is no regular file reports a
// file that cannot be created and leaves it as it was, without waiting for a FIFO's reader. A path
// longer than the system takes is reported the same way.
TEST_F(Documents, SaveAsOntoWhatIsNoRegularFile)
{
    const QString fifo = path(QStringLiteral("fifo.txt"));
    const QString socketPath = path(QStringLiteral("socket.txt"));
    const QString device = path(QStringLiteral("device.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(
        address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(socketFd);
    const bool withDevice
        = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string deviceError = withDevice ? std::string() : std::strerror(errno);

    edit(QStringLiteral("新"));
    QStringList places { fifo, socketPath };
    if (withDevice)
        places << device;
    for (const QString& place : places) {
        SCOPED_TRACE(place.toStdString());
        const QFileInfo before(place);
        saveAs({ chooseFile(place), overwriteQuestion(place, no) });
        saveAs({ chooseFile(place), overwriteQuestion(place, yes), errorBox(cannotCreate(place)) });
        expectStillEdited(QStringLiteral("新"), untitled);
        const QFileInfo after(place);
        EXPECT_EQ(after.isFile(), false);
        EXPECT_EQ(after.exists(), true);
        struct stat status
        { };
        ::stat(QFile::encodeName(place).constData(), &status);
        EXPECT_FALSE(S_ISREG(status.st_mode));
    }

    // The dialog itself refuses a name longer than a folder takes, but not a path longer than the
    // system takes.
    const QString tooLong = path(QStringLiteral("d/").repeated(2100) + QStringLiteral("memo.txt"));
    saveAs({ chooseFile(tooLong), errorBox(cannotCreate(tooLong)) });
    expectStillEdited(QStringLiteral("新"), untitled);
    if (!withDevice)
        GTEST_SKIP() << "a device node cannot be made here: " << deviceError;
}

} // namespace
