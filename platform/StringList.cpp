#include "StringList.h"

#include "Descriptor.h"
#include "Errors.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace nuruka {

std::string readWholeFile(const std::filesystem::path& path, std::size_t sizeLimit)
{
    // What is no regular file is turned away before it is opened: opening a FIFO for reading
    // releases a writer waiting on it, and opening some devices has effects of its own. Should the
    // name lead elsewhere by the time it is opened, the file opened is turned away too; O_NONBLOCK
    // keeps a FIFO put there meanwhile from hanging the open.
    struct stat named;
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        throw FileOpenError(path.string());
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status;
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_dev != named.st_dev || status.st_ino != named.st_ino)
        throw FileOpenError(path.string());
    if (static_cast<std::uintmax_t>(status.st_size) > sizeLimit)
        throw TextTooLargeError();

    // The size is only a first guess: the file may grow or shrink while it is read, and some
    // files, such as those under /proc, report none at all. So the file is read to its end.
    try {
        std::string bytes;
        bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t length = 0;
        for (;;) {
            if (length == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t got = ::read(file.get(), bytes.data() + length, bytes.size() - length);
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw FileOpenError(path.string());
            }
            length += static_cast<std::size_t>(got);
            if (length > sizeLimit)
                throw TextTooLargeError();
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

void StringList::loadFromFile(const std::filesystem::path& path)
{
    m_bytes = readWholeFile(path);
    split();
}

void StringList::setText(std::string_view bytes)
{
    m_bytes = bytes;
    split();
}

void StringList::split()
{
    m_entries.clear();
    const std::string_view bytes = std::string_view(m_bytes).substr(0, m_bytes.find('\0'));
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        m_entries.push_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        m_entries.push_back(bytes.substr(start));
}

std::string_view StringList::at(long long index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_entries.size())
        throw ListIndexError(index);
    return m_entries[static_cast<std::size_t>(index)];
}

} // namespace nuruka
