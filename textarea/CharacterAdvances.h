#pragma once

#include "TextPieces.h"

#include <QFont>
#include <QFontMetricsF>
#include <unordered_map>
#include <vector>

// How far each character moves the pen in one font, measured once per character and kept. Lets
// the text area place the pieces of a very long line side by side, and size its scroll bar,
// without shaping the text in between.
class CharacterAdvances
{
public:
    void setFont(const QFont& font);
    double width(const nuruka::TextPieces& text);

private:
    double advance(char32_t character);

    QFontMetricsF m_metrics { QFont() };
    std::vector<float> m_basic;
    std::unordered_map<char32_t, double> m_supplementary;
};
