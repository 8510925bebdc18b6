#pragma once

#include <QString>
#include <string>
#include <string_view>

// The seam between Qt's UTF-16 strings and the core's Shift_JIS bytes and UTF-8 messages.
namespace nuruka {

QString toQString(std::u16string_view text);
std::u16string toU16(const QString& text);
QString fromSjis(std::string_view bytes);
std::string toSjis(const QString& text);

} // namespace nuruka
