#include "ActingAs.h"
#include "DiskFillers.h"
#include "Errors.h"
#include "ExtendedAttributes.h"
#include "FileContent.h"
#include "FileWriting.h"
#include "FolderEntries.h"
#include "SmallDisk.h"
#include "StateFolder.h"
#include "TempFolder.h"
#include "TestDisks.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace nuruka;
namespace fs = std::filesystem;

namespace {

const std::string oldBytes = "old\r\ncontent\r\n";
const std::string newBytes = "\x90\x56\x82\xB5\x82\xA2\r\n\x93\xE0\x97\x65";

constexpr uid_t user = 4242;
constexpr gid_t userGroup = 4242;
constexpr gid_t otherGroup = 4343;

bool isRoot()
{
    return ::geteuid() == 0;
}

struct stat statusOf(const fs::path& path)
{
    struct stat status
    { };
    ::lstat(path.c_str(), &status);
    return status;
}

// A POSIX access control list in the form the system keeps as the extended attribute
// system.posix_acl_access (or _default): a version, then tag, permissions and id per entry,
// little-endian, sorted by tag and id.
std::string accessControlList(std::initializer_list<std::tuple<int, int, unsigned>> entries)
{
    std::string value;
    const auto put = [&value](unsigned number, int bytes) {
        for (int i = 0; i < bytes; ++i)
            value.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(static_cast<unsigned>(tag), 2);
        put(static_cast<unsigned>(permissions), 2);
        put(id, 4);
    }
    return value;
}

enum Tag { userObject = 1, namedUser = 2, groupObject = 4, mask = 0x10, other = 0x20 };
constexpr unsigned noId = 0xFFFFFFFF;

// The outcome a preparation reports: empty when ready, otherwise why the case cannot run here.
using Ready = std::optional<std::string>;

Ready failure(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

Ready setAttribute(const fs::path& path, const char* name, const std::string& value)
{
    if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0)
        return failure(name);
    return std::nullopt;
}

Ready setInodeFlag(const fs::path& path, int flag)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && (flags |= flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    const Ready result = set ? std::nullopt : failure("inode flags");
    if (fd >= 0)
        ::close(fd);
    return result;
}

int inodeFlagsOf(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    if (fd >= 0)
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
    if (fd >= 0)
        ::close(fd);
    return flags & (FS_FL_USER_MODIFIABLE | FS_NOCOW_FL);
}

Ready owned(const fs::path& path, uid_t owner, gid_t group, mode_t mode)
{
    if (::chown(path.c_str(), owner, group) != 0)
        return failure("chown");
    if (::chmod(path.c_str(), mode) != 0)
        return failure("chmod");
    return std::nullopt;
}

Ready hardLinked(const fs::path& folder, const fs::path& file)
{
    if (::link(file.c_str(), (folder / "other-name.txt").c_str()) != 0)
        return failure("link");
    return std::nullopt;
}

// No copy-on-write can be set only on an empty file (btrfs), so the file is emptied first and
// given its bytes again.
Ready noCopyOnWrite(const fs::path&, const fs::path& file)
{
    fs::resize_file(file, 0);
    if (const Ready notReady = setInodeFlag(file, FS_NOCOW_FL))
        return notReady;
    if ((inodeFlagsOf(file) & FS_NOCOW_FL) == 0)
        return "the flag is not kept";
    std::ofstream(file, std::ios::binary) << oldBytes;
    return std::nullopt;
}

// A file of the saving user, in a folder of theirs.
Ready usersOwn(const fs::path& folder, const fs::path& file, mode_t mode)
{
    const Ready ready = owned(folder, user, userGroup, 0755);
    return ready ? ready : owned(file, user, userGroup, mode);
}

// The file capability cap_net_raw+ep, as the system keeps it: revision 2 with the effective flag,
// then the permitted and inheritable sets, little-endian.
std::string netRawCapability()
{
    std::string value(20, '\0');
    value[0] = 1;
    value[3] = 2;
    value[5] = 1 << 5;
    return value;
}

enum class Way { Replaced, InPlace };

// Each save keeps what makes the file that file. The new bytes arrive either in a twin renamed over
// the old file (a new inode) or in the old inode itself; either way owner, group, mode, attributes
// and inode flags are as they were.
struct IdentityCase
{
    const char* name;
    // Prepares "doc/file.txt" (holding the old bytes) and its folder "doc".
    Ready (*prepare)(const fs::path& folder, const fs::path& file);
    std::optional<uid_t> savedBy;
    Way way;
};

const IdentityCase identityCases[] = {
    { "plain", [](const fs::path&, const fs::path&) -> Ready { return std::nullopt; }, std::nullopt,
        Way::Replaced },
    { "read_only_mode_saved_by_root",
        [](const fs::path&, const fs::path& file) { return owned(file, 0, 0, 0444); }, std::nullopt,
        Way::Replaced },
    { "other_owner_and_setgid",
        [](const fs::path&, const fs::path& file) { return owned(file, user, otherGroup, 02755); },
        std::nullopt, Way::Replaced },
    { "setuid_private",
        [](const fs::path&, const fs::path& file) { return owned(file, user, otherGroup, 04700); },
        std::nullopt, Way::Replaced },
    { "access_control_list",
        [](const fs::path&, const fs::path& file) {
            return setAttribute(file, "system.posix_acl_access",
                accessControlList({ { userObject, 6, noId }, { namedUser, 6, 4545 },
                    { groupObject, 4, noId }, { mask, 6, noId }, { other, 4, noId } }));
        },
        std::nullopt, Way::Replaced },
    { "default_list_of_folder_not_taken",
        [](const fs::path& folder, const fs::path&) {
            return setAttribute(folder, "system.posix_acl_default",
                accessControlList({ { userObject, 7, noId }, { namedUser, 7, 4545 },
                    { groupObject, 5, noId }, { mask, 7, noId }, { other, 5, noId } }));
        },
        std::nullopt, Way::Replaced },
    { "extended_attribute",
        [](const fs::path&, const fs::path& file) {
            return setAttribute(file, "user.note", "見て");
        },
        std::nullopt, Way::Replaced },
    { "inode_flag_nodump",
        [](const fs::path&, const fs::path& file) { return setInodeFlag(file, FS_NODUMP_FL); },
        std::nullopt, Way::Replaced },
    { "inode_flag_no_copy_on_write", noCopyOnWrite, std::nullopt, Way::Replaced },
    { "hard_link", hardLinked, std::nullopt, Way::InPlace },
    // Writing clears the set-id bits of a file written by anyone but root, and its capability
    // whoever writes it; they are set again once the bytes are written.
    { "setuid_saved_by_its_owner",
        [](const fs::path& folder, const fs::path& file) { return usersOwn(folder, file, 04755); },
        user, Way::Replaced },
    { "setgid_saved_by_its_owner",
        [](const fs::path& folder, const fs::path& file) { return usersOwn(folder, file, 02775); },
        user, Way::Replaced },
    { "setuid_and_setgid_saved_by_its_owner",
        [](const fs::path& folder, const fs::path& file) { return usersOwn(folder, file, 06750); },
        user, Way::Replaced },
    { "setuid_hard_link_saved_by_its_owner",
        [](const fs::path& folder, const fs::path& file) {
            const Ready ready = usersOwn(folder, file, 04755);
            return ready ? ready : hardLinked(folder, file);
        },
        user, Way::InPlace },
    { "setgid_in_a_folder_not_writable_saved_by_its_owner",
        [](const fs::path& folder, const fs::path& file) {
            const Ready ready = owned(folder, 0, 0, 0755);
            return ready ? ready : owned(file, user, userGroup, 02775);
        },
        user, Way::InPlace },
    { "capability_saved_by_root",
        [](const fs::path&, const fs::path& file) {
            return setAttribute(file, "security.capability", netRawCapability());
        },
        std::nullopt, Way::Replaced },
    { "capability_hard_link_saved_by_root",
        [](const fs::path& folder, const fs::path& file) {
            const Ready ready = setAttribute(file, "security.capability", netRawCapability());
            return ready ? ready : hardLinked(folder, file);
        },
        std::nullopt, Way::InPlace },
    { "owner_not_in_the_files_group",
        [](const fs::path& folder, const fs::path& file) {
            const Ready ready = owned(folder, 0, 0, 0777);
            return ready ? ready : owned(file, user, otherGroup, 0640);
        },
        user, Way::InPlace },
    { "folder_not_writable",
        [](const fs::path& folder, const fs::path& file) {
            const Ready ready = owned(folder, 0, 0, 0555);
            return ready ? ready : owned(file, user, userGroup, 0644);
        },
        user, Way::InPlace },
    { "another_users_writable_file",
        [](const fs::path& folder, const fs::path& file) {
            const Ready ready = owned(folder, 0, 0, 0777);
            return ready ? ready : owned(file, 0, 0, 0666);
        },
        user, Way::InPlace },
};

void PrintTo(const IdentityCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileIdentity : public testing::TestWithParam<std::tuple<IdentityCase, FileSystem>>
{ };

TEST_P(FileIdentity, IsKeptBySaving)
{
    const auto& [c, fileSystem] = GetParam();
    if (!isRoot())
        GTEST_SKIP() << "needs root to mount disks, give files away and to act as another user";
    TempFolder temp;
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    const fs::path folder = temp.path() / "doc";
    const DiskUnder disk(fileSystem, folder);
    if (disk.error())
        GTEST_SKIP() << "no " << fileSystem.name << " here: " << *disk.error();
    const fs::path file = temp.write("doc/file.txt", oldBytes);
    if (const Ready notReady = c.prepare(folder, file))
        GTEST_SKIP() << "this file system refuses the preparation: " << *notReady;
    const struct stat before = statusOf(file);
    const auto attributesBefore = attributesOf(file);
    const int flagsBefore = inodeFlagsOf(file);
    const auto entriesBefore = entriesOf(folder);

    {
        const ActingAs saver(c.savedBy, userGroup);
        writeWholeFile(file, newBytes);
    }

    EXPECT_EQ(contentOf(file), newBytes);
    const struct stat after = statusOf(file);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(attributesOf(file), attributesBefore);
    EXPECT_EQ(inodeFlagsOf(file), flagsBefore);
    EXPECT_EQ(after.st_ino == before.st_ino, c.way == Way::InPlace);
    EXPECT_EQ(entriesOf(folder), entriesBefore);
    EXPECT_TRUE(entriesOf(backupFolder()).empty());
    if (after.st_nlink > 1) {
        EXPECT_EQ(contentOf(folder / "other-name.txt"), newBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileIdentity,
    testing::Combine(testing::ValuesIn(identityCases), testing::ValuesIn(fileSystems)),
    [](const testing::TestParamInfo<FileIdentity::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_on_" + std::get<1>(info.param).name;
    });

// A process of an ordinary user, with no privilege at all, saving files of its own: the kernel
// clears the set-id bits as the bytes are written, and the save sets them again, whichever way the
// file is written; a file it may write but not read is saved as well, with no backup of the old
// content it cannot read. Run by root, the saves are made by a child process that becomes such a
// user.
TEST(FileWriting, AnOrdinaryUsersOwnFilesKeepTheirMode)
{
    struct Case
    {
        const char* name;
        mode_t mode;
        bool hardLinked;
    };
    const Case cases[] = {
        { "setuid.txt", 04755, false },
        { "setgid.txt", 02775, false },
        { "both-linked.txt", 06750, true },
        { "write-only-linked.txt", 0200, true },
    };
    TempFolder temp;
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    const fs::path folder = temp.path() / "doc";
    fs::create_directory(folder);
    const uid_t owner = isRoot() ? user : ::geteuid();
    const gid_t group = isRoot() ? userGroup : ::getegid();
    ASSERT_EQ(::chown(folder.c_str(), owner, group), 0);
    for (const Case& c : cases) {
        const fs::path file = temp.write(fs::path("doc") / c.name, oldBytes);
        ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (c.hardLinked)
            fs::create_hard_link(file, folder / (std::string("link-") + c.name));
    }

    const pid_t child = ::fork();
    if (child == 0) {
        if (isRoot()
            && (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0
                || ::setresuid(owner, owner, owner) != 0))
            std::_Exit(3);
        try {
            for (const Case& c : cases)
                writeWholeFile(folder / c.name, newBytes);
        } catch (...) {
            std::_Exit(2);
        }
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saves failed: " << status;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusOf(folder / c.name).st_mode & 07777, c.mode);
        ASSERT_EQ(::chmod((folder / c.name).c_str(), 0600), 0);
        EXPECT_EQ(contentOf(folder / c.name), newBytes);
    }
    EXPECT_EQ(entriesOf(folder).size(), 6u) << "a backup was left beside the files";
}

TEST(FileWriting, NewFileGetsTheUsualModeAndShrinkingFileIsCut)
{
    TempFolder temp;
    const fs::path file = temp.path() / "new.txt";
    const mode_t mask = ::umask(022);
    writeWholeFile(file, newBytes);
    ::umask(mask);
    EXPECT_EQ(contentOf(file), newBytes);
    EXPECT_EQ(statusOf(file).st_mode & 07777, 0644u);

    writeWholeFile(file, "x");
    EXPECT_EQ(contentOf(file), "x");
    writeWholeFile(file, "");
    EXPECT_EQ(contentOf(file), "");
    EXPECT_EQ(entriesOf(temp.path()), std::vector<std::string> { "new.txt" });
}

TEST(FileWriting, LinkIsFollowedAndKept)
{
    TempFolder temp;
    const fs::path target = temp.write("real/target.txt", oldBytes);
    fs::create_directory(temp.path() / "links");
    const fs::path link = temp.path() / "links/link.txt";
    fs::create_symlink(target, link);
    writeWholeFile(link, newBytes);
    EXPECT_EQ(contentOf(target), newBytes);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(entriesOf(temp.path() / "real"), std::vector<std::string> { "target.txt" });
    EXPECT_EQ(entriesOf(temp.path() / "links"), std::vector<std::string> { "link.txt" });
}

// A folder that is append-only takes new names but lets none be renamed or removed, so the file is
// written in place and nothing is made beside it.
TEST(FileWriting, AppendOnlyFolderGetsNothingBeside)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to make a folder append-only";
    TempFolder temp;
    const fs::path folder = temp.path() / "doc";
    const fs::path file = temp.write("doc/file.txt", oldBytes);
    if (const Ready notReady = setInodeFlag(folder, FS_APPEND_FL))
        GTEST_SKIP() << "this file system has no append-only folders: " << *notReady;
    const ino_t before = statusOf(file).st_ino;

    EXPECT_NO_THROW(writeWholeFile(file, newBytes));
    const auto entries = entriesOf(folder);
    int flags = 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
    flags &= ~FS_APPEND_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);

    EXPECT_EQ(contentOf(file), newBytes);
    EXPECT_EQ(statusOf(file).st_ino, before);
    EXPECT_EQ(entries, std::vector<std::string> { "file.txt" });
}

bool protectedSysctl(const char* name)
{
    std::ifstream setting(std::string("/proc/sys/fs/") + name);
    int value = 0;
    return setting >> value && value != 0;
}

// What cannot be opened for writing, or is no regular file, is reported as a file that cannot be
// created, and is left exactly as it was.
struct RefusedCase
{
    const char* name;
    // Makes "place" (the path written) and says whether the case can run here.
    Ready (*prepare)(const fs::path& folder, const fs::path& place);
    std::optional<uid_t> savedBy;
    // A system setting that decides whether a plain create-or-truncate open is refused too.
    const char* protectedBy;
};

Ready makeNode(const fs::path& place, mode_t type, dev_t device)
{
    if (::mknod(place.c_str(), type | 0666, device) != 0)
        return failure("mknod");
    return std::nullopt;
}

const RefusedCase refusedCases[] = {
    { "fifo_without_reader",
        [](const fs::path&, const fs::path& place) { return makeNode(place, S_IFIFO, 0); },
        std::nullopt, nullptr },
    { "character_device",
        [](const fs::path&, const fs::path& place) {
            return makeNode(place, S_IFCHR, makedev(1, 3));
        },
        std::nullopt, nullptr },
    { "socket",
        [](const fs::path&, const fs::path& place) -> Ready {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, place.c_str(), sizeof address.sun_path - 1);
            const bool bound
                = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            return bound ? std::nullopt : failure("bind");
        },
        std::nullopt, nullptr },
    { "link_to_fifo",
        [](const fs::path& folder, const fs::path& place) -> Ready {
            const Ready ready = makeNode(folder / "fifo", S_IFIFO, 0);
            if (!ready)
                fs::create_symlink(folder / "fifo", place);
            return ready;
        },
        std::nullopt, nullptr },
    { "folder",
        [](const fs::path&, const fs::path& place) -> Ready {
            fs::create_directory(place);
            return std::nullopt;
        },
        std::nullopt, nullptr },
    { "missing_folder",
        [](const fs::path& folder, const fs::path&) -> Ready {
            fs::remove(folder);
            return std::nullopt;
        },
        std::nullopt, nullptr },
    { "read_only_file",
        [](const fs::path& folder, const fs::path& place) {
            std::ofstream(place) << oldBytes;
            const Ready ready = owned(folder, user, userGroup, 0755);
            return ready ? ready : owned(place, user, userGroup, 0444);
        },
        user, nullptr },
    { "folder_without_access",
        [](const fs::path& folder, const fs::path& place) {
            std::ofstream(place) << oldBytes;
            const Ready ready = owned(place, user, userGroup, 0666);
            return ready ? ready : owned(folder, 0, 0, 0700);
        },
        user, nullptr },
    { "another_users_file_in_a_sticky_folder",
        [](const fs::path& folder, const fs::path& place) {
            std::ofstream(place) << oldBytes;
            const Ready ready = owned(place, 4343, otherGroup, 0666);
            return ready ? ready : owned(folder, 0, 0, 01777);
        },
        user, "protected_regular" },
    { "link_in_a_sticky_folder_owned_by_another_user",
        [](const fs::path& folder, const fs::path& place) -> Ready {
            const fs::path target = folder.parent_path() / "target.txt";
            std::ofstream(target) << oldBytes;
            Ready ready = owned(target, user, userGroup, 0666);
            if (!ready)
                ready = owned(folder, 0, 0, 01777);
            if (!ready)
                fs::create_symlink(target, place);
            if (!ready && ::lchown(place.c_str(), 4343, otherGroup) != 0)
                ready = failure("lchown");
            return ready;
        },
        user, "protected_symlinks" },
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedFile : public testing::TestWithParam<RefusedCase>
{ };

TEST_P(RefusedFile, IsReportedAsNotCreatedAndLeftAlone)
{
    const RefusedCase& c = GetParam();
    if (!isRoot())
        GTEST_SKIP() << "needs root to make device nodes, give files away and act as another user";
    TempFolder temp;
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    const fs::path folder = temp.path() / "doc";
    fs::create_directory(folder);
    const fs::path place = folder / "place.txt";
    if (const Ready notReady = c.prepare(folder, place))
        GTEST_SKIP() << "this system refuses the preparation: " << *notReady;
    const bool refused = !c.protectedBy || protectedSysctl(c.protectedBy);
    const struct stat before = statusOf(place);
    const auto content = fs::is_regular_file(place) ? contentOf(place) : std::nullopt;

    {
        const ActingAs saver(c.savedBy, userGroup);
        if (refused) {
            try {
                writeWholeFile(place, newBytes);
                ADD_FAILURE() << "written";
            } catch (const FileCreateError& error) {
                EXPECT_EQ(error.what(), "ファイル " + place.string() + " を作成できません");
            }
        } else {
            // Without the protection, the open succeeds as it would for any program.
            EXPECT_NO_THROW(writeWholeFile(place, newBytes));
        }
    }
    const struct stat after = statusOf(place);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    if (content && refused) {
        EXPECT_EQ(contentOf(place), content);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile, testing::ValuesIn(refusedCases),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(FileWriting, PathLongerThanTheSystemTakesIsNotCreated)
{
    TempFolder temp;
    const fs::path tooLong = temp.path() / (std::string(5000, 'a') + ".txt");
    EXPECT_THROW(writeWholeFile(tooLong, newBytes), FileCreateError);
    const fs::path nameTooLong = temp.path() / (std::string(300, 'a') + ".txt");
    EXPECT_THROW(writeWholeFile(nameTooLong, newBytes), FileCreateError);
    EXPECT_TRUE(entriesOf(temp.path()).empty());
}

TEST(FileWriting, ReadOnlyFileSystemIsNotCreated)
{
    TempFolder temp;
    SmallDisk disk(temp.path() / "disk", "size=64k");
    if (!disk.mounted())
        GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << disk.error();
    const fs::path file = temp.write("disk/old.txt", oldBytes);
    ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
    EXPECT_THROW(writeWholeFile(file, newBytes), FileCreateError);
    EXPECT_THROW(writeWholeFile(temp.path() / "disk/new.txt", newBytes), FileCreateError);
    EXPECT_EQ(contentOf(file), oldBytes);
}

// On a full disk the old bytes stay whatever way the file is written, and nothing is left beside
// them. Written in place, the room is claimed before the first byte, so new bytes that need more
// blocks than the file has fail first; bytes that fit in the file's own blocks are written.
TEST(FileWriting, FullDisk)
{
    struct Case
    {
        const char* name;
        const char* options;
        std::vector<fs::path> (*fill)(const fs::path& folder);
        bool hardLinked;
        std::size_t newSize;
        bool newFile;
        bool written;
    };
    const Case cases[] = {
        { "no free block, replaced", "size=64k", fillBlocks, false, 100, false, false },
        { "no free block, in place, larger", "size=64k", fillBlocks, true, 20000, false, false },
        { "no free block, in place, fits", "size=64k", fillBlocks, true, 100, false, true },
        { "no free block, new file", "size=64k", fillBlocks, false, 100, true, false },
        { "no free inode, written in place", "size=1m,nr_inodes=8", fillInodes, false, 100, false,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        SmallDisk disk(temp.path() / "disk", c.options);
        if (!disk.mounted())
            GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << disk.error();
        const fs::path file = temp.write("disk/old.txt", oldBytes);
        if (c.hardLinked)
            fs::create_hard_link(file, temp.path() / "disk/link.txt");
        c.fill(temp.path() / "disk");
        const auto entriesBefore = entriesOf(temp.path() / "disk");
        const fs::path target = c.newFile ? temp.path() / "disk/new.txt" : file;
        const std::string bytes(c.newSize, 'n');

        if (c.written) {
            EXPECT_NO_THROW(writeWholeFile(target, bytes));
            EXPECT_EQ(contentOf(target), bytes);
        } else {
            EXPECT_THROW(writeWholeFile(target, bytes), StreamWriteError);
            EXPECT_EQ(contentOf(file), oldBytes);
            EXPECT_EQ(entriesOf(temp.path() / "disk"), entriesBefore);
        }
    }
}

// Leaves about the given room free on the disk holding the folder.
void fillAllBut(const fs::path& folder, off_t room)
{
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string chunk(65536, 'f');
    off_t size = 0;
    for (ssize_t count = 0; fd >= 0 && (count = ::write(fd, chunk.data(), chunk.size())) > 0;)
        size += count;
    if (fd >= 0 && ::ftruncate(fd, size > room ? size - room : 0) == 0)
        ::fsync(fd);
    if (fd >= 0)
        ::close(fd);
}

// Writing in place needs room for a backup of the old bytes first; where neither the file's folder
// nor the state folder has it, the save fails before the file is touched, even when the new bytes
// would fit in the file's own blocks.
TEST(FileWriting, NoRoomForABackupLeavesTheFileUntouched)
{
    TempFolder temp;
    const fs::path folder = temp.path() / "disk";
    SmallDisk disk(folder, "size=64k");
    if (!disk.mounted())
        GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << disk.error();
    const fs::path file = temp.write("disk/old.txt", oldBytes);
    fs::create_hard_link(file, folder / "link.txt");
    fs::create_directory(folder / "state");
    fillBlocks(folder);
    const auto entriesBefore = entriesOf(folder);
    const std::string usualState = std::getenv("XDG_STATE_HOME");
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);

    EXPECT_THROW(writeWholeFile(file, newBytes), StreamWriteError);
    ::setenv("XDG_STATE_HOME", usualState.c_str(), 1);
    EXPECT_EQ(contentOf(file), oldBytes);
    EXPECT_EQ(entriesOf(folder), entriesBefore);
    EXPECT_TRUE(!fs::exists(folder / "state/nuruka") || entriesOf(folder / "state/nuruka").empty());
}

// On a file system that cannot claim room ahead (ext2), the free room is counted before the first
// byte: new bytes that do not fit leave the old ones whole, whichever way the file is written.
TEST(FileWriting, FullDiskThatCannotClaimRoomAhead)
{
    struct Case
    {
        const char* name;
        bool hardLinked;
        off_t freeRoom;
        std::size_t newSize;
        bool written;
    };
    const Case cases[] = {
        { "grows past the free room, in place", true, 64 << 10, 400 << 10, false },
        { "grows past the free room, replaced", false, 64 << 10, 400 << 10, false },
        { "grows within the free room, in place", true, 600 << 10, 200 << 10, true },
    };
    if (!isRoot())
        GTEST_SKIP() << "needs root to mount a disk";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path folder = temp.path() / "disk";
        LoopDisk disk(folder, "ext2", 8);
        if (!disk.mounted())
            GTEST_SKIP() << "no ext2 disk here: " << disk.error();
        const std::string old(20 << 10, 'o');
        const fs::path file = temp.write("disk/old.txt", old);
        if (c.hardLinked)
            fs::create_hard_link(file, folder / "link.txt");
        fillAllBut(folder, c.freeRoom);
        const auto entriesBefore = entriesOf(folder);
        const std::string bytes(c.newSize, 'n');

        if (c.written) {
            EXPECT_NO_THROW(writeWholeFile(file, bytes));
            EXPECT_TRUE(contentOf(file) == bytes);
        } else {
            EXPECT_THROW(writeWholeFile(file, bytes), StreamWriteError);
            EXPECT_TRUE(contentOf(file) == old) << "the old bytes are not kept whole";
        }
        EXPECT_EQ(entriesOf(folder), entriesBefore);
    }
}

// A file-size limit makes any write past it fail, which needs no root: the way to see a failing
// write through either way of saving. The limit is met before a byte is written.
TEST(FileWriting, WriteBeyondTheFileSizeLimit)
{
    for (const bool hardLinked : { false, true }) {
        SCOPED_TRACE(hardLinked ? "in place" : "replaced");
        TempFolder temp;
        const fs::path file = temp.write("old.txt", oldBytes);
        if (hardLinked)
            fs::create_hard_link(file, temp.path() / "link.txt");
        const auto entriesBefore = entriesOf(temp.path());
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit lowered = old;
        lowered.rlim_cur = 8192;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        EXPECT_THROW(writeWholeFile(file, std::string(100000, 'n')), StreamWriteError);
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(contentOf(file), oldBytes);
        EXPECT_EQ(entriesOf(temp.path()), entriesBefore);
    }
}

} // namespace
