#include "FileIdentity.h"

#include <cerrno>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace nuruka {

namespace {

constexpr const char* capabilityName = "security.capability";

// The file's extended attributes, POSIX access control lists among them; nothing when one of them
// cannot be read.
std::optional<Attributes> attributesOf(int fd)
{
    std::string names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(Attributes()) : std::nullopt;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t listed = ::flistxattr(fd, names.data(), names.size());
        if (listed >= 0) {
            names.resize(static_cast<std::size_t>(listed));
            break;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    Attributes attributes;
    for (std::size_t start = 0; start < names.size();) {
        const std::string name(names.c_str() + start);
        start += name.size() + 1;
        std::string value;
        for (;;) {
            const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
            if (size < 0)
                return std::nullopt;
            value.resize(static_cast<std::size_t>(size));
            const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                break;
            }
            if (errno != ERANGE)
                return std::nullopt;
        }
        attributes.emplace(name, std::move(value));
    }
    return attributes;
}

// Gives the copy exactly the old file's attributes, removing those it got from its folder (a
// default access control list, for one).
bool copyAttributes(const Attributes& old, int copy)
{
    const std::optional<Attributes> present = attributesOf(copy);
    if (!present)
        return false;
    for (const auto& [name, value] : *present) {
        if (!old.contains(name) && ::fremovexattr(copy, name.c_str()) != 0)
            return false;
    }
    for (const auto& [name, value] : old) {
        if (::fsetxattr(copy, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// The inode flags a user can change (chattr): no dump, compression, no copy-on-write and so on.
// The kernel's list of flags a user may change leaves out no copy-on-write, which btrfs takes all
// the same. A file system without flags gives none.
constexpr int copiedFlags = FS_FL_USER_MODIFIABLE | FS_NOCOW_FL;

int inodeFlagsOf(int fd)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return 0;
    return flags & copiedFlags;
}

// No copy-on-write can be changed only while a file is empty, so the flags are given before the
// first byte is written.
bool copyInodeFlags(int wanted, int copy)
{
    if (inodeFlagsOf(copy) == wanted)
        return true;
    int flags = 0;
    if (::ioctl(copy, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    flags = (flags & ~copiedFlags) | wanted;
    return ::ioctl(copy, FS_IOC_SETFLAGS, &flags) == 0 && inodeFlagsOf(copy) == wanted;
}

} // namespace

std::optional<FileIdentity> identityOf(int fd, const struct stat& status)
{
    std::optional<Attributes> attributes = attributesOf(fd);
    if (!attributes)
        return std::nullopt;
    return FileIdentity { status, std::move(*attributes), inodeFlagsOf(fd) };
}

// Owner and group come first, as changing them clears the set-id bits and the file capability;
// the mode last, set-id bits included. Every step is checked afterwards too, because a system may
// quietly drop a set-group-id bit or keep an attribute of its own.
bool giveIdentity(const FileIdentity& identity, int fd)
{
    const struct stat& old = identity.status;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 || !copyAttributes(identity.attributes, fd)
        || !copyInodeFlags(identity.inodeFlags, fd) || ::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    struct stat status;
    return ::fstat(fd, &status) == 0 && status.st_uid == old.st_uid && status.st_gid == old.st_gid
        && (status.st_mode & 07777) == (old.st_mode & 07777)
        && attributesOf(fd) == identity.attributes;
}

bool isAppendOnly(int folder)
{
    int flags = 0;
    return ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

// Only the owner (or root) may set the mode again, and only root the capability; for anyone else
// the kernel's clearing stands, as it would for any program writing the file.
void restoreWhatWritingStrips(const FileIdentity& identity, int fd)
{
    struct stat status;
    if (::fstat(fd, &status) == 0 && (status.st_mode & 07777) != (identity.status.st_mode & 07777))
        ::fchmod(fd, identity.status.st_mode & 07777);
    const auto capability = identity.attributes.find(capabilityName);
    if (capability != identity.attributes.end())
        ::fsetxattr(fd, capabilityName, capability->second.data(), capability->second.size(), 0);
}

} // namespace nuruka
