#pragma once

#include "ReadableFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace nuruka {

// A regular file read whole again and again, as a word list is at every key. Each reading takes
// the bytes the file holds at that moment; between readings the file stays open while its name
// still leads to it as it was opened, so that a reading looks the name up once rather than three
// times and opens nothing.
class RereadableFile
{
public:
    explicit RereadableFile(std::filesystem::path path)
        : m_path(std::move(path))
    { }

    // Puts the file's bytes, to its end, in `bytes`, whose room is used again: a list read at every
    // key then needs no new memory, nor any cleared, while its size stays as it was. What is no
    // regular file is refused unopened. Throws FileOpenError naming the path when the file cannot
    // be read, a file too large for the memory the program can have included.
    void read(std::string& bytes);

private:
    std::filesystem::path m_path;
    std::optional<ReadableFile> m_file;
};

} // namespace nuruka
