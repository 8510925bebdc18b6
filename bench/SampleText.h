#pragma once

#include <cstddef>
#include <string>

namespace bench {

// Lines of the shipped kind, as many as fit in the given length in UTF-16 units.
inline std::u16string linesOf(std::size_t length)
{
    const std::u16string line = u"佐藤さんが猫と屋上で踊った\n";
    std::u16string text;
    text.reserve(length);
    while (text.size() + line.size() <= length)
        text += line;
    return text;
}

} // namespace bench
