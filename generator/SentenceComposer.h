#pragma once

#include <filesystem>
#include <string>

namespace nuruka {

class RandomGenerator;

// Composes one sentence, person が person と place で action, from the word lists in
// <programFolder>/data. Each slot reads its list afresh, so edits to the lists show at the next
// keystroke. Returns Shift_JIS bytes. Throws FileOpenError for a list that cannot be read and
// ListIndexError for an empty one; the lists of earlier slots have been read by then.
std::string composeSentence(const std::filesystem::path& programFolder, RandomGenerator& random);

} // namespace nuruka
