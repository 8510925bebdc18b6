#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Compares a picture the text area painted with one drawn as it should look. Anti-aliasing and a
// fraction of a pixel of placement are no difference; a row left blank or drawn twice, a glyph,
// a highlight or a caret out of place, or ink of the wrong colour is.
struct PixelDifference
{
    // Pixels with ink (anything far from the background) where the other picture has none within
    // one pixel around, counted in both directions.
    int misplacedInk = 0;
    // Rows, counted from the top of the text from 0, that hold misplaced ink; -1 is the margin
    // above.
    QString rows;
    // Pixels close to the given colour in each picture; a colour that never reaches the glyphs, or
    // reaches too many, shows here.
    int actualInColour = 0;
    int expectedInColour = 0;

    bool colourAgrees() const;
};

PixelDifference comparePictures(const QImage& actual, const QImage& expected, QColor background,
    QColor colour, int rowTop, int rowHeight);

// Keeps both pictures where a failing test can point to them.
QString keepPictures(const QImage& actual, const QImage& expected, const QString& name);
