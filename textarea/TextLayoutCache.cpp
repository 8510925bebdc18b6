#include "TextLayoutCache.h"

#include "SjisCodec.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace {

// Laid-out pieces kept beyond those on screen, so that scrolling back does not shape them again.
constexpr std::size_t layoutsKept = 200;
// Without wrapping each piece is a single line, wide enough for any piece.
constexpr double unlimitedWidth = 16'000'000;

// The text as drawn: a NUL shows as its visible symbol, and a code marker as a character that
// takes no room and changes nothing, since fonts may give the marker's variation a glyph of its
// own.
QString shownText(const nuruka::TextPieces& text)
{
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = shown.data();
    for (const std::u16string_view piece : { text.first(), text.second() }) {
        for (const char16_t unit : piece) {
            if (unit == 0)
                *out++ = QChar(0x2400);
            else if (nuruka::sjis::isCodeMarker(unit))
                *out++ = QChar(0x200C);
            else
                *out++ = QChar(unit);
        }
    }
    return shown;
}

} // namespace

TextLayoutCache::TextLayoutCache(
    const nuruka::TextBuffer& buffer, const nuruka::LineSegments& segments)
    : m_buffer(buffer)
    , m_segments(segments)
{ }

void TextLayoutCache::setFont(const QFont& font)
{
    m_font = font;
    // Rows are as tall as a row that mixes the font's Latin with Japanese. A font that draws the
    // Japanese itself has one height for both; only one without it has the sample's Japanese laid
    // out, in the fallback fonts that would draw it. Looking those up would otherwise cost every
    // start-up, with the text still empty.
    const QRawFont primary = QRawFont::fromFont(font);
    const QString japanese = QStringLiteral("日本語あ");
    const bool drawsJapanese = std::all_of(japanese.begin(), japanese.end(),
        [&primary](QChar character) { return primary.supportsCharacter(character); });
    QTextLayout sample(QStringLiteral("Ag") + (drawsJapanese ? QString() : japanese), font);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLineWidth(unlimitedWidth);
    sample.endLayout();
    m_rowHeight = std::max(
        1, static_cast<int>(std::ceil(std::max(line.height(), QFontMetricsF(font).lineSpacing()))));
    m_layouts.clear();
}

void TextLayoutCache::setWrapWidth(std::optional<double> width)
{
    m_wrapWidth = width;
    m_layouts.clear();
}

void TextLayoutCache::setPreedit(Preedit preedit)
{
    const std::size_t before = m_buffer.lineOf(m_preedit.position);
    const std::size_t after = m_buffer.lineOf(preedit.position);
    m_preedit = std::move(preedit);
    for (const std::size_t line : { before, after })
        m_layouts.erase(m_layouts.lower_bound({ line, 0 }), m_layouts.lower_bound({ line + 1, 0 }));
}

void TextLayoutCache::dropFrom(std::size_t line)
{
    m_layouts.erase(m_layouts.lower_bound({ line, 0 }), m_layouts.end());
}

void TextLayoutCache::trim()
{
    if (m_layouts.size() > layoutsKept)
        m_layouts.clear();
}

QTextLayout& TextLayoutCache::layout(nuruka::LineSegment segment)
{
    auto& slot = m_layouts[segment];
    if (slot)
        return *slot;
    const std::size_t start = m_segments.start(segment);
    const std::size_t end = m_segments.end(segment);
    slot = std::make_unique<QTextLayout>(
        shownText(m_buffer.pieces().substr(start, end - start)), m_font);
    QTextOption option;
    option.setWrapMode(
        m_wrapWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    slot->setTextOption(option);
    slot->setCacheEnabled(true);
    if (hasPreedit() && m_segments.segmentOf(m_preedit.position) == segment) {
        const int at = static_cast<int>(m_preedit.position - start);
        slot->setPreeditArea(at, m_preedit.text);
        QList<QTextLayout::FormatRange> formats = m_preedit.formats;
        for (QTextLayout::FormatRange& format : formats)
            format.start += at;
        slot->setFormats(formats);
    }
    const double width = m_wrapWidth.value_or(unlimitedWidth);
    slot->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine line = slot->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, row * m_rowHeight));
    }
    slot->endLayout();
    return *slot;
}
