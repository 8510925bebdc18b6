#include "FileWriting.h"

#include "Errors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace nuruka {

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

    // A file system may report a failed write only when the file is closed.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Claims the blocks the bytes need before any is written, so that a full disk or a quota is met
// while the file is still untouched. Where the file system cannot reserve room ahead, the file is
// written without.
bool reserve(int fd, std::size_t length)
{
    // A write past the process's file-size limit would fail half-way (or end the program), and the
    // reservation itself does not meet the limit.
    rlimit sizeLimit {};
    if (::getrlimit(RLIMIT_FSIZE, &sizeLimit) == 0 && sizeLimit.rlim_cur != RLIM_INFINITY
        && length > sizeLimit.rlim_cur)
        return false;
    if (length == 0)
        return true;
    for (;;) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) == 0)
            return true;
        if (errno != EINTR)
            return errno == EOPNOTSUPP || errno == ENOSYS;
    }
}

// Makes the bytes the file's whole content and waits until the device holds them.
bool writeContent(int fd, std::string_view bytes)
{
    if (!reserve(fd, bytes.size()))
        return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::pwrite(
            fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

using Attributes = std::map<std::string, std::string>;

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

// The inode flags a user can change (chattr): no copy-on-write, no dump, compression and so on.
// A file system without them gives none.
int inodeFlagsOf(int fd)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return 0;
    return flags & FS_FL_USER_MODIFIABLE;
}

bool copyInodeFlags(int old, int copy)
{
    const int wanted = inodeFlagsOf(old);
    if (inodeFlagsOf(copy) == wanted)
        return true;
    int flags = 0;
    if (::ioctl(copy, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    flags = (flags & ~FS_FL_USER_MODIFIABLE) | wanted;
    return ::ioctl(copy, FS_IOC_SETFLAGS, &flags) == 0 && inodeFlagsOf(copy) == wanted;
}

// Makes the empty copy the old file's twin: owner and group first, as changing them clears the
// set-id bits and file capabilities; then attributes and flags; the mode last, set-id bits
// included. Every step is checked afterwards too, because a system may quietly drop a set-group-id
// bit or keep an attribute of its own.
bool takeIdentity(int old, const struct stat& oldStatus, int copy)
{
    const std::optional<Attributes> attributes = attributesOf(old);
    if (!attributes || ::fchown(copy, oldStatus.st_uid, oldStatus.st_gid) != 0
        || !copyAttributes(*attributes, copy) || !copyInodeFlags(old, copy)
        || ::fchmod(copy, oldStatus.st_mode & 07777) != 0)
        return false;
    struct stat status;
    return ::fstat(copy, &status) == 0 && status.st_uid == oldStatus.st_uid
        && status.st_gid == oldStatus.st_gid
        && (status.st_mode & 07777) == (oldStatus.st_mode & 07777)
        && attributesOf(copy) == attributes;
}

struct RealPath
{
    std::string folder;
    std::string file;
};

// Where the opened file really lies, links resolved, provided that name still leads to it.
std::optional<RealPath> realPathOf(const std::string& path, const struct stat& opened)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(path.c_str(), nullptr), &std::free);
    struct stat status;
    if (!resolved || ::stat(resolved.get(), &status) != 0 || !sameFile(status, opened))
        return std::nullopt;
    const std::string file = resolved.get();
    const std::string folder = file.substr(0, file.rfind('/'));
    return RealPath { folder.empty() ? std::string("/") : folder, file };
}

enum class Replacement { Done, NotPossible };

// Writes a twin of the old file beside it and renames it over the old one, so that no failure can
// leave the file half written. Not possible, before anything is changed, when the twin could not
// be told apart from the file written in place: the file has other links, the folder takes no new
// file, or owner, group, mode, attributes or flags cannot all be given to it.
Replacement replaceByRename(
    const std::string& path, int old, const struct stat& oldStatus, std::string_view bytes)
{
    if (oldStatus.st_nlink != 1)
        return Replacement::NotPossible;
    const std::optional<RealPath> real = realPathOf(path, oldStatus);
    if (!real)
        return Replacement::NotPossible;
    std::string twinPath = real->folder + "/.nuruka-XXXXXX";
    Descriptor twin(::mkostemp(twinPath.data(), O_CLOEXEC));
    if (!twin.valid())
        return Replacement::NotPossible;
    if (!takeIdentity(old, oldStatus, twin.get())) {
        ::unlink(twinPath.c_str());
        return Replacement::NotPossible;
    }
    if (!writeContent(twin.get(), bytes) || !twin.close()) {
        ::unlink(twinPath.c_str());
        throw StreamWriteError();
    }
    if (::rename(twinPath.c_str(), real->file.c_str()) != 0) {
        ::unlink(twinPath.c_str());
        return Replacement::NotPossible;
    }
    // The new name must reach the device too; by now the file holds the text whatever happens.
    const Descriptor folder(::open(real->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
    return Replacement::Done;
}

void writeInPlace(Descriptor& file, std::string_view bytes)
{
    if (!writeContent(file.get(), bytes) || !file.close())
        throw StreamWriteError();
}

// A file this save created is removed again when it cannot be written, so a failed Save As leaves
// the folder as it was.
void writeNewFile(const std::string& path, Descriptor& file, std::string_view bytes)
{
    struct stat created;
    const bool known = ::fstat(file.get(), &created) == 0;
    if (writeContent(file.get(), bytes) && file.close())
        return;
    struct stat named;
    if (known && ::stat(path.c_str(), &named) == 0 && sameFile(created, named))
        ::unlink(path.c_str());
    throw StreamWriteError();
}

} // namespace

void writeWholeFile(const std::filesystem::path& path, std::string_view bytes)
{
    const std::string& name = path.native();
    // A device, a FIFO or a socket is never opened at all: opening some devices has effects of
    // its own.
    struct stat status;
    if (::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw FileCreateError(name);

    const int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    Descriptor created(::open(name.c_str(), flags | O_EXCL, 0666));
    if (created.valid()) {
        writeNewFile(name, created, bytes);
        return;
    }
    if (errno != EEXIST)
        throw FileCreateError(name);

    // Opened as a create-or-truncate open would open it, without truncating: the system decides
    // who may write the file (and through which links) exactly as it would for that open.
    Descriptor existing(::open(name.c_str(), flags, 0666));
    if (!existing.valid() || ::fstat(existing.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw FileCreateError(name);
    if (replaceByRename(name, existing.get(), status, bytes) == Replacement::NotPossible)
        writeInPlace(existing, bytes);
}

} // namespace nuruka
