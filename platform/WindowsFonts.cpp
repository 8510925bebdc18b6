#include "WindowsFonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>

namespace {

struct StandIns
{
    QString windowsFamily;
    QStringList families; // Best first, as spelt by the fonts; Qt keeps substitutes lowercased.
};

const std::array<StandIns, 2>& standIns()
{
    static const std::array<StandIns, 2> table { {
        { QStringLiteral("FixedSys"),
            { QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                QStringLiteral("VL Gothic"), QStringLiteral("Monospace") } },
        { QStringLiteral("ＭＳ Ｐゴシック"),
            { QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                QStringLiteral("VL PGothic"), QStringLiteral("Sans Serif") } },
    } };
    return table;
}

// The font is named by the stand-in Qt would draw it in anyway. Given the Windows name, Qt looks
// for a family it does not have, and before it settles on a stand-in it has fontconfig sort every
// installed font, once for each script the text uses: milliseconds of the start-up, and a quarter
// of the time the key handler took to append a sentence.
QString installedStandIn(const QString& windowsFamily)
{
    for (const StandIns& font : standIns()) {
        if (font.windowsFamily != windowsFamily)
            continue;
        for (const QString& family : font.families) {
            // Not hasFamily, which has fontconfig match a name it does not know as an alias.
            if (!QFontDatabase::styles(family).isEmpty())
                return family;
        }
    }
    return windowsFamily;
}

} // namespace

void insertWindowsFontStandIns()
{
    for (const StandIns& font : standIns())
        QFont::insertSubstitutions(font.windowsFamily, font.families);
}

QFont windowsFont(const QString& family, int pixelHeight)
{
    QFont font(installedStandIn(family));
    font.setPixelSize(pixelHeight);
    return font;
}
