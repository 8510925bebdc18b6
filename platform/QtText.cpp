/*
 * Chains Qt's conversions with SjisCodec's, so Shift_JIS text passes through UTF-16 both ways.
 */
#include "QtText.h"

#include "SjisCodec.h"

namespace nuruka {

QString toQString(std::u16string_view text)
{
    // The view need not end in a NUL, so its size is passed.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString& text)
{
    return text.toStdU16String();
}

QString fromSjis(std::string_view bytes)
{
    return toQString(sjis::decode(bytes));
}

std::string toSjis(const QString& text)
{
    return sjis::encode(toU16(text));
}

} // namespace nuruka
