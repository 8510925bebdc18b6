#pragma once

class QColor;
class QComboBox;
class QFontDialog;

// The colour choice of the font dialog, which Qt's font dialog lacks: the sixteen standard colours,
// named in Japanese, in the dialog's effects group below strike-out and underline. The box's
// current item holds its colour as data.
QComboBox* addFontColorChoice(QFontDialog& dialog, const QColor& current);
QColor chosenFontColor(const QComboBox& choice);
