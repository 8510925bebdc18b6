// Reads back what a window shows in its text area, row by row, from the X server's own picture of
// it, and says whether every row in view carries a sentence down to the last. The text area is
// the white field whose left margin is a white column from its top to its bottom. Rows of text may
// touch, so they are found from the period of the ink down the field (any font and window size
// will do), and each row's slot must hold ink wider than a caret. Exits non-zero, saying which row
// is blank, when a sentence is missing.
//
// Arguments: the window's id, and a file to keep the picture in for whoever reads a failure.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb white = 0xffffffff;
// Wider than any caret, narrower than any sentence.
constexpr int sentenceWidth = 20;

QRect textArea(const QImage& image)
{
    // The leftmost long white column is the text area's left margin.
    for (int x = 0; x < image.width(); ++x) {
        int runTop = 0;
        for (int y = 0; y <= image.height(); ++y) {
            if (y < image.height() && image.pixel(x, y) == white)
                continue;
            if (y - runTop >= image.height() / 2) {
                int right = x;
                while (right + 1 < image.width() && image.pixel(right + 1, runTop) == white)
                    ++right;
                return QRect(QPoint(x, runTop), QPoint(right, y - 1));
            }
            runTop = y + 1;
        }
    }
    return {};
}

// Per line of pixels down the field, how many pixels carry ink, and how wide the ink spreads.
struct Line
{
    int ink = 0;
    int left = 0;
    int right = -1;
};

std::vector<Line> linesIn(const QImage& image, const QRect& area)
{
    std::vector<Line> lines(static_cast<std::size_t>(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        Line& line = lines[static_cast<std::size_t>(y)];
        line.left = area.width();
        for (int x = 0; x < area.width(); ++x) {
            if (image.pixel(area.left() + x, area.top() + y) == white) {
                continue;
            }
            ++line.ink;
            line.left = std::min(line.left, x);
            line.right = std::max(line.right, x);
        }
    }
    return lines;
}

// The row height: the shift that best lines the ink up with itself.
int periodOf(const std::vector<Line>& lines)
{
    int best = 0;
    double bestScore = -1;
    for (std::size_t shift = 8; shift < 80 && shift * 3 < lines.size(); ++shift) {
        double score = 0;
        for (std::size_t y = 0; y + shift < lines.size(); ++y)
            score += static_cast<double>(lines[y].ink) * lines[y + shift].ink;
        score /= static_cast<double>(lines.size() - shift);
        // A multiple of the period lines up as well; the smallest shift that does is the row.
        if (score > bestScore * 1.05) {
            best = static_cast<int>(shift);
            bestScore = score;
        }
    }
    return best;
}

int fail(const char* message, int a = 0, int b = 0)
{
    std::fprintf(stderr, message, a, b);
    std::fputc('\n', stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3)
        return fail("usage: row_reader WINDOW-ID PICTURE-FILE");
    const QImage image = application.primaryScreen()
                             ->grabWindow(static_cast<WId>(std::strtoull(argv[1], nullptr, 0)))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    image.save(QString::fromLocal8Bit(argv[2]));
    const QRect area = textArea(image);
    if (area.isEmpty())
        return fail("no text area (a white field) in the window's picture");

    const std::vector<Line> lines = linesIn(image, area);
    const int pitch = periodOf(lines);
    if (pitch == 0)
        return fail("no rows of text in the text area");
    // Rows start where the ink between them is least.
    int phase = 0;
    long leastInk = -1;
    for (int candidate = 0; candidate < pitch; ++candidate) {
        long ink = 0;
        for (int y = candidate; y < area.height(); y += pitch)
            ink += lines[static_cast<std::size_t>(y)].ink;
        if (leastInk < 0 || ink < leastInk) {
            leastInk = ink;
            phase = candidate;
        }
    }
    // Whole rows only; the one cut by the top edge, if any, is read with the first.
    std::vector<int> widths;
    for (int top = phase; top + pitch <= area.height(); top += pitch) {
        int left = area.width();
        int right = -1;
        for (int y = top == phase ? 0 : top; y < top + pitch; ++y) {
            left = std::min(left, lines[static_cast<std::size_t>(y)].left);
            right = std::max(right, lines[static_cast<std::size_t>(y)].right);
        }
        widths.push_back(right - left + 1);
    }
    const int rows = static_cast<int>(widths.size());
    int shown = 0;
    while (shown < rows && widths[static_cast<std::size_t>(shown)] >= sentenceWidth)
        ++shown;
    QTextStream(stdout) << "text area " << area.width() << 'x' << area.height() << " at "
                        << area.x() << ',' << area.y() << ": " << rows << " rows of " << pitch
                        << " px, the first " << shown << " with a sentence\n";
    for (int row = shown; row < rows; ++row) {
        if (widths[static_cast<std::size_t>(row)] >= sentenceWidth)
            return fail(
                "row %d of %d is blank, though a later one shows a sentence", shown + 1, rows);
    }
    // Below the last sentence there may be the caret's own empty row and a part of a row cut by
    // the bottom edge, no more.
    int lastInk = area.height() - 1;
    while (lastInk > 0
        && lines[static_cast<std::size_t>(lastInk)].right
                - lines[static_cast<std::size_t>(lastInk)].left + 1
            < sentenceWidth)
        --lastInk;
    if (area.height() - 1 - lastInk > pitch * 5 / 2)
        return fail("the rows after row %d of %d are blank", shown, rows);
    return 0;
}
