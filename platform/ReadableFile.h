#pragma once

#include "Descriptor.h"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <span>
#include <string>

namespace nuruka {

// A regular file opened for reading to its end, in pieces of the caller's size. What is no regular
// file is refused before it is opened. Every failure throws FileOpenError naming the path.
class ReadableFile
{
public:
    explicit ReadableFile(const std::filesystem::path& path);

    // The size the file reported when opened: only a first guess, since it may grow or shrink
    // while it is read, and some files, such as those under /proc, report none at all.
    std::size_t reportedSize() const { return m_reportedSize; }
    // Fills as much of room as the file still holds; returns the bytes read, fewer only at its end.
    std::size_t read(std::span<char> room);
    // One read of the file into room; returns the bytes read, none only at its end.
    std::size_t readSome(std::span<char> room);

private:
    std::filesystem::path m_path;
    Descriptor m_file;
    std::size_t m_reportedSize = 0;
};

// Reads a regular file to its end. Throws FileOpenError when it cannot, a file too large for the
// memory the program can have included, and TextTooLargeError when it holds more than sizeLimit
// bytes.
std::string readWholeFile(const std::filesystem::path& path,
    std::size_t sizeLimit = std::numeric_limits<std::size_t>::max());

} // namespace nuruka
