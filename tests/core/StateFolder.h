#pragma once

#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>

// Saving in place keeps a backup in the user's state folder when the file's folder takes none. The
// tests give the program a state folder of their own, open to every user they act as, set before
// the first test runs and removed at the end; backupFolder() is where the backups go.
inline const std::filesystem::path& backupFolder()
{
    static const nuruka::TempFolder state;
    static const std::filesystem::path folder = [] {
        ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        const std::filesystem::path backups = state.path() / "nuruka";
        std::filesystem::create_directory(backups);
        std::filesystem::permissions(backups, std::filesystem::perms::all);
        std::filesystem::permissions(state.path(), std::filesystem::perms::all);
        return backups;
    }();
    return folder;
}

namespace {

[[maybe_unused]] const std::filesystem::path& stateFolderSet = backupFolder();

} // namespace
