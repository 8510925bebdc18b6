#include "DocumentFile.h"

#include "SjisCodec.h"

namespace nuruka {

std::u16string textFromFile(std::string_view bytes)
{
    std::u16string text = sjis::decode(bytes);
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        char16_t c = text[in];
        if (c == u'\r') {
            c = u'\n';
            if (in + 1 < text.size() && text[in + 1] == u'\n')
                ++in;
        } else if (c == u'\0') {
            c = nulMark;
        }
        text[out++] = c;
    }
    text.resize(out);
    return text;
}

std::string fileFromText(std::u16string_view text)
{
    std::u16string windowsText;
    windowsText.reserve(text.size() + text.size() / 16);
    for (const char16_t c : text) {
        if (c == u'\n')
            windowsText += u"\r\n";
        else
            windowsText += c == nulMark ? u'\0' : c;
    }
    return sjis::encode(windowsText);
}

} // namespace nuruka
