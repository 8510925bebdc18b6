#pragma once

class QMessageBox;
class QString;

// Gives a message box its text exactly as written: always plain text, since Qt would take a text
// that looks like markup (a file name holding "<b>") as rich text, drop its tags and fold its
// blank lines; and every CR LF a line break.
void setMessageText(QMessageBox& box, const QString& message);
