#pragma once

#include "TextBuffer.h"

#include <string_view>

class QString;

// Reading and writing a document's file, as Open and Save do it.
namespace nuruka {

// The file's text in the text area's form, read to the file's end whatever size it reports.
// Throws FileOpenError when it cannot be read and TextTooLargeError when its text would not fit in
// the text area.
TextBuffer loadDocument(const QString& path);

// Writes the text as the file's whole content, keeping the file's owner, group, mode, attributes
// and links, and following a link to the file it points to. Throws FileCreateError when the file
// cannot be opened for writing or is no regular file, and StreamWriteError when writing fails.
void storeDocument(const QString& path, std::u16string_view text);

} // namespace nuruka
