/*
 * Turns each compiled-in pixel array into one pixmap of the icon.
 */
#include "WindowIcon.h"

#include <QImage>
#include <QPixmap>

QIcon windowIcon()
{
    QIcon icon;
    for (const WindowIconPixels& pixels : windowIconPixels) {
        // QImage borrows the array without copying it.
        const QImage image(reinterpret_cast<const uchar*>(pixels.argb), pixels.size, pixels.size,
            QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
