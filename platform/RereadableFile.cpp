#include "RereadableFile.h"

#include "Errors.h"

#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace nuruka {

namespace {

// The open file may be read again while its name gives the status it had when opened: the same
// file, owner and mode, and the same status time, which any change of who may read it moves on.
// A file put in its place, or taken from the reader, is opened afresh, as the first time.
bool stillAsOpened(const struct stat& named, const struct stat& opened)
{
    return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
        && named.st_mode == opened.st_mode && named.st_uid == opened.st_uid
        && named.st_gid == opened.st_gid && named.st_ctim.tv_sec == opened.st_ctim.tv_sec
        && named.st_ctim.tv_nsec == opened.st_ctim.tv_nsec;
}

void readToEnd(ReadableFile& file, std::string& bytes)
{
    try {
        bytes.resize(file.reportedSize() + 1);
        std::size_t length = 0;
        for (;;) {
            if (length == bytes.size())
                bytes.resize(bytes.size() * 2);
            const std::size_t got = file.readSome(std::span(bytes).subspan(length));
            length += got;
            // The room holds a byte more than the size the file reported, so a read that stops at
            // exactly that size finds the file as it stood then, and one that grew since fills
            // the room. The read that would only confirm the end is spared.
            if (got == 0 || length == file.reportedSize())
                break;
        }
        bytes.resize(length);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory the program can have is one it cannot read.
        throw FileOpenError(file.path().string());
    } catch (const std::length_error&) {
        throw FileOpenError(file.path().string());
    }
}

} // namespace

void RereadableFile::read(std::string& bytes)
{
    struct stat named;
    if (m_file && ::stat(m_path.c_str(), &named) == 0 && stillAsOpened(named, m_file->status()))
        m_file->rewind(static_cast<std::size_t>(named.st_size));
    else
        m_file.emplace(m_path);
    try {
        readToEnd(*m_file, bytes);
    } catch (...) {
        m_file.reset();
        throw;
    }
}

} // namespace nuruka
