#pragma once

#include <cstddef>
#include <cstdint>

// The code page 932 tables behind the Shift_JIS codec. Their definitions are generated at build
// time from glibc's iconv (see tablegen/), so they hold exactly the codes Windows reads and writes.
//
// A zero entry means "no character" except where zero is a real value: byte 0x00 and U+0000 map
// to each other.
namespace nuruka::sjis::tables {

constexpr bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC;
}

constexpr int leadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr int trailCount = 0xFC - 0x40 + 1;

// The lead bytes form two ranges; the double-byte table packs them into consecutive rows.
constexpr int leadIndex(unsigned char lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F;
}

constexpr int trailIndex(unsigned char trail)
{
    return trail - 0x40;
}

// The character of each single byte; lead bytes and invalid bytes have none.
extern const char16_t singleByte[256];

// The character of each lead byte and trail byte pair, by leadIndex and trailIndex.
extern const char16_t doubleByte[leadCount][trailCount];

// The code written for each BMP code point: below 0x100 a single byte, otherwise lead byte * 256
// plus trail byte.
extern const std::uint16_t fromUnicode[0x10000];

// The codes of a character other than the one Windows writes for it fall into three kinds by lead
// byte: NEC's special characters (0x87), the IBM extensions as NEC selected them (0xED, 0xEE) and
// IBM's own extensions (0xFA to 0xFC). No character has two such codes of one kind (the table
// generator checks), so a character and a kind name one code.
constexpr int duplicateKindCount = 3;
constexpr int noDuplicateKind = -1;

constexpr int duplicateKindOf(unsigned char lead)
{
    if (lead == 0x87)
        return 0;
    if (lead == 0xED || lead == 0xEE)
        return 1;
    if (lead >= 0xFA && lead <= 0xFC)
        return 2;
    return noDuplicateKind;
}

// A character with more than one code, and one of its codes other than the one written for it.
struct AlternativeCode
{
    char16_t character;
    std::uint16_t code;
};

// Every code that is not the code written for its character, ordered by character and then code.
extern const AlternativeCode alternativeCodes[];
extern const std::size_t alternativeCodeCount;

} // namespace nuruka::sjis::tables
