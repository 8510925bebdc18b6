#include "DocumentFile.h"

#include "SjisCodec.h"

#include <algorithm>
#include <memory>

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

// At most two bytes a unit, a line break's CR LF included: a piece's bytes fit in a megabyte.
constexpr std::size_t pieceUnits = 1 << 19;

} // namespace

EncodedText::EncodedText(std::u16string_view text)
    : m_text(text)
    , m_size(sjis::encodedSize(text, fileForm))
{ }

bool EncodedText::writeTo(const PieceWriter& write) const
{
    // A piece may end two units late, where splitPoint lets the text be cut.
    const std::size_t room = 2 * (std::min(pieceUnits, m_text.size()) + 2);
    const auto buffer = std::make_unique_for_overwrite<char[]>(room);
    sjis::Encoder encoder(fileForm);
    std::size_t start = 0;
    while (start < m_text.size()) {
        const std::size_t end
            = sjis::splitPoint(m_text, std::min(start + pieceUnits, m_text.size()));
        const std::size_t length = encoder.encode(m_text.substr(start, end - start), buffer.get());
        if (!write(std::string_view(buffer.get(), length)))
            return false;
        start = end;
    }
    return true;
}

std::string fileFromText(std::u16string_view text)
{
    const EncodedText encoded(text);
    std::string bytes;
    bytes.reserve(encoded.size());
    encoded.writeTo([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

} // namespace nuruka
