#include "SjisCodec.h"

#include "Cp932Tables.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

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

// Where encoded bytes go: into memory, or only counted, so that the length comes from the very
// steps that write the bytes.
class ByteWriter
{
public:
    explicit ByteWriter(char* out)
        : m_start(out)
        , m_out(out)
    { }
    // Both bytes are stored either way, without a branch that mixed text would mispredict; after a
    // one-byte code the second is overwritten by what follows.
    void code(std::uint16_t code)
    {
        const bool twoBytes = code > 0xFF;
        m_out[0] = static_cast<char>(twoBytes ? code >> 8 : code);
        m_out[1] = static_cast<char>(code);
        m_out += 1 + twoBytes;
    }
    void byte(unsigned char byte) { *m_out++ = static_cast<char>(byte); }
    std::size_t written() const { return static_cast<std::size_t>(m_out - m_start); }

private:
    char* m_start;
    char* m_out;
};

class ByteCounter
{
public:
    void code(std::uint16_t code) { m_count += 1 + (code > 0xFF); }
    void byte(unsigned char) { ++m_count; }
    std::size_t written() const { return m_count; }

private:
    std::size_t m_count = 0;
};

// Encodes the character at i, whatever it is, and returns where the next one starts.
template <typename Output>
std::size_t encodeCharacter(std::u16string_view text, std::size_t i, const TextForm& form,
    Output& out, unsigned char& strayLead)
{
    const char16_t c = text[i];
    // A marker is written as part of the character before it; one that follows no character of
    // its kind (left over when the character was deleted) is dropped, as it shows nothing.
    if (isCodeMarker(c))
        return i + 1;
    if (isReserved(c)) {
        const auto byte = static_cast<unsigned char>(c - reservedBase);
        out.byte(byte);
        strayLead = isLeadByte(byte) ? byte : 0;
        return i + 1;
    }
    // Neither CR, LF nor NUL is a trail byte, so none fuses with a stray lead byte before it.
    if (c == u'\n' && form.crLfLineBreaks) {
        out.byte('\r');
        out.byte('\n');
        strayLead = 0;
        return i + 1;
    }
    if (c == form.nulMark) {
        out.byte(0);
        strayLead = 0;
        return i + 1;
    }
    // Zero is "no code" for every character but U+0000, and for lone surrogates too.
    std::uint16_t code = codeOf(c, text, i + 1);
    if (code == 0 && c != 0) {
        out.byte('?');
        strayLead = 0;
        return i + unitsOfCharacter(text, i);
    }
    if (strayLead != 0)
        code = codeAfterLoneLead(strayLead, c, code);
    strayLead = 0;
    out.code(code);
    return i + 1;
}

// Takes the output and the stray lead byte by value: kept in registers, as no byte written can
// alias them.
template <typename Output>
Output encodeTo(
    std::u16string_view text, const TextForm& form, Output out, unsigned char& strayLeadBefore)
{
    unsigned char strayLead = strayLeadBefore;
    std::size_t i = 0;
    while (i < text.size()) {
        // Nearly every character has a code of its own, is no control character and is followed
        // by another character with a code: it takes this loop alone, each code looked up once.
        // Reserved code points, markers and what cannot be encoded have no code in the table (the
        // table generator checks), nor has the NUL mark (checked below), so they and a character
        // followed by a marker are left to the general case, as are line breaks and the last
        // character, which nothing follows.
        if (strayLead == 0 && i + 1 < text.size()) {
            std::uint16_t code = fromUnicode[text[i]];
            for (; i + 1 < text.size(); ++i) {
                const std::uint16_t next = fromUnicode[text[i + 1]];
                if (code < 0x20 || next == 0)
                    break;
                out.code(code);
                code = next;
            }
        }
        i = encodeCharacter(text, i, form, out, strayLead);
    }
    strayLeadBefore = strayLead;
    return out;
}

// The fast loop above would take a NUL mark with a code for an ordinary character.
const TextForm& checked(const TextForm& form)
{
    if (form.nulMark != u'\0' && fromUnicode[form.nulMark] != 0)
        throw std::invalid_argument("the NUL mark is a character code page 932 holds");
    return form;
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
    std::string bytes(text.size() * 2, '\0');
    bytes.resize(Encoder().encode(text, bytes.data()));
    return bytes;
}

std::size_t encodedSize(std::u16string_view text, const TextForm& form)
{
    unsigned char strayLead = 0;
    return encodeTo(text, checked(form), ByteCounter(), strayLead).written();
}

Encoder::Encoder(const TextForm& form)
    : m_form(checked(form))
{ }

std::size_t Encoder::encode(std::u16string_view piece, char* out)
{
    return encodeTo(piece, m_form, ByteWriter(out), m_strayLead).written();
}

std::size_t splitPoint(std::u16string_view text, std::size_t wanted)
{
    std::size_t at = wanted;
    // Past a marker that follows a character (a marker after a marker is dropped alone), and past
    // the second half of a surrogate pair, which is one character; a unit or two at most.
    while (at > 0 && at < text.size()
        && ((isCodeMarker(text[at]) && !isCodeMarker(text[at - 1]))
            || (isLowSurrogate(text[at]) && isHighSurrogate(text[at - 1]))))
        ++at;
    return at;
}

std::u16string fromOutside(std::u16string_view text)
{
    std::u16string kept(text.size(), u'\0');
    kept.resize(fromOutside(text, kept.data()));
    return kept;
}

std::size_t fromOutside(std::u16string_view text, char16_t* const start)
{
    char16_t* out = start;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        // Markers only keep a file's own code; what arrives from outside gets Windows' code.
        if (isCodeMarker(c)) {
            ++i;
            continue;
        }
        const std::uint16_t code = fromUnicode[c];
        if ((code == 0 && c != 0) || isReserved(c)) {
            *out++ = u'?';
            i += unitsOfCharacter(text, i);
            continue;
        }
        *out++ = characterOf(code);
        ++i;
    }
    return static_cast<std::size_t>(out - start);
}

} // namespace nuruka::sjis
