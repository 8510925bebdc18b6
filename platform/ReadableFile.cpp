#include "ReadableFile.h"

#include "Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuruka {

ReadableFile::ReadableFile(const std::filesystem::path& path)
    : m_path(path)
{
    // What is no regular file is turned away before it is opened: opening a FIFO for reading
    // releases a writer waiting on it, and opening some devices has effects of its own. Should the
    // name lead elsewhere by the time it is opened, the file opened is turned away too; O_NONBLOCK
    // keeps a FIFO put there meanwhile from hanging the open.
    struct stat named;
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        throw FileOpenError(path.string());
    m_file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!m_file.valid() || ::fstat(m_file.get(), &m_status) != 0 || !S_ISREG(m_status.st_mode)
        || m_status.st_dev != named.st_dev || m_status.st_ino != named.st_ino)
        throw FileOpenError(path.string());
    m_reportedSize = static_cast<std::size_t>(m_status.st_size);
}

std::size_t ReadableFile::readSome(std::span<char> room)
{
    for (;;) {
        const ssize_t got = ::pread(m_file.get(), room.data(), room.size(), m_offset);
        if (got >= 0) {
            m_offset += got;
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR)
            throw FileOpenError(m_path.string());
    }
}

std::size_t ReadableFile::read(std::span<char> room)
{
    std::size_t length = 0;
    while (length < room.size()) {
        const std::size_t got = readSome(room.subspan(length));
        if (got == 0)
            break;
        length += got;
    }
    return length;
}

void ReadableFile::rewind(std::size_t reportedSize)
{
    m_offset = 0;
    m_reportedSize = reportedSize;
}

} // namespace nuruka
