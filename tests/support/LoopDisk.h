#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mount.h>

// A small file system of the given type (ext2, ext4, btrfs), made in an image file and mounted
// over a folder through a loop device for as long as this lives: the way to test a file system
// the machine's own folders do not have. Needs root and the type's mkfs; without them mounted() is
// false and error() says why, for the test's skip.
class LoopDisk
{
public:
    LoopDisk(const std::filesystem::path& folder, const std::string& type, int megabytes)
        : m_folder(folder)
        , m_image(folder.string() + ".img")
    {
        std::filesystem::create_directories(folder);
        const std::string image = "'" + m_image.string() + "'";
        // No blocks kept for root, so that free room is the same for every user.
        const std::string options = type == "btrfs" ? " -q -f " : " -q -F -m 0 ";
        if (!run("command -v mkfs." + type))
            m_error = "mkfs." + type + " is not installed";
        else if (!run("truncate -s " + std::to_string(megabytes) + "M " + image)
            || !run("mkfs." + type + options + image))
            m_error = "mkfs." + type + " failed";
        else if (!run("mount -o loop " + image + " '" + folder.string() + "'"))
            m_error = "a loop device cannot be mounted here";
        else
            m_mounted = true;
    }
    ~LoopDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(m_image, ignored);
    }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }

private:
    static bool run(const std::string& command)
    {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_image;
    bool m_mounted = false;
    std::string m_error;
};
