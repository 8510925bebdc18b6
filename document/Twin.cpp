#include "Twin.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <unistd.h>

namespace nuruka {

namespace {

std::string hiddenName()
{
    static constexpr char letters[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string name = ".nuruka-";
    for (int i = 0; i < 6; ++i)
        name += letters[pick(source)];
    return name;
}

constexpr int attempts = 100;

} // namespace

Twin::Twin(int folder)
    : m_folder(folder)
    , m_file(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600))
{
    // A file system without anonymous files gets a hidden name from the start.
    for (int attempt = 0; attempt < attempts && !m_file.valid(); ++attempt) {
        m_name = hiddenName();
        m_file.reset(::openat(folder, m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!m_file.valid() && errno != EEXIST)
            break;
    }
    if (!m_file.valid())
        m_name.clear();
}

Twin::~Twin()
{
    if (!m_name.empty())
        ::unlinkat(m_folder, m_name.c_str(), 0);
}

// A name cannot be linked over another, so a complete anonymous twin gets a hidden name of its
// own first, for the moment until the rename. Linking through /proc needs no privilege;
// AT_EMPTY_PATH is the way where /proc is not mounted, open to root only.
bool Twin::giveName()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_file.get());
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string name = hiddenName();
        if (::linkat(AT_FDCWD, self.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0
            || (errno == ENOENT
                && ::linkat(m_file.get(), "", m_folder, name.c_str(), AT_EMPTY_PATH) == 0)) {
            m_name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

Twin::Outcome Twin::replace(const std::string& name)
{
    if (m_name.empty() && !giveName())
        return Outcome::NotReplaced;
    if (!m_file.close())
        return Outcome::WriteFailed;
    if (::renameat(m_folder, m_name.c_str(), m_folder, name.c_str()) != 0)
        return Outcome::NotReplaced;
    m_name.clear();
    return Outcome::Replaced;
}

} // namespace nuruka
