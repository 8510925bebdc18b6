#pragma once

class QString;
class QWidget;
class TMemo;
class TOpenDialog;
class TSaveDialog;

enum class Saved { Written, NotWritten };

// The main window's parts that make up the document: the text and its flag in the text area, the
// document's name as the save dialog's file name, and the caption that shows the name.
struct DocumentParts
{
    QWidget& window;
    TMemo& memo;
    TOpenDialog& openDialog;
    TSaveDialog& saveDialog;
};

// The file commands. Failures are thrown as the program's errors and leave the document, its name
// and the file on disk as they were.
namespace nuruka {

// Writes to the document's file when it has one, otherwise asks for a name as Save As does.
Saved save(DocumentParts document);
Saved saveAs(DocumentParts document);
// The one gate before the text is dropped (New, Open, closing, the end of the session): true when
// the caller may go on, at once for unchanged text, otherwise after the save question, where Yes
// counts only once the text was written.
bool confirmDroppingChanges(DocumentParts document);
// Asks for a file and replaces the text by its content. The caller has passed the gate.
void open(DocumentParts document);
// The untitled name and its caption, as at start-up.
void resetName(DocumentParts document);

} // namespace nuruka
