#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

// What makes a file that file besides its bytes: owner, group, mode, extended attributes (access
// control lists and file capabilities among them) and inode flags; how to give them to a twin, and
// how to restore what the kernel strips from a file when it is written.
namespace nuruka {

using Attributes = std::map<std::string, std::string>;

struct FileIdentity
{
    struct stat status;
    Attributes attributes;
    int inodeFlags;
};

// Nothing when one of the file's attributes cannot be read.
std::optional<FileIdentity> identityOf(int fd, const struct stat& status);

// Gives the file owner, group, inode flags, attributes and mode, in the order that keeps each
// step from undoing an earlier one, and checks the result: false when any of them could not be
// given.
bool giveIdentity(const FileIdentity& identity, int fd);

// Writing a file makes the kernel clear its set-id bits (unless the writer may set them) and
// remove its file capability. Sets them again where this process may.
void restoreWhatWritingStrips(const FileIdentity& identity, int fd);

// A folder that is append-only takes new names but lets none be renamed or removed.
bool isAppendOnly(int folder);

} // namespace nuruka
