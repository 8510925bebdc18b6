/*
 * Creates a file without a name in an open folder, or under a random one where that fails. The
 * caller fills it through its descriptor and then calls giveName. The destructor unlinks any name
 * held unless m_kept is set, so the folder descriptor must stay open until then.
 */
#include "UnnamedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace nuruka {

namespace {

std::string withRandomEnd(const std::string& prefix)
{
    static constexpr char letters[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // The array's 63 bytes include the closing NUL, so the last index is 61, the digit 9.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string name = prefix;
    for (int i = 0; i < 6; ++i)
        name += letters[pick(source)];
    return name;
}

constexpr int attempts = 100;

} // namespace

UnnamedFile::UnnamedFile(int folder, std::string prefix)
    : m_folder(folder)
    , m_prefix(std::move(prefix))
    , m_file(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600))
{
    // Skipped when the anonymous open worked; only a name already taken (EEXIST) is worth another
    // try.
    for (int attempt = 0; attempt < attempts && !m_file.valid(); ++attempt) {
        m_name = withRandomEnd(m_prefix);
        m_file.reset(::openat(folder, m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!m_file.valid() && errno != EEXIST)
            break;
    }
    // The last name tried may belong to another file, which the destructor would unlink if it
    // stayed here.
    if (!m_file.valid())
        m_name.clear();
}

UnnamedFile::~UnnamedFile()
{
    if (!m_kept && !m_name.empty())
        ::unlinkat(m_folder, m_name.c_str(), 0);
}

// Linking through /proc needs no privilege; AT_EMPTY_PATH is the way where /proc is not mounted,
// open to root only.
bool UnnamedFile::giveName()
{
    if (!m_name.empty())
        return true;
    const std::string self = "/proc/self/fd/" + std::to_string(m_file.get());
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string name = withRandomEnd(m_prefix);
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

} // namespace nuruka
