#pragma once

#include <string>
#include <string_view>

namespace nuruka {

// Text from outside the program (the clipboard, assistive technology) as the text area holds it:
// what code page 932 cannot hold becomes "?", so that what is seen is what is saved, and CR LF or
// a lone CR becomes one line break.
std::u16string pastedText(std::u16string_view text);

} // namespace nuruka
