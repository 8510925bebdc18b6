#include "DocumentStorage.h"

#include "DocumentFile.h"
#include "Errors.h"
#include "FileWriting.h"
#include "ReadableFile.h"
#include "TerminationSignals.h"
#include "TextLimits.h"

#include <QFile>
#include <cstring>
#include <span>
#include <vector>

namespace nuruka {

namespace {

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

TextBuffer loadDocument(const QString& path)
{
    const std::filesystem::path name = fileSystemPath(path);
    ReadableFile file(name);
    // Every byte becomes at least half a UTF-16 unit, so a larger file cannot fit.
    const std::size_t sizeLimit = 2 * static_cast<std::size_t>(maximumTextLength) + 1;
    if (file.reportedSize() > sizeLimit)
        throw TextTooLargeError();
    try {
        TextBuffer text;
        FileTextDecoder decoder(text);
        // Small enough that a piece is still in the cache when it is decoded, its line breaks
        // normalised and its lines indexed, each pass over it in turn.
        constexpr std::size_t pieceSize = 256 * 1024;
        // One more byte for the lead byte a piece may carry over to the next.
        std::vector<char> piece(pieceSize + 1);
        std::size_t carried = 0;
        std::size_t read = 0;
        for (bool atEnd = false; !atEnd;) {
            const std::size_t got = file.read(std::span(piece).subspan(carried, pieceSize));
            read += got;
            if (read > sizeLimit)
                throw TextTooLargeError();
            const std::string_view bytes(piece.data(), carried + got);
            atEnd = got < pieceSize;
            if (atEnd) {
                decoder.finish(bytes);
            } else {
                const std::size_t taken = decoder.decode(bytes);
                carried = bytes.size() - taken;
                std::memmove(piece.data(), piece.data() + taken, carried);
            }
            if (static_cast<std::int64_t>(text.size()) > maximumTextLength)
                throw TextTooLargeError();
        }
        return text;
    } catch (const std::bad_alloc&) {
        // A file larger than the memory the program can have is one it cannot read.
        throw FileOpenError(name.string());
    }
}

void storeDocument(const QString& path, std::u16string_view text)
{
    const SaveInProgress saving;
    writeWholeFile(fileSystemPath(path), EncodedText(text));
}

} // namespace nuruka
