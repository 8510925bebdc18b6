#include "FileRoom.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace nuruka {

namespace {

// A file system that cannot claim blocks ahead (ext2, for one) is asked how many are free. Beside
// the blocks the content grows by, a file system without extents needs blocks that list them: one
// for every block's worth of block numbers, and a few for the levels above.
bool freeRoomFits(int fd, std::size_t length)
{
    struct stat status;
    struct statvfs disk;
    if (::fstat(fd, &status) != 0 || ::fstatvfs(fd, &disk) != 0)
        return false;
    const unsigned long long block = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
    const unsigned long long needed = (length + block - 1) / block * block;
    const unsigned long long held = static_cast<unsigned long long>(status.st_blocks) * 512;
    if (needed <= held)
        return true;
    const unsigned long long growth = needed - held;
    const unsigned long long listing = (growth / block / (block / 4) + 3) * block;
    return growth + listing <= static_cast<unsigned long long>(disk.f_bavail) * block;
}

} // namespace

bool reserveRoom(int fd, std::size_t length)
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
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return freeRoomFits(fd, length);
        if (errno != EINTR)
            return false;
    }
}

} // namespace nuruka
