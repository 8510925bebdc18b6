#include "DocumentStorage.h"

#include "DocumentFile.h"
#include "Errors.h"
#include "TextLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nuruka {

std::u16string loadDocument(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileOpenError(path.toStdString());
    // Every byte becomes at least half a UTF-16 unit, so a larger file cannot fit.
    if (file.size() / 2 > maximumTextLength)
        throw TextTooLargeError();
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        throw FileOpenError(path.toStdString());
    // Decoded into the string the text area will take over, which saves a copy of a large file.
    std::u16string text = textFromFile(std::string_view(bytes.constData(), bytes.size()));
    bytes.clear();
    if (static_cast<std::int64_t>(text.size()) > maximumTextLength)
        throw TextTooLargeError();
    return text;
}

void storeDocument(const QString& path, const QString& text)
{
    const std::string bytes = fileFromText(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileCreateError(path.toStdString());
    // The last bytes wait in the file's buffer, and commit() renames the file over the old one even
    // when they cannot be written out, so the buffer is flushed and checked first.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size()))
            != static_cast<qint64>(bytes.size())
        || !file.flush() || !file.commit())
        throw StreamWriteError();
}

} // namespace nuruka
