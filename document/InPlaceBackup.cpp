#include "InPlaceBackup.h"

#include "Errors.h"
#include "FileIdentity.h"
#include "FileRoom.h"
#include "UnnamedFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <unistd.h>
#include <vector>

namespace nuruka {

namespace {

std::optional<std::string> stateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/nuruka";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/nuruka";
    return std::nullopt;
}

// The state folder is made on first use, open to its user only, as backups hold the text of files.
bool makeStateFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool copyContent(int from, int to)
{
    std::vector<char> buffer(1 << 20);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t written = 0; written < got;) {
            const ssize_t count = ::pwrite(to, buffer.data() + written,
                static_cast<std::size_t>(got - written), offset + written);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            written += count;
        }
        offset += got;
    }
}

} // namespace

InPlaceBackup::InPlaceBackup(const std::optional<std::string>& folder, const std::string& name,
    const std::string& path, const struct stat& status)
{
    // Read through a descriptor of its own, as the file is open for writing only; it must be the
    // very file being saved. A file its user may write but not read is saved as before, without a
    // copy: refusing it would leave its user no way to save at all.
    const Descriptor old(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old.valid() && errno == EACCES)
        return;
    struct stat opened;
    if (!old.valid() || ::fstat(old.get(), &opened) != 0 || opened.st_dev != status.st_dev
        || opened.st_ino != status.st_ino)
        throw StreamWriteError();
    if (folder && makeIn(*folder, name, old.get()))
        return;
    const std::optional<std::string> state = stateFolder();
    if (state && makeStateFolder(*state) && makeIn(*state, name, old.get()))
        return;
    throw StreamWriteError();
}

// A folder that is append-only would take the copy but never let it be removed.
bool InPlaceBackup::makeIn(const std::string& folder, const std::string& name, int old)
{
    m_folder.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder.valid() || isAppendOnly(m_folder.get()))
        return false;
    const std::string ending = ".nuruka-backup-";
    const std::string prefix = "." + name.substr(0, NAME_MAX - ending.size() - 7) + ending;
    UnnamedFile copy(m_folder.get(), prefix);
    struct stat status;
    if (!copy.valid() || ::fstat(old, &status) != 0
        || !reserveRoom(copy.get(), static_cast<std::size_t>(status.st_size))
        || !copyContent(old, copy.get()) || ::fsync(copy.get()) != 0 || !copy.giveName()
        || !copy.close() || ::fsync(m_folder.get()) != 0)
        return false;
    copy.keep();
    m_name = copy.name();
    return true;
}

void InPlaceBackup::remove()
{
    if (!m_name.empty())
        ::unlinkat(m_folder.get(), m_name.c_str(), 0);
}

} // namespace nuruka
