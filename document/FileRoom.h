#pragma once

#include <cstddef>

namespace nuruka {

// Claims the room a file's new content of the given length needs before any byte of it is written,
// so that a full disk, a quota or the file-size limit is met while the file is still untouched.
// False when the room is not there.
bool reserveRoom(int fd, std::size_t length);

} // namespace nuruka
