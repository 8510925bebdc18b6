#pragma once

#include "Descriptor.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace nuruka {

// A whole copy of a file's old content, on the disk before the file is written in place, so that a
// program killed half-way through writing leaves the old version in the copy. It lies beside the
// file as .NAME.nuruka-backup-XXXXXX or, where the file's folder takes no new file (or has no room
// for it), in the user's state folder ($XDG_STATE_HOME/nuruka, by default ~/.local/state/nuruka).
// The copy gets its name only once complete and on the disk, so a copy found under that name is
// whole, unless the file system has no anonymous files: then one left part written means the file
// was not yet touched.
class InPlaceBackup
{
public:
    // The folder is the file's real folder, when known. Throws StreamWriteError when the old
    // content cannot be read, though its user may read it, or no folder has room for the copy; a
    // file its user may not read gets no copy.
    InPlaceBackup(const std::optional<std::string>& folder, const std::string& name,
        const std::string& path, const struct stat& status);
    InPlaceBackup(const InPlaceBackup&) = delete;
    InPlaceBackup& operator=(const InPlaceBackup&) = delete;

    // Once the new content is on the disk, the copy is no longer needed.
    void remove();

private:
    bool makeIn(const std::string& folder, const std::string& name, int old);

    Descriptor m_folder;
    std::string m_name;
};

} // namespace nuruka
