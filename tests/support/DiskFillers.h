#pragma once

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// Take what is left of a disk, as another program would: every free block in one file, or every
// free inode as empty files. Each returns the files it made, so that the room can be given back.
inline std::vector<std::filesystem::path> fillBlocks(const std::filesystem::path& folder)
{
    const std::filesystem::path filler = folder / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string chunk(4096, 'f');
    while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) { }
    if (fd >= 0)
        ::close(fd);
    return { filler };
}

inline std::vector<std::filesystem::path> fillInodes(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> fillers;
    for (int i = 0; i < 1000; ++i) {
        const std::filesystem::path filler = folder / ("filler-" + std::to_string(i));
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            break;
        ::close(fd);
        fillers.push_back(filler);
    }
    return fillers;
}
