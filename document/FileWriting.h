#pragma once

#include "ContentSource.h"

#include <filesystem>
#include <string_view>

// Writing a document's bytes as the whole content of a file, keeping the file what it was: the
// same owner, group, mode, access control lists, extended attributes and links. Opening is
// checked as a plain create-or-truncate open would check it, so the file can be saved exactly when
// such an open would succeed, and a file that is no regular file is never touched.
//
// An existing file is replaced by a complete new copy (written beside it and renamed over it) only
// when that copy cannot be told apart from the old file; otherwise it is written in place, after
// keeping a backup of its old content on the disk and reserving the room the new bytes need, so
// that a full disk leaves it as it was and a kill at any moment leaves a whole version.
namespace nuruka {

// Throws FileCreateError (naming the path) when the file cannot be opened for writing or is no
// regular file, and StreamWriteError when writing fails; a failure leaves an existing file whole,
// or, when writing in place fails after the file was touched, its old content whole in the backup.
void writeWholeFile(const std::filesystem::path& path, const ContentSource& content);

// The same for bytes already whole in memory.
inline void writeWholeFile(const std::filesystem::path& path, std::string_view bytes)
{
    writeWholeFile(path, WholeBytes(bytes));
}

} // namespace nuruka
