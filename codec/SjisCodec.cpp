#include "SjisCodec.h"

#include "Cp932Tables.h"

#include <algorithm>
#include <cstdint>

namespace nuruka::sjis {

namespace {

using namespace tables;

constexpr bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

char16_t characterOf(std::uint16_t code)
{
    if (code < 0x100)
        return singleByte[code];
    return doubleByte[leadIndex(code >> 8)][trailIndex(code & 0xFF)];
}

constexpr unsigned char firstByteOf(std::uint16_t code)
{
    return static_cast<unsigned char>(code >= 0x100 ? code >> 8 : code);
}

// Whether a lone lead byte followed by this byte would be read back as one code.
bool formsCode(unsigned char lead, unsigned char next)
{
    return isTrailByte(next) && doubleByte[leadIndex(lead)][trailIndex(next)] != 0;
}

const AlternativeCode* firstAlternativeOf(char16_t c)
{
    return std::lower_bound(alternativeCodes, alternativeCodes + alternativeCodeCount, c,
        [](const AlternativeCode& a, char16_t character) { return a.character < character; });
}

// The code of the given kind among a character's other codes; none (zero) when it has none.
std::uint16_t alternativeOfKind(char16_t c, int kind)
{
    const auto* end = alternativeCodes + alternativeCodeCount;
    for (auto* alternative = firstAlternativeOf(c);
         alternative != end && alternative->character == c; ++alternative) {
        if (duplicateKindOf(firstByteOf(alternative->code)) == kind)
            return alternative->code;
    }
    return 0;
}

// A code written right after a lone lead byte can fuse with it into a different character on the
// next read. Bytes read from a file never do (they did not when read); in edited text, where the
// bytes between have gone, another code of the same character is chosen when one does not fuse.
std::uint16_t codeAfterLoneLead(unsigned char lead, char16_t c, std::uint16_t code)
{
    if (!formsCode(lead, firstByteOf(code)))
        return code;
    if (!formsCode(lead, firstByteOf(fromUnicode[c])))
        return fromUnicode[c];
    const auto* end = alternativeCodes + alternativeCodeCount;
    for (auto* alternative = firstAlternativeOf(c);
         alternative != end && alternative->character == c; ++alternative) {
        if (!formsCode(lead, firstByteOf(alternative->code)))
            return alternative->code;
    }
    return code;
}

// The code to write for a character, given what follows it: the code a marker names when the
// character has a code of that kind, otherwise the code Windows writes.
std::uint16_t codeOf(char16_t c, std::u16string_view text, std::size_t next)
{
    if (next < text.size() && isCodeMarker(text[next])) {
        if (const std::uint16_t code = alternativeOfKind(c, text[next] - firstCodeMarker))
            return code;
    }
    return fromUnicode[c];
}

// A high surrogate followed by a low one is a single character outside the BMP, which code page
// 932 never holds; it is skipped as a whole so it becomes one "?", not two.
std::size_t unitsOfCharacter(std::u16string_view text, std::size_t i)
{
    return isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]) ? 2 : 1;
}

} // namespace

std::u16string decode(std::string_view bytes)
{
    // Decoding never yields more characters than there are bytes, so the output is sized once.
    std::u16string text(bytes.size(), u'\0');
    text.resize(decode(bytes, text.data()));
    return text;
}

namespace {

template <bool keepFinalLead>
DecodedPiece decodeBytes(std::string_view bytes, char16_t* const start)
{
    char16_t* out = start;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = in + bytes.size();
    while (in != end) {
        const unsigned char byte = *in++;
        if (isLeadByte(byte)) {
            if (in != end && isTrailByte(*in)) {
                const char16_t c = doubleByte[leadIndex(byte)][trailIndex(*in)];
                if (c != 0) {
                    *out++ = c;
                    const int kind = duplicateKindOf(byte);
                    if (kind != noDuplicateKind && fromUnicode[c] != (byte << 8 | *in))
                        *out++ = static_cast<char16_t>(firstCodeMarker + kind);
                    ++in;
                    continue;
                }
            }
            if (keepFinalLead && in == end) {
                --in;
                break;
            }
            *out++ = static_cast<char16_t>(reservedBase + byte);
            continue;
        }
        const char16_t c = singleByte[byte];
        *out++ = c != 0 || byte == 0 ? c : static_cast<char16_t>(reservedBase + byte);
    }
    return { static_cast<std::size_t>(out - start),
        static_cast<std::size_t>(in - reinterpret_cast<const unsigned char*>(bytes.data())) };
}

} // namespace

std::size_t decode(std::string_view bytes, char16_t* const start)
{
    return decodeBytes<false>(bytes, start).units;
}

DecodedPiece decodePiece(std::string_view bytes, char16_t* const start)
{
    return decodeBytes<true>(bytes, start);
}

std::string encode(std::u16string_view text)
{
    std::string bytes;
    appendEncoded(text, bytes);
    return bytes;
}

void appendEncoded(std::u16string_view text, std::string& bytes)
{
    const std::size_t kept = bytes.size();
    bytes.resize(kept + text.size() * 2);
    char* out = bytes.data() + kept;
    bool afterLoneLead = false;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        // A marker is written as part of the character before it; one that follows no character
        // of its kind (left over when the character was deleted) is dropped, as it shows nothing.
        if (isCodeMarker(c)) {
            ++i;
            continue;
        }
        if (isReserved(c)) {
            const auto byte = static_cast<unsigned char>(c - reservedBase);
            *out++ = static_cast<char>(byte);
            afterLoneLead = isLeadByte(byte);
            ++i;
            continue;
        }
        // Zero is "no code" for every character but U+0000, and for lone surrogates too.
        std::uint16_t code = codeOf(c, text, i + 1);
        if (code == 0 && c != 0) {
            *out++ = '?';
            afterLoneLead = false;
            i += unitsOfCharacter(text, i);
            continue;
        }
        if (afterLoneLead)
            code = codeAfterLoneLead(static_cast<unsigned char>(out[-1]), c, code);
        afterLoneLead = false;
        if (code >= 0x100)
            *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code & 0xFF);
        ++i;
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
}

std::u16string fromOutside(std::u16string_view text)
{
    std::u16string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        // Markers only keep a file's own code; what arrives from outside gets Windows' code.
        if (isCodeMarker(c)) {
            ++i;
            continue;
        }
        const std::uint16_t code = fromUnicode[c];
        if ((code == 0 && c != 0) || isReserved(c)) {
            kept.push_back(u'?');
            i += unitsOfCharacter(text, i);
            continue;
        }
        kept.push_back(characterOf(code));
        ++i;
    }
    return kept;
}

} // namespace nuruka::sjis
