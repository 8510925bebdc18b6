#include "SentenceComposer.h"

#include "RandomGenerator.h"
#include "StringList.h"

#include <array>
#include <string_view>

namespace nuruka {

namespace {

struct Slot
{
    const char* list;
    std::string_view particle;
};

// The particles are written as Shift_JIS bytes because the sentence is Shift_JIS throughout:
// が, と, で, and nothing after the action.
constexpr std::array<Slot, 4> slots { {
    { "who.dat", "\x82\xAA" },
    { "who.dat", "\x82\xC6" },
    { "where.dat", "\x82\xC5" },
    { "what.dat", "" },
} };

} // namespace

std::string composeSentence(const std::filesystem::path& programFolder, RandomGenerator& random)
{
    const std::filesystem::path dataFolder = programFolder / "data";
    std::string sentence;
    for (const Slot& slot : slots) {
        StringList list;
        list.loadFromFile(dataFolder / slot.list);
        // An empty list draws index 0, which at() turns into the error the user sees.
        const auto index = static_cast<long long>(random.next(list.count()));
        sentence += list.at(index);
        sentence += slot.particle;
    }
    return sentence;
}

} // namespace nuruka
