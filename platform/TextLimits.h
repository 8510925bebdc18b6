#pragma once

#include <cstdint>

namespace nuruka {

// The largest text, in UTF-16 units, that the text area takes from a file or the clipboard. Near
// this size Qt's text area still opens, scrolls and saves within seconds; far beyond it the window
// would stop answering.
inline constexpr std::int64_t maximumTextLength = 64 * 1024 * 1024;

} // namespace nuruka
