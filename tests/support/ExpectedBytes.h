#pragma once

#include <cstdint>
#include <iconv.h>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the tests expect of bytes that pass through the program, shared by the core, widget and
// fuzz tests.
namespace expected {

inline std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

inline std::string bytesOfCode(std::uint16_t code)
{
    return bytesOf({ code >> 8, code & 0xFF });
}

// Every one-byte value, and every lead byte of code page 932 followed by every byte: each code a
// file can hold, valid or not.
inline std::vector<std::string> everyCode()
{
    std::vector<std::string> codes;
    for (int byte = 0; byte < 256; ++byte)
        codes.push_back(bytesOf({ byte }));
    for (int lead = 0; lead < 256; ++lead) {
        if ((lead < 0x81 || lead > 0x9F) && (lead < 0xE0 || lead > 0xFC))
            continue;
        for (int trail = 0; trail < 256; ++trail)
            codes.push_back(bytesOf({ lead, trail }));
    }
    return codes;
}

// Text converted by glibc's iconv, so that what a test expects is not what the program's own codec
// says. Throws when the text cannot be converted whole.
inline std::string converted(std::string_view text, const char* from, const char* to)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert");
    std::string in(text);
    std::string out(in.size() * 4 + 4, '\0');
    char* input = in.data();
    std::size_t inputLeft = in.size();
    char* output = out.data();
    std::size_t outputLeft = out.size();
    const std::size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv cannot convert " + std::string(text));
    out.resize(out.size() - outputLeft);
    return out;
}

inline std::string sjisOf(std::string_view utf8)
{
    return converted(utf8, "UTF-8", "CP932");
}

inline std::string utf8Of(std::string_view sjis)
{
    return converted(sjis, "CP932", "UTF-8");
}

// The bytes a file has after being opened and saved: every CR LF, lone CR and lone LF becomes
// CR LF. Neither byte can be the second byte of a two-byte code, so this holds for any bytes.
inline std::string withCrLf(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

} // namespace expected
