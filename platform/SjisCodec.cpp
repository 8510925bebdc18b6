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

// Writing the preferred code of a duplicate right after a lone lead byte can fuse the two into a
// different character on the next read. The code the character was read from cannot fuse (it did
// not when read), so another code of the character is chosen in that case; file bytes that never
// went through an edit then read back the same.
std::uint16_t codeAfterLoneLead(unsigned char lead, char16_t c, std::uint16_t code)
{
    if (!formsCode(lead, firstByteOf(code)))
        return code;
    const auto* end = alternativeCodes + alternativeCodeCount;
    auto* alternative = std::lower_bound(alternativeCodes, end, c,
        [](const AlternativeCode& a, char16_t character) { return a.character < character; });
    for (; alternative != end && alternative->character == c; ++alternative) {
        if (!formsCode(lead, firstByteOf(alternative->code)))
            return alternative->code;
    }
    return code;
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

std::size_t decode(std::string_view bytes, char16_t* const start)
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
                    ++in;
                    continue;
                }
            }
            *out++ = static_cast<char16_t>(reservedBase + byte);
            continue;
        }
        const char16_t c = singleByte[byte];
        *out++ = c != 0 || byte == 0 ? c : static_cast<char16_t>(reservedBase + byte);
    }
    return static_cast<std::size_t>(out - start);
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
        if (isReserved(c)) {
            const auto byte = static_cast<unsigned char>(c - reservedBase);
            *out++ = static_cast<char>(byte);
            afterLoneLead = isLeadByte(byte);
            ++i;
            continue;
        }
        // Zero is "no code" for every character but U+0000, and for lone surrogates too.
        std::uint16_t code = fromUnicode[c];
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
