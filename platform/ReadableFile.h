#pragma once

#include "Descriptor.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <sys/stat.h>
#include <sys/types.h>

namespace nuruka {

// A regular file opened for reading to its end, in pieces of the caller's size. What is no regular
// file is refused before it is opened. Every failure throws FileOpenError naming the path.
class ReadableFile
{
public:
    explicit ReadableFile(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return m_path; }
    // The file's status when it was opened.
    const struct stat& status() const { return m_status; }
    // The size the file reported when opened: only a first guess, since it may grow or shrink
    // while it is read, and some files, such as those under /proc, report none at all.
    std::size_t reportedSize() const { return m_reportedSize; }
    // Fills as much of room as the file still holds; returns the bytes read, fewer only at its end.
    std::size_t read(std::span<char> room);
    // One read of the file into room; returns the bytes read, none only at its end.
    std::size_t readSome(std::span<char> room);
    // Goes back to the file's start, to read it again at the size its status now reports.
    void rewind(std::size_t reportedSize);

private:
    std::filesystem::path m_path;
    Descriptor m_file;
    struct stat m_status = {};
    off_t m_offset = 0;
    std::size_t m_reportedSize = 0;
};

} // namespace nuruka
