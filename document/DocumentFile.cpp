#include "DocumentFile.h"

#include "SjisCodec.h"

#include <algorithm>

namespace nuruka {

std::size_t FileTextDecoder::decode(std::string_view bytes)
{
    // Every byte becomes at most one unit, or a character and its marker from two bytes.
    const sjis::DecodedPiece piece = sjis::decodePiece(bytes, m_text.roomAtEnd(bytes.size()));
    keep(piece.units);
    return piece.bytes;
}

void FileTextDecoder::finish(std::string_view bytes)
{
    keep(sjis::decode(bytes, m_text.roomAtEnd(bytes.size())));
}

void FileTextDecoder::keep(std::size_t units)
{
    char16_t* const decoded = m_text.roomAtEnd(0);
    std::size_t in = 0;
    if (m_afterCr && units > 0) {
        m_afterCr = false;
        if (decoded[0] == u'\n')
            in = 1;
    }
    std::size_t kept = 0;
    for (; in < units; ++in) {
        char16_t c = decoded[in];
        if (c == u'\r') {
            c = u'\n';
            if (in + 1 == units)
                m_afterCr = true;
            else if (decoded[in + 1] == u'\n')
                ++in;
        } else if (c == u'\0') {
            c = nulMark;
        }
        decoded[kept++] = c;
    }
    m_text.keepAppended(kept);
}

TextBuffer textFromFile(std::string_view bytes)
{
    TextBuffer text;
    FileTextDecoder(text).finish(bytes);
    return text;
}

namespace {

constexpr sjis::TextForm fileForm { .crLfLineBreaks = true, .nulMark = nulMark };

} // namespace

std::string fileFromText(std::u16string_view text)
{
    std::string bytes(text.size() * 2, '\0');
    bytes.resize(sjis::Encoder(fileForm).encode(text, bytes.data()));
    return bytes;
}

} // namespace nuruka
