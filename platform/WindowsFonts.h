#pragma once

#include <QFont>
#include <QString>

// The program names its fonts as on Windows, where they exist; here Japanese-capable fonts stand
// in for them.

// Registers the stand-ins, best first, as Qt's substitutes for the Windows names.
void insertWindowsFontStandIns();

// A font of `pixelHeight` pixels in the first installed stand-in for the Windows family `family`,
// or in `family` itself when none is installed.
QFont windowsFont(const QString& family, int pixelHeight);
