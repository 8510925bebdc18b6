#pragma once

#include <string>

class QString;

// Reading and writing a document's file, as Open and Save do it.
namespace nuruka {

// The file's text in the text area's form. Throws FileOpenError when it cannot be read and
// TextTooLargeError when its text would not fit in the text area.
std::u16string loadDocument(const QString& path);

// Writes to a new file beside the target and renames it over the target only when complete, so a
// failure at any point leaves the old file whole; a link is followed and kept. Throws
// FileCreateError when the file cannot be created and StreamWriteError when writing fails.
void storeDocument(const QString& path, const QString& text);

} // namespace nuruka
