/*
 * Puts a labelled colour box into a Qt font dialog and reads the choice back from it. One table
 * gives each entry its caption, swatch and colour. The colour is stored as the item's data, so
 * reading it back needs neither the table nor the entry's position.
 */
#include "FontColorChoice.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QPixmap>
#include <algorithm>

namespace {

struct NamedColor
{
    const char* name;
    QRgb rgb;
};

constexpr NamedColor standardColors[] = {
    { "黒", 0x000000 },
    { "栗色", 0x800000 },
    { "緑", 0x008000 },
    { "オリーブ", 0x808000 },
    { "紺", 0x000080 },
    { "紫", 0x800080 },
    { "青緑", 0x008080 },
    { "灰色", 0x808080 },
    { "銀色", 0xC0C0C0 },
    { "赤", 0xFF0000 },
    { "黄緑", 0x00FF00 },
    { "黄", 0xFFFF00 },
    { "青", 0x0000FF },
    { "赤紫", 0xFF00FF },
    { "水色", 0x00FFFF },
    { "白", 0xFFFFFF },
};

QPixmap swatch(const QColor& color, int height)
{
    QPixmap pixmap(height * 2, height);
    pixmap.fill(color);
    return pixmap;
}

// Qt's dialog keeps its strike-out and underline boxes in a group with a vertical layout of its
// own; without one, the choice goes to the end of the dialog.
QBoxLayout* effectsLayout(QFontDialog& dialog)
{
    const auto* strikeOut = dialog.findChild<QCheckBox*>();
    return strikeOut ? qobject_cast<QBoxLayout*>(strikeOut->parentWidget()->layout()) : nullptr;
}

} // namespace

QComboBox* addFontColorChoice(QFontDialog& dialog, const QColor& current)
{
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName(QStringLiteral("fontColor"));
    const int height = choice->fontMetrics().height();
    // Without this the box would scale the swatches to the style's own icon size.
    choice->setIconSize(swatch(Qt::black, height).size());
    for (const NamedColor& color : standardColors) {
        // The table's values have a zero alpha byte; fromRgb() ignores it and makes the colour
        // opaque.
        const QColor value = QColor::fromRgb(color.rgb);
        choice->addItem(swatch(value, height), QString::fromUtf8(color.name), value);
    }
    // findData() gives -1 for a colour outside the table, which max() turns into 0, so black is
    // selected.
    choice->setCurrentIndex(std::max(0, choice->findData(current)));

    auto* label = new QLabel(QStringLiteral("色(&C):"), &dialog);
    // As the label's buddy, the box takes the focus on Alt+C.
    label->setBuddy(choice);
    QLayout* layout = effectsLayout(dialog);
    if (!layout)
        layout = dialog.layout();
    layout->addWidget(label);
    layout->addWidget(choice);
    return choice;
}

QColor chosenFontColor(const QComboBox& choice)
{
    return choice.currentData().value<QColor>();
}
