/*
 * Filters outside text into a new buffer, then folds its line breaks in place.
 */
#include "PastedText.h"

#include "SjisCodec.h"

namespace nuruka {

TextBuffer pastedText(std::u16string_view text)
{
    TextBuffer pasted;
    char16_t* const kept = pasted.roomAtEnd(text.size());
    const std::size_t filtered = sjis::fromOutside(text, kept);
    // Writing never overtakes reading, so no unread unit is lost; "a\r\nb" shrinks from 4 units to
    // 3.
    std::size_t written = 0;
    for (std::size_t read = 0; read < filtered; ++read) {
        if (kept[read] == u'\r') {
            kept[written++] = u'\n';
            if (read + 1 < filtered && kept[read + 1] == u'\n')
                ++read;
        } else {
            kept[written++] = kept[read];
        }
    }
    pasted.keepAppended(written);
    return pasted;
}

} // namespace nuruka
