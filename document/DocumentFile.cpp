#include "DocumentFile.h"

#include "SjisCodec.h"

#include <algorithm>

namespace nuruka {

std::u16string textFromFile(std::string_view bytes)
{
    // Decoded a piece at a time and appended: a string sized up front would be filled with zeros,
    // touching every page of room that a text of double-byte characters never uses. A piece ends
    // after a line feed, which is never part of a code or of a CR LF pair still to come.
    constexpr std::size_t pieceSize = 1 << 20;
    std::u16string text;
    text.reserve(bytes.size());
    std::u16string piece;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', std::min(start + pieceSize, bytes.size()) - 1);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        piece.resize(end - start);
        piece.resize(textFromFile(bytes.substr(start, end - start), piece.data()));
        text += piece;
        start = end;
    }
    return text;
}

std::size_t textFromFile(std::string_view bytes, char16_t* const out)
{
    const std::size_t decoded = sjis::decode(bytes, out);
    std::size_t kept = 0;
    for (std::size_t in = 0; in < decoded; ++in) {
        char16_t c = out[in];
        if (c == u'\r') {
            c = u'\n';
            if (in + 1 < decoded && out[in + 1] == u'\n')
                ++in;
        } else if (c == u'\0') {
            c = nulMark;
        }
        out[kept++] = c;
    }
    return kept;
}

std::string fileFromText(std::u16string_view text)
{
    // Encoded a line at a time into one buffer; neither a line break nor NUL is a trail byte, so
    // no code can straddle two pieces.
    std::string bytes;
    bytes.reserve(text.size() * 2);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != nulMark)
            continue;
        sjis::appendEncoded(text.substr(start, i - start), bytes);
        bytes += text[i] == u'\n' ? std::string_view("\r\n") : std::string_view("\0", 1);
        start = i + 1;
    }
    sjis::appendEncoded(text.substr(start), bytes);
    return bytes;
}

} // namespace nuruka
