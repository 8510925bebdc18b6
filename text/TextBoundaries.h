#pragma once

#include "TextPieces.h"

#include <cstddef>
#include <utility>

// Where the caret may stand and where words begin, for caret movement, deletion and selection.
// A surrogate pair and a character with the code markers that follow it are one character: the
// caret never stands inside one, and one step passes all of it. The text is read where it lies, so
// that the buffer's gap never moves for a look around the caret.
namespace nuruka::boundaries {

// The position itself when the caret may stand there, else the start of the character it cuts.
std::size_t characterStart(const TextPieces& text, std::size_t position);
std::size_t nextCharacter(const TextPieces& text, std::size_t position);
std::size_t previousCharacter(const TextPieces& text, std::size_t position);

// Words are runs of one kind of character: letters and digits, hiragana, katakana, ideographs,
// punctuation, blanks. A line break is a word of its own.
std::size_t nextWord(const TextPieces& text, std::size_t position);
std::size_t previousWord(const TextPieces& text, std::size_t position);
// The word a double-click at the position selects: the run that holds the character after it, or
// the one before it at the end of a line.
std::pair<std::size_t, std::size_t> wordAt(const TextPieces& text, std::size_t position);

} // namespace nuruka::boundaries
