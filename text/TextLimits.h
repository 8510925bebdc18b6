#pragma once

#include <cstdint>

namespace nuruka {

// The largest text, in UTF-16 units, that the text area holds. Whatever would take it beyond this,
// a file, a paste or an appended sentence, is refused whole.
inline constexpr std::int64_t maximumTextLength = 64 * 1024 * 1024;

} // namespace nuruka
