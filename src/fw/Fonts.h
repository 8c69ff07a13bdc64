#pragma once
// Fonts by the names stored in documents and preferences. Sizes are in pixels (a stored point
// size meant one pixel at 72 dpi). "osaka"/"Osaka" and "System" are not installed here; they map
// to an installed Japanese font and count as installed.

#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace fw {

// Registers the substitutes once (idempotent); fontFor() calls it.
void installFontSubstitutes();
// The font for a stored name and pixel size.
QFont fontFor(const QString &name, int pixelSize, bool bold = false, bool italic = false,
              bool underline = false);
// Where a decimal-point column puts the point: this many units (negative) from the cell's right
// margin, room for one digit more than the decimal places in the font plus the text margin; 0
// for no decimal places. The grids and the print place decimal points alike.
int32_t decimalPointOffset(const QString &font, int pixelSize, int hMargin, int32_t decimals);
// The font families as a person picks them: one name per family, the foundry that the font
// database adds to a family several foundries make ("Nimbus Sans [URW ]") taken off, in the
// database's order.
QStringList familyNames(const QStringList &databaseFamilies);
QStringList installedFamilies();
// Whether the name is offered as installed (the substitutes count as installed).
bool isFontInstalled(const QString &name);
// The installed Japanese family that stands in for the Mac font names.
QString japaneseFamily();
// The font of the program's dialogs: the Japanese family at 12 pixels (the size the dialogs'
// geometry was drawn for), or another pixel size where a dialog asks for one.
QFont dialogFont(int pixelSize = 12);

} // namespace fw
