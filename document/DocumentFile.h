#pragma once

#include <string>
#include <string_view>

// The document file format. Read: the bytes are Shift_JIS; CR LF, a lone CR and a lone LF each
// become one line break; a NUL byte is kept as a visible mark so nothing after it is lost.
// Written: Shift_JIS with CR LF line breaks, no byte-order mark, nothing added at the end; the
// mark becomes NUL again. Opening and saving any file gives back its bytes with CR LF line breaks.
namespace nuruka {

inline constexpr char16_t nulMark = u'\u2400';

std::u16string textFromFile(std::string_view bytes);
// Writes the text into out, which must have room for bytes.size() units; returns the units written.
std::size_t textFromFile(std::string_view bytes, char16_t* out);
std::string fileFromText(std::u16string_view text);

} // namespace nuruka
