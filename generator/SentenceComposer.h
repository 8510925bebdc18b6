#pragma once

#include "RereadableFile.h"
#include "StringList.h"

#include <filesystem>
#include <string>

namespace nuruka {

class RandomGenerator;

// Composes sentences, person が person と place で action, from the word lists in
// <programFolder>/data. Every sentence reads its lists afresh, so edits to the lists show at the
// next keystroke; only where the lists are is settled once, and the lists stay open between
// sentences while their names still lead to them.
class SentenceComposer
{
public:
    explicit SentenceComposer(const std::filesystem::path& programFolder);

    // Returns Shift_JIS bytes. Throws FileOpenError for a list that cannot be read and
    // ListIndexError for an empty one; the lists of earlier slots have been read by then.
    std::string compose(RandomGenerator& random);

private:
    // Each list keeps its entries' room from one sentence to the next.
    struct WordList
    {
        RereadableFile file;
        StringList entries;
    };

    WordList m_people;
    WordList m_places;
    WordList m_actions;
};

} // namespace nuruka
