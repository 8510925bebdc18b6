#pragma once

// The calls through which saving changes files, counted, and ended at the chosen one by SIGKILL:
// the program killed at that moment, as the out-of-memory killer or a logout timeout kills it. A
// write chosen this way writes half its bytes first, as a write the kill cuts short. This test
// program's own definitions of these C library functions stand in for the library's.
namespace faults {

// The call (counted from 1) at which the process is killed; 0 kills at none.
void killAtCall(int call);

} // namespace faults
