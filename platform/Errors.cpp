#include "Errors.h"

namespace nuruka {

FileOpenError::FileOpenError(const std::string& path)
    : Error("ファイル " + path + " は開けません")
{ }

FileCreateError::FileCreateError(const std::string& path)
    : Error("ファイル " + path + " を作成できません")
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
