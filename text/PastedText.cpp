#include "PastedText.h"

#include "SjisCodec.h"

namespace nuruka {

std::u16string pastedText(std::u16string_view text)
{
    std::u16string kept = sjis::fromOutside(text);
    std::size_t written = 0;
    for (std::size_t read = 0; read < kept.size(); ++read) {
        if (kept[read] == u'\r') {
            kept[written++] = u'\n';
            if (read + 1 < kept.size() && kept[read + 1] == u'\n')
                ++read;
        } else {
            kept[written++] = kept[read];
        }
    }
    kept.resize(written);
    return kept;
}

} // namespace nuruka
