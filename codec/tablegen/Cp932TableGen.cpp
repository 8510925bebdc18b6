// Writes the C++ source of the code page 932 tables declared in Cp932Tables.h.
//
// glibc's CP932 converter agrees with Windows byte for byte, including which of two duplicate
// codes is written for a character, so the tables are asked of it rather than typed in. Each code
// is converted on its own with fresh converter state, which keeps a failure in one code from
// leaking into the next.

#include "../Cp932Tables.h"
#include "../SjisCodec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nuruka::sjis::tables;

class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_handle(iconv_open(to, from))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The converted bytes, or nothing when iconv rejects the input or leaves part of it unread.
    std::optional<std::string> convert(std::string input)
    {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 16> output {};
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        if (iconv(m_handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)
            || inLeft != 0)
            return std::nullopt;
        // Flushing matters for stateful encodings only, but costs nothing for the others.
        if (iconv(m_handle, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        return std::string(output.data(), out);
    }

private:
    iconv_t m_handle;
};

struct Tables
{
    std::vector<char16_t> single = std::vector<char16_t>(256);
    std::vector<char16_t> pairs = std::vector<char16_t>(leadCount * trailCount);
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000);
};

std::optional<char16_t> decodeCode(Converter& decoder, const std::string& bytes)
{
    const auto utf16 = decoder.convert(bytes);
    if (!utf16)
        return std::nullopt;
    if (utf16->size() != 2)
        throw std::runtime_error("a code page 932 code decodes to more than one UTF-16 unit");
    return static_cast<char16_t>(
        static_cast<unsigned char>((*utf16)[0]) | static_cast<unsigned char>((*utf16)[1]) << 8);
}

std::uint16_t encodeCodePoint(Converter& encoder, char16_t c)
{
    const std::string utf16 { static_cast<char>(c & 0xFF), static_cast<char>(c >> 8) };
    const auto bytes = encoder.convert(utf16);
    if (!bytes)
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>((*bytes)[i]); };
    if (bytes->size() == 1)
        return byte(0);
    if (bytes->size() == 2 && isLeadByte(byte(0)) && isTrailByte(byte(1)))
        return static_cast<std::uint16_t>(byte(0) << 8 | byte(1));
    throw std::runtime_error("iconv wrote a code page 932 code of an unexpected shape");
}

Tables askIconv()
{
    Converter decoder("UTF-16LE", "CP932");
    Converter encoder("CP932", "UTF-16LE");
    Tables tables;

    // Zero stands for "no character" in the tables, so the one code that really is zero is
    // checked here instead of being taken from them.
    if (decodeCode(decoder, std::string(1, '\0')) != u'\0'
        || encoder.convert(std::string(2, '\0')) != std::string(1, '\0'))
        throw std::runtime_error("U+0000 and byte 0x00 do not map to each other");

    for (int byte = 0; byte < 256; ++byte) {
        if (isLeadByte(byte))
            continue;
        tables.single[byte]
            = decodeCode(decoder, std::string(1, static_cast<char>(byte))).value_or(0);
    }
    for (int lead = 0; lead < 256; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string code { static_cast<char>(lead), static_cast<char>(trail) };
            tables.pairs[leadIndex(lead) * trailCount + trailIndex(trail)]
                = decodeCode(decoder, code).value_or(0);
        }
    }
    for (int c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        tables.encode[c] = encodeCodePoint(encoder, static_cast<char16_t>(c));
    }
    return tables;
}

char16_t decodeWithTables(const Tables& tables, std::uint16_t code)
{
    if (code < 0x100)
        return tables.single[code];
    return tables.pairs[leadIndex(code >> 8) * trailCount + trailIndex(code & 0xFF)];
}

// The codec relies on every decoded character encoding to a code that decodes to it again; a
// converter that broke this would silently corrupt files, so the build stops instead.
void checkRoundTrip(const Tables& tables)
{
    const auto check = [&](char16_t c) {
        if (c != 0 && (tables.encode[c] == 0 || decodeWithTables(tables, tables.encode[c]) != c))
            throw std::runtime_error("a decoded character does not encode back to itself");
    };
    for (char16_t c : tables.single)
        check(c);
    for (char16_t c : tables.pairs)
        check(c);
}

// The encoder takes a character with a code for an ordinary one; a reserved code point or a code
// marker with a code would be written as that code instead of as its byte, or as nothing.
void checkCodeless(const Tables& tables)
{
    for (int c = 0; c < 0x10000; ++c) {
        const auto unit = static_cast<char16_t>(c);
        if ((nuruka::sjis::isReserved(unit) || nuruka::sjis::isCodeMarker(unit))
            && tables.encode[c] != 0)
            throw std::runtime_error("a reserved code point or a code marker has a code");
    }
}

template <typename Value>
void writeValues(
    std::ofstream& out, const std::vector<Value>& values, std::size_t first, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X,", static_cast<unsigned>(values[first + i]));
        out << (i % 12 == 0 ? "\n    " : " ") << text;
    }
    out << '\n';
}

// The codes that decode to a character written with another code, by character and then code.
std::vector<std::pair<unsigned, unsigned>> alternativesOf(const Tables& tables)
{
    std::vector<std::pair<unsigned, unsigned>> alternatives;
    for (unsigned code = 1; code < 0x10000; ++code) {
        const bool possible
            = code < 0x100 ? !isLeadByte(code) : isLeadByte(code >> 8) && isTrailByte(code & 0xFF);
        if (!possible)
            continue;
        const char16_t c = decodeWithTables(tables, static_cast<std::uint16_t>(code));
        if (c != 0 && tables.encode[c] != code)
            alternatives.emplace_back(c, code);
    }
    std::sort(alternatives.begin(), alternatives.end());
    return alternatives;
}

// The codec tells a character's other codes apart by their kind alone; a code of no kind, or two
// codes of one kind for one character, would make it write another code than the file had.
void checkDuplicateKinds(const std::vector<std::pair<unsigned, unsigned>>& alternatives)
{
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
        const auto [character, code] = alternatives[i];
        const int kind = duplicateKindOf(static_cast<unsigned char>(code >> 8));
        if (code < 0x100 || kind == noDuplicateKind)
            throw std::runtime_error("a duplicate code has a lead byte of no known kind");
        for (std::size_t j = i + 1; j < alternatives.size() && alternatives[j].first == character;
             ++j) {
            if (duplicateKindOf(static_cast<unsigned char>(alternatives[j].second >> 8)) == kind)
                throw std::runtime_error("a character has two duplicate codes of one kind");
        }
    }
}

void writeSource(const Tables& tables, const char* path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "// Generated by cp932_tablegen from glibc's iconv at build time.\n\n"
           "#include \"Cp932Tables.h\"\n\n#include <iterator>\n\n"
           "namespace nuruka::sjis::tables {\n\n"
           "const char16_t singleByte[256] = {";
    writeValues(out, tables.single, 0, tables.single.size());
    out << "};\n\nconst char16_t doubleByte[leadCount][trailCount] = {\n";
    for (int row = 0; row < leadCount; ++row) {
        out << "{";
        writeValues(out, tables.pairs, static_cast<std::size_t>(row) * trailCount, trailCount);
        out << "},\n";
    }
    out << "};\n\nconst std::uint16_t fromUnicode[0x10000] = {";
    writeValues(out, tables.encode, 0, tables.encode.size());
    out << "};\n\nconst AlternativeCode alternativeCodes[] = {\n";
    const auto alternatives = alternativesOf(tables);
    checkDuplicateKinds(alternatives);
    for (const auto& [character, code] : alternatives)
        out << "    { 0x" << std::hex << std::uppercase << character << ", 0x" << code << " },\n";
    out << std::dec
        << "};\n\nconst std::size_t alternativeCodeCount = std::size(alternativeCodes);\n\n"
        << "} // namespace nuruka::sjis::tables\n";
    out.close();
    if (!out)
        throw std::runtime_error(std::string("cannot write ") + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    try {
        const Tables tables = askIconv();
        checkRoundTrip(tables);
        checkCodeless(tables);
        writeSource(tables, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cp932_tablegen: %s\n", e.what());
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
