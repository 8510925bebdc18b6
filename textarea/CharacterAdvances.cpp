/*
 * Adds up the advances of a text's characters from two caches filled on demand, an array for
 * characters below 0x10000 and a map for those above; setFont must come first, since it gives the
 * array its size.
 */
#include "CharacterAdvances.h"

#include "SjisCodec.h"

namespace {

// Where a tab is not measured in place, it counts as the default distance between tab stops.
constexpr double tabAdvance = 80;

} // namespace

void CharacterAdvances::setFont(const QFont& font)
{
    m_metrics = QFontMetricsF(font);
    // Less than zero means not measured yet, so a character measured as zero wide is kept as such.
    m_basic.assign(0x10000, -1.0f);
    m_supplementary.clear();
}

double CharacterAdvances::width(const nuruka::TextPieces& text)
{
    double total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Half of a surrogate pair standing alone, as at the text's end, is measured as a
        // character by itself.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1])) {
            total += advance(QChar::surrogateToUcs4(unit, text[i + 1]));
            ++i;
        } else if (!nuruka::sjis::isCodeMarker(unit)) {
            total += advance(unit);
        }
    }
    return total;
}

double CharacterAdvances::advance(char32_t character)
{
    if (character == u'\t')
        return tabAdvance;
    if (character == 0)
        character = 0x2400; // drawn as its visible symbol
    if (character < 0x10000) {
        float& known = m_basic[character];
        if (known < 0)
            known = static_cast<float>(
                m_metrics.horizontalAdvance(QString(QChar(static_cast<char16_t>(character)))));
        return known;
    }
    const auto found = m_supplementary.find(character);
    if (found != m_supplementary.end())
        return found->second;
    const char32_t units[] = { character };
    return m_supplementary[character] = m_metrics.horizontalAdvance(QString::fromUcs4(units, 1));
}
