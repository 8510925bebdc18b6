#include "DocumentStorage.h"

#include "DocumentFile.h"
#include "Errors.h"
#include "FileWriting.h"
#include "StringList.h"
#include "TerminationSignals.h"
#include "TextLimits.h"

#include <QFile>

namespace nuruka {

namespace {

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

std::u16string loadDocument(const QString& path)
{
    // Every byte becomes at least half a UTF-16 unit, so a larger file cannot fit.
    std::string bytes
        = readWholeFile(fileSystemPath(path), 2 * static_cast<std::size_t>(maximumTextLength) + 1);
    std::u16string text = textFromFile(bytes);
    bytes = std::string();
    if (static_cast<std::int64_t>(text.size()) > maximumTextLength)
        throw TextTooLargeError();
    return text;
}

void storeDocument(const QString& path, const QString& text)
{
    const SaveInProgress saving;
    writeWholeFile(fileSystemPath(path),
        fileFromText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
            static_cast<std::size_t>(text.size()))));
}

} // namespace nuruka
