/*
 * Sets a window's title after doubling each "[*]" in a local copy.
 */
#include "WindowCaption.h"

#include <QString>
#include <QWidget>

void setCaption(QWidget& window, const QString& caption)
{
    QString escaped = caption;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window.setWindowTitle(escaped);
}
