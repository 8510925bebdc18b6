/*
 * Judges a painted picture against a drawn one by two tallies taken in a single pass over the
 * pixels: ink that has no counterpart nearby in the other picture, and pixels close to one colour.
 * The first is also split by text row so that a failure can name the rows, while the second is
 * weighed by its own tolerance. A separate function saves both pictures under names made from the
 * test's name.
 */
#include "PixelComparison.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
        + std::abs(qBlue(a) - qBlue(b));
}

// Light anti-aliasing at a glyph's edge may or may not appear at a fraction of a pixel's shift, so
// only clear ink counts.
constexpr int inkThreshold = 160;
constexpr int colourThreshold = 60;

bool inkNear(const QImage& image, int x, int y, QRgb background)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            // A neighbour counts at half the threshold, so ink at a distance of 170 is matched by
            // a fainter 90 beside it. Neighbours outside the picture are skipped.
            if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height()
                && distance(image.pixel(nx, ny), background) > inkThreshold / 2)
                return true;
        }
    }
    return false;
}

} // namespace

bool PixelDifference::colourAgrees() const
{
    // With no such colour expected, a single coloured pixel already disagrees.
    if (expectedInColour == 0)
        return actualInColour == 0;
    // A quarter either way is allowed, but at least 4 pixels: 100 expected accepts 75 to 125, and
    // 8 expected accepts 4 to 12.
    return std::abs(actualInColour - expectedInColour) <= std::max(4, expectedInColour / 4);
}

PixelDifference comparePictures(const QImage& actualPicture, const QImage& expectedPicture,
    QColor background, QColor colour, int rowTop, int rowHeight)
{
    const QImage actual = actualPicture.convertToFormat(QImage::Format_RGB32);
    const QImage expected = expectedPicture.convertToFormat(QImage::Format_RGB32);
    PixelDifference difference;
    // The loop below reads both pictures at the same coordinates, so they must be equal in size.
    if (actual.size() != expected.size()) {
        difference.misplacedInk = actual.width() * actual.height();
        difference.rows = QStringLiteral("picture sizes differ");
        return difference;
    }
    const double ratio = actual.devicePixelRatio();
    std::map<int, int> byRow;
    const QRgb base = background.rgb();
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            const bool misplaced
                = (distance(a, base) > inkThreshold && !inkNear(expected, x, y, base))
                || (distance(e, base) > inkThreshold && !inkNear(actual, x, y, base));
            if (misplaced) {
                ++difference.misplacedInk;
                const double logicalY = y / ratio - rowTop;
                // At ratio 2 with rowTop 5 and rowHeight 10, y 50 is logical 20 and so row 2. The
                // sign is tested first because the cast rounds towards zero and would put -0.5 in
                // row 0.
                ++byRow[logicalY < 0 ? -1 : static_cast<int>(logicalY) / rowHeight];
            }
            difference.actualInColour += distance(a, colour.rgb()) < colourThreshold;
            difference.expectedInColour += distance(e, colour.rgb()) < colourThreshold;
        }
    }
    QStringList rows;
    for (const auto& [row, count] : byRow)
        rows << QStringLiteral("row %1: %2 px").arg(row).arg(count);
    difference.rows = rows.join(QStringLiteral(", "));
    return difference;
}

QString keepPictures(const QImage& actual, const QImage& expected, const QString& name)
{
    QString safe = name;
    // Each run of other characters becomes one hyphen, so "Suite/Case.1" gives "Suite-Case-1" and
    // a slash cannot name a folder.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString stem = QDir::temp().filePath(QStringLiteral("nuruka-pixels-") + safe);
    actual.save(stem + QStringLiteral("-actual.png"));
    expected.save(stem + QStringLiteral("-expected.png"));
    return stem + QStringLiteral("-{actual,expected}.png");
}
