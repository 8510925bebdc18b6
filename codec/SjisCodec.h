#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Shift_JIS as Windows code page 932, lossless in both directions.
//
// Every valid code decodes to the character Windows gives it, and encoding writes the code it was
// read from: a character's preferred code, the one Windows writes, decodes to the bare character,
// any other code to the character and a code marker (below). Bytes that are not valid code page
// 932 (0x80, 0xA0, 0xFD to 0xFF, a lead byte without a valid trail byte) decode to a reserved
// private-use code point, 0xF700 plus the byte, and encode back to that byte, so any bytes decoded
// and encoded again come back exactly.
namespace nuruka::sjis {

std::u16string decode(std::string_view bytes);
// Decodes into out, which must have room for bytes.size() units; returns the units written. Lets a
// large file decode straight into the buffer that will hold it.
std::size_t decode(std::string_view bytes, char16_t* out);

struct DecodedPiece
{
    std::size_t units;
    std::size_t bytes;
};
// For bytes that arrive in pieces: decodes like decode, but a lead byte at the very end, whose
// trail byte may open the next piece, is left undecoded. Returns the units written and the bytes
// taken; the rest belongs in front of the next piece.
DecodedPiece decodePiece(std::string_view bytes, char16_t* out);

// Characters that code page 932 cannot hold become "?"; reserved code points become their byte.
// A character followed by a code marker gets the code the marker names, any other character the
// code Windows writes; a marker that names no code of the character before it is dropped. One case
// differs: right after a stray lead byte, where the code would fuse with the stray byte into
// another character, another code of the same character is written.
std::string encode(std::u16string_view text);

// What encoding writes for a line feed and for the character that stands for NUL: Windows text
// files break lines with CR LF, and a text can show NUL as a visible mark in place of the
// invisible U+0000. The mark must be a character code page 932 cannot hold (std::invalid_argument
// otherwise), or a file's own character could not be told from it.
struct TextForm
{
    bool crLfLineBreaks = false;
    char16_t nulMark = u'\0';
};

// The length of the encoded text, without writing it.
std::size_t encodedSize(std::u16string_view text, const TextForm& form = {});

// Encodes a large text a piece at a time into memory of the caller's, so that its bytes are never
// held whole. The pieces, each cut where splitPoint allows, give together exactly the bytes the
// whole text gives: a stray lead byte at the end of one piece is remembered for the start of the
// next.
class Encoder
{
public:
    explicit Encoder(const TextForm& form = {});

    // Writes the piece's bytes to out, which must have room for two bytes a unit; returns how
    // many it wrote.
    std::size_t encode(std::u16string_view piece, char* out);

private:
    TextForm m_form;
    // The last byte written when it was a lead byte of no code; zero otherwise.
    unsigned char m_strayLead = 0;
};

// Where a piece that should end at wanted may end: wanted itself, unless that would separate
// a character from its code marker or the two halves of a surrogate pair; then a unit or two later.
std::size_t splitPoint(std::u16string_view text, std::size_t wanted);

// Text arriving from outside (clipboard, input methods) as the program will keep it: what code
// page 932 cannot hold (reserved code points included) becomes "?", and a character with only a
// one-way mapping (such as U+00A5 to 0x5C) becomes the character its code decodes to, so what the
// user sees is what gets saved. Code markers are dropped, so the text gets the codes Windows
// writes.
std::u16string fromOutside(std::u16string_view text);
// Writes into out, which must have room for text.size() units; returns the units written.
std::size_t fromOutside(std::u16string_view text, char16_t* out);

constexpr char16_t reservedBase = 0xF700;

constexpr bool isReserved(char16_t c)
{
    return c >= reservedBase + 0x80 && c <= reservedBase + 0xFF;
}

// A code that is one of several codes of the same character is held as that character followed
// by an invisible marker saying which of its codes the file had, so that saving writes the file's
// own bytes back. Caret movement, deletion and copying treat the character and its marker as one.
// The marker names the kind of the code (Cp932Tables.h): U+FE00 NEC's special characters (0x87),
// U+FE01 the IBM extensions as NEC selected them (0xED, 0xEE), U+FE02 IBM's own (0xFA to 0xFC).
constexpr char16_t firstCodeMarker = 0xFE00;
constexpr char16_t lastCodeMarker = 0xFE02;

constexpr bool isCodeMarker(char16_t c)
{
    return c >= firstCodeMarker && c <= lastCodeMarker;
}

} // namespace nuruka::sjis
