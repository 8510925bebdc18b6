#pragma once

#include <filesystem>
#include <string>

namespace nuruka {

class RandomGenerator;

// Composes sentences, person が person と place で action, from the word lists in
// <programFolder>/data. Every sentence reads its lists afresh, so edits to the lists show at the
// next keystroke; only where the lists are is settled once.
class SentenceComposer
{
public:
    explicit SentenceComposer(const std::filesystem::path& programFolder);

    // Returns Shift_JIS bytes. Throws FileOpenError for a list that cannot be read and
    // ListIndexError for an empty one; the lists of earlier slots have been read by then.
    std::string compose(RandomGenerator& random) const;

private:
    std::filesystem::path m_people;
    std::filesystem::path m_places;
    std::filesystem::path m_actions;
};

} // namespace nuruka
