#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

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
