#pragma once

#include "LoopDisk.h"
#include "SmallDisk.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

// The file systems a file-writing case runs on: the machine's temporary folder as it is, and small
// disks of the kinds the machine can mount.
struct FileSystem
{
    const char* name;
    // Nothing for the temporary folder as it is.
    const char* type;
};

inline constexpr FileSystem fileSystems[] = {
    { "temporary_folder", nullptr },
    { "tmpfs", "tmpfs" },
    { "ext2", "ext2" },
    { "ext4", "ext4" },
    { "btrfs", "btrfs" },
};

inline void PrintTo(const FileSystem& fileSystem, std::ostream* out)
{
    *out << fileSystem.name;
}

// A disk of the given kind mounted over the folder for as long as this lives.
class DiskUnder
{
public:
    DiskUnder(const FileSystem& fileSystem, const std::filesystem::path& folder)
    {
        if (!fileSystem.type) {
            std::filesystem::create_directories(folder);
            return;
        }
        const std::string type = fileSystem.type;
        if (type == "tmpfs") {
            m_tmpfs.emplace(folder, "size=8m");
            if (!m_tmpfs->mounted())
                m_error = m_tmpfs->error();
            return;
        }
        m_loop.emplace(folder, type, type == "btrfs" ? 128 : 8);
        if (!m_loop->mounted())
            m_error = m_loop->error();
    }
    DiskUnder(const DiskUnder&) = delete;
    DiskUnder& operator=(const DiskUnder&) = delete;

    // Nothing when mounted, otherwise why not.
    const std::optional<std::string>& error() const { return m_error; }

private:
    std::optional<SmallDisk> m_tmpfs;
    std::optional<LoopDisk> m_loop;
    std::optional<std::string> m_error;
};
