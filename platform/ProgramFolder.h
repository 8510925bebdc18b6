#pragma once

#include <filesystem>

namespace nuruka {

// The folder of the running executable, links resolved, so the word lists beside it are found
// whatever the working folder and however the program was started.
std::filesystem::path programFolder();

} // namespace nuruka
