/*
 * Wraps C library calls that change files, so that a test can end the process at a chosen one.
 * Each wrapper goes through count(), directly or by way of its sibling, and then makes the raw
 * system call, since calling the library function by name would lead back here. killAtCall() sets
 * the state that count() reads and must run before the calls to be counted.
 */
#include "SystemCallFaults.h"

#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int calls = 0;
int killAt = 0;

// Counts a call; at the chosen one, writes the given part of a write first and ends the process.
void count(int fd = -1, const void* bytes = nullptr, std::size_t size = 0, off_t offset = -1)
{
    // While killAt is 0 nothing is counted. With killAt at 3, calls 1 and 2 return here and the
    // third goes on to the kill.
    if (killAt == 0 || ++calls != killAt)
        return;
    // Half is rounded down: 5 bytes leave 2 in the file, and a single byte leaves none. An offset
    // of -1 marks a write at the descriptor's own position.
    if (size > 1) {
        if (offset >= 0)
            ::syscall(SYS_pwrite64, fd, bytes, size / 2, offset);
        else
            ::syscall(SYS_write, fd, bytes, size / 2);
    }
    ::raise(SIGKILL);
}

} // namespace

namespace faults {

void killAtCall(int call)
{
    // Starts the count afresh, so the number is relative to this call.
    calls = 0;
    killAt = call;
}

} // namespace faults

extern "C" {

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    count(fd, bytes, size, offset);
    return ::syscall(SYS_pwrite64, fd, bytes, size, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset)
{
    return pwrite(fd, bytes, size, offset);
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    count(fd, bytes, size);
    return ::syscall(SYS_write, fd, bytes, size);
}

int fsync(int fd)
{
    count();
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int ftruncate(int fd, off_t length)
{
    count();
    return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
}

int ftruncate64(int fd, off_t length)
{
    return ftruncate(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    count();
    return static_cast<int>(::syscall(SYS_fallocate, fd, mode, offset, length));
}

int fallocate64(int fd, int mode, off_t offset, off_t length)
{
    return fallocate(fd, mode, offset, length);
}

int fchmod(int fd, mode_t mode)
{
    count();
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

int fchown(int fd, uid_t owner, gid_t group)
{
    count();
    return static_cast<int>(::syscall(SYS_fchown, fd, owner, group));
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    count();
    return static_cast<int>(::syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    count();
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    count();
    // With no flags, renameat2 acts as renameat and replaces an existing target.
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

int rename(const char* from, const char* to)
{
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int unlinkat(int folder, const char* name, int flags)
{
    count();
    return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}

int unlink(const char* name)
{
    return unlinkat(AT_FDCWD, name, 0);
}

} // extern "C"
