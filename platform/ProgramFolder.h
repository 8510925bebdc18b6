#pragma once

#include <filesystem>

namespace nuruka {

// The folder of the running executable's real file, links resolved and its name kept byte for
// byte, so the word lists beside it are found whatever the working folder, however the program
// was started and whatever its folder is called. Throws FileOpenError naming /proc/self/exe when
// the system does not tell.
std::filesystem::path programFolder();

} // namespace nuruka
