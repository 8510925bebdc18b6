#pragma once

#include "TextBuffer.h"

#include <string_view>

namespace nuruka {

// Text from outside the program (the clipboard, assistive technology) as the text area holds it:
// what code page 932 cannot hold becomes "?", so that what is seen is what is saved, and CR LF or
// a lone CR becomes one line break.
// Made straight in a text's own buffer, so that a paste of tens of megabytes is written once.
TextBuffer pastedText(std::u16string_view text);

} // namespace nuruka
