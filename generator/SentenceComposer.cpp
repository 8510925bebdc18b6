#include "SentenceComposer.h"

#include "RandomGenerator.h"
#include "StringList.h"

#include <string_view>

namespace nuruka {

SentenceComposer::SentenceComposer(const std::filesystem::path& programFolder)
    : m_people { RereadableFile(programFolder / "data" / "who.dat"), {} }
    , m_places { RereadableFile(programFolder / "data" / "where.dat"), {} }
    , m_actions { RereadableFile(programFolder / "data" / "what.dat"), {} }
{ }

std::string SentenceComposer::compose(RandomGenerator& random)
{
    struct Slot
    {
        WordList& list;
        bool readAgain; // False where the slot draws again from the reading before.
        std::string_view particle;
    };
    // The particles are written as Shift_JIS bytes because the sentence is Shift_JIS throughout:
    // が, と, で, and nothing after the action. Both people come from one reading of their list,
    // which saves a quarter of the key's file work; the sentence is the one two readings would
    // give, unless the list changes within the microseconds between them.
    const Slot slots[] = {
        { m_people, true, "\x82\xAA" },
        { m_people, false, "\x82\xC6" },
        { m_places, true, "\x82\xC5" },
        { m_actions, true, "" },
    };
    std::string sentence;
    for (const Slot& slot : slots) {
        StringList& entries = slot.list.entries;
        if (slot.readAgain)
            entries.load(slot.list.file);
        // An empty list draws index 0, which at() turns into the error the user sees.
        const auto index = static_cast<long long>(random.next(entries.count()));
        sentence += entries.at(index);
        sentence += slot.particle;
    }
    return sentence;
}

} // namespace nuruka
