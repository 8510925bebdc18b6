#include "ReadableFile.h"

#include "Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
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
    struct stat status;
    if (!m_file.valid() || ::fstat(m_file.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_dev != named.st_dev || status.st_ino != named.st_ino)
        throw FileOpenError(path.string());
    m_reportedSize = static_cast<std::size_t>(status.st_size);
}

std::size_t ReadableFile::readSome(std::span<char> room)
{
    for (;;) {
        const ssize_t got = ::read(m_file.get(), room.data(), room.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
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

std::string readWholeFile(const std::filesystem::path& path, std::size_t sizeLimit)
{
    ReadableFile file(path);
    if (file.reportedSize() > sizeLimit)
        throw TextTooLargeError();
    try {
        std::string bytes;
        bytes.resize(file.reportedSize() + 1);
        std::size_t length = 0;
        for (;;) {
            if (length == bytes.size())
                bytes.resize(bytes.size() * 2);
            const std::size_t got = file.readSome(std::span(bytes).subspan(length));
            length += got;
            if (length > sizeLimit)
                throw TextTooLargeError();
            // The room holds a byte more than the size the file reported when opened, so a read
            // that stops at exactly that size finds the file as it stood then, and one that grew
            // since fills the room. The read that would only confirm the end is spared: the word
            // lists are read this way at every key.
            if (got == 0 || length == file.reportedSize())
                break;
        }
        bytes.resize(length);
        return bytes;
    } catch (const std::bad_alloc&) {
        // A file larger than the memory the program can have is one it cannot read.
        throw FileOpenError(path.string());
    } catch (const std::length_error&) {
        throw FileOpenError(path.string());
    }
}

} // namespace nuruka
