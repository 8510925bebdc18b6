#include "MessageText.h"

#include <QMessageBox>
#include <QString>

void setMessageText(QMessageBox& box, const QString& message)
{
    // Qt's label breaks lines at LF alone and would show the CR as a stray mark.
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}
