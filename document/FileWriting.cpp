#include "FileWriting.h"

#include "Descriptor.h"
#include "Errors.h"
#include "FileIdentity.h"
#include "FileRoom.h"
#include "InPlaceBackup.h"
#include "UnnamedFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace nuruka {

namespace {

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool writeAt(int fd, std::string_view bytes, off_t offset)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
            offset + static_cast<off_t>(written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Makes the content the file's whole content and waits until the device holds it. The file is
// cut where the content ended, not at its announced size, which only claimed the room.
bool writeContent(int fd, const ContentSource& content)
{
    off_t length = 0;
    const bool written = content.writeTo([fd, &length](std::string_view piece) {
        if (!writeAt(fd, piece, length))
            return false;
        length += static_cast<off_t>(piece.size());
        return true;
    });
    return written && ::ftruncate(fd, length) == 0 && ::fsync(fd) == 0;
}

struct RealPath
{
    std::string folder;
    std::string name;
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
    const std::size_t slash = file.rfind('/');
    return RealPath { slash == 0 ? std::string("/") : file.substr(0, slash),
        file.substr(slash + 1) };
}

enum class Replacement { Done, NotPossible };

// Writes a twin of the old file beside it and renames it over the old one, so that no failure can
// leave the file half written. Not possible, with the file unchanged, when the twin could not be
// told apart from the file written in place: the file has other links, the folder takes no new
// file, or owner, group, mode, attributes or flags cannot all be given to it. The identity is
// given before the data, to learn whether the twin can have it, and again after, because writing
// clears the set-id bits and the file capability.
Replacement replaceByRename(
    const std::string& path, const FileIdentity& identity, const ContentSource& content)
{
    if (identity.status.st_nlink != 1)
        return Replacement::NotPossible;
    const std::optional<RealPath> real = realPathOf(path, identity.status);
    if (!real)
        return Replacement::NotPossible;
    // A twin made in an append-only folder could neither take the file's place nor be removed.
    const Descriptor folder(::open(real->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || isAppendOnly(folder.get()))
        return Replacement::NotPossible;
    // A name cannot be linked over another, so the complete copy gets a hidden name of its own
    // first, for the moment until the rename.
    UnnamedFile twin(folder.get(), ".nuruka-");
    if (!twin.valid() || !giveIdentity(identity, twin.get()))
        return Replacement::NotPossible;
    if (!reserveRoom(twin.get(), content.size()) || !writeContent(twin.get(), content))
        throw StreamWriteError();
    if (!giveIdentity(identity, twin.get()) || ::fsync(twin.get()) != 0 || !twin.giveName())
        return Replacement::NotPossible;
    if (!twin.close())
        throw StreamWriteError();
    if (::renameat(folder.get(), twin.name().c_str(), folder.get(), real->name.c_str()) != 0)
        return Replacement::NotPossible;
    twin.keep();
    // The new name must reach the device too; by now the file holds the text whatever happens.
    ::fsync(folder.get());
    return Replacement::Done;
}

// The old content is kept in a backup on the disk before the first byte of the file changes, and
// removed once the new content is on the disk, so a kill at any moment leaves a whole version in
// the file or in the backup. A write that fails after touching the file keeps the backup too. The
// set-id bits and the capability are set again only once the new bytes are on the device, so that
// no crash leaves them on a file whose content is not yet the one saved.
void writeInPlace(const std::string& path, Descriptor& file, const FileIdentity& identity,
    const ContentSource& content)
{
    const std::optional<RealPath> real = realPathOf(path, identity.status);
    InPlaceBackup backup(real ? std::optional(real->folder) : std::nullopt,
        real ? real->name : std::filesystem::path(path).filename().string(), path, identity.status);
    if (!reserveRoom(file.get(), content.size())) {
        backup.remove();
        throw StreamWriteError();
    }
    if (!writeContent(file.get(), content))
        throw StreamWriteError();
    restoreWhatWritingStrips(identity, file.get());
    if (::fsync(file.get()) != 0 || !file.close())
        throw StreamWriteError();
    backup.remove();
}

// A file this save created is removed again when it cannot be written, so a failed Save As leaves
// the folder as it was.
void writeNewFile(const std::string& path, Descriptor& file, const ContentSource& content)
{
    struct stat created;
    const bool known = ::fstat(file.get(), &created) == 0;
    if (reserveRoom(file.get(), content.size()) && writeContent(file.get(), content)
        && file.close())
        return;
    struct stat named;
    if (known && ::stat(path.c_str(), &named) == 0 && sameFile(created, named))
        ::unlink(path.c_str());
    throw StreamWriteError();
}

} // namespace

void writeWholeFile(const std::filesystem::path& path, const ContentSource& content)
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
        writeNewFile(name, created, content);
        return;
    }
    if (errno != EEXIST)
        throw FileCreateError(name);

    // Opened as a create-or-truncate open would open it, without truncating: the system decides
    // who may write the file (and through which links) exactly as it would for that open.
    Descriptor existing(::open(name.c_str(), flags, 0666));
    if (!existing.valid() || ::fstat(existing.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw FileCreateError(name);
    // A file whose attributes cannot be read is written in place, where it keeps them.
    const std::optional<FileIdentity> identity = identityOf(existing.get(), status);
    if (identity && replaceByRename(name, *identity, content) == Replacement::Done)
        return;
    writeInPlace(name, existing, identity.value_or(FileIdentity { status, {}, 0 }), content);
}

} // namespace nuruka
