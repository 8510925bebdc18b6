#include "Errors.h"

#include "SjisCodec.h"

#include <string_view>

namespace nuruka {

namespace {

// The length of the UTF-8 sequence starting at bytes[at], or 0 when none starts there.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u;
    };
    const auto trail = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const unsigned first = byte(0);
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF)
        return trail(1) ? 2 : 0;
    if (first >= 0xE0 && first <= 0xEF) {
        const bool shortest = first != 0xE0 || byte(1) >= 0xA0;
        const bool noSurrogate = first != 0xED || byte(1) < 0xA0;
        return shortest && noSurrogate && trail(1) && trail(2) ? 3 : 0;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        const bool inRange
            = (first != 0xF0 || byte(1) >= 0x90) && (first != 0xF4 || byte(1) < 0x90);
        return inRange && trail(1) && trail(2) && trail(3) ? 4 : 0;
    }
    return 0;
}

bool isUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceAt(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string utf8Of(std::u16string_view text)
{
    std::string utf8;
    for (const char16_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// A path is shown as its bytes read: as UTF-8, the system's own, where they are UTF-8, otherwise
// as Shift_JIS, in which a folder may well be named on a machine where this program is at home.
// Code page 932 decodes to characters of the basic plane only, so no surrogate pair arises.
std::string shownPath(const std::string& path)
{
    return isUtf8(path) ? path : utf8Of(sjis::decode(path));
}

} // namespace

FileOpenError::FileOpenError(const std::string& path)
    : Error("ファイル " + shownPath(path) + " は開けません")
{ }

FileCreateError::FileCreateError(const std::string& path)
    : Error("ファイル " + shownPath(path) + " を作成できません")
{ }

StreamWriteError::StreamWriteError()
    : Error("ストリームへの書き込みエラー")
{ }

ListIndexError::ListIndexError(long long index)
    : Error("リストのインデックスが範囲を超えています (" + std::to_string(index) + ")")
{ }

TextTooLargeError::TextTooLargeError()
    : Error("文字列の大きさが メモ の制限を越えました")
{ }

std::string withFullStop(const std::string& message)
{
    // Every byte of a multi-byte UTF-8 character is above 0x7F, so looking at the last byte is
    // the same as looking at the last character.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

} // namespace nuruka
