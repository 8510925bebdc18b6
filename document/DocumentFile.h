#pragma once

#include "ContentSource.h"
#include "TextBuffer.h"

#include <string>
#include <string_view>

// The document file format. Read: the bytes are Shift_JIS; CR LF, a lone CR and a lone LF each
// become one line break; a NUL byte is kept as a visible mark so nothing after it is lost.
// Written: Shift_JIS with CR LF line breaks, no byte-order mark, nothing added at the end; the
// mark becomes NUL again. Opening and saving any file gives back its bytes with CR LF line breaks.
namespace nuruka {

inline constexpr char16_t nulMark = u'\u2400';

// Reads a file's bytes, handed over in pieces of any size, straight into the end of a text, so
// that a large file is never held whole in memory nor copied once decoded.
class FileTextDecoder
{
public:
    explicit FileTextDecoder(TextBuffer& text)
        : m_text(text)
    { }

    // Takes in what of bytes can be read without what follows, and returns how much that is: all
    // of it, but for a lead byte at the very end, which goes in front of the next piece.
    std::size_t decode(std::string_view bytes);
    // Takes in the file's last bytes, all of them.
    void finish(std::string_view bytes);

private:
    void keep(std::size_t units);

    TextBuffer& m_text;
    // A CR ended the last piece: an LF opening this one belongs to the same line break.
    bool m_afterCr = false;
};

TextBuffer textFromFile(std::string_view bytes);

// The file's bytes of a text, encoded a piece at a time as they are written, into a buffer of about
// a megabyte: a large text is saved without its bytes ever being held whole. The text must stay
// as it is while they are written.
class EncodedText : public ContentSource
{
public:
    explicit EncodedText(std::u16string_view text);

    std::size_t size() const override { return m_size; }
    bool writeTo(const PieceWriter& write) const override;

private:
    std::u16string_view m_text;
    std::size_t m_size;
};

// The same bytes whole, for a text small enough to hold them.
std::string fileFromText(std::u16string_view text);

} // namespace nuruka
