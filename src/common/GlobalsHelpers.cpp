/*
 * Small helpers behind several headers: Gregorian calendar arithmetic, recognising documents by
 * extension or header bytes, pulling a path out of a folder reference, a font's row metrics,
 * splitting file names, a timed trace line and the double-click test.
 */
#include "common/Globals.h"
#include "common/DoubleClick.h"
#include "common/FileNames.h"
#include "common/FileTypes.h"
#include "common/FontDescent.h"
#include "common/SettingsInUse.h"

#include "common/DebugConsoleModule.h"
#include "fw/core/FilePath.h"
#include "fw/core/FileRead.h"
#include "fw/Fonts.h"
#include "fw/Ticks.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStringList>
#include <cstdlib>

namespace Globals {

bool isLeapYear(int32_t year)
{
    // Gregorian: 1900 and 2100 are common years, 2000 is a leap year.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t daysInMonth(int32_t year, int32_t month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    // Example: February 2024 gives 29 and February 1900 gives 28.
    case 2: return isLeapYear(year) ? 29 : 28;
    default: return 0;
    }
}

bool gFileMatch(const QString &path, const QString &creator, const QString &type)
{
    // Only our documents are asked about: their creator with the document type.
    if (creator != QLatin1String(FileTypes::kDocumentCreator) || type != QLatin1String(FileTypes::kDocumentType))
        return false;
    // Only a regular file, reached by its own bytes whatever they are.
    if (!fw::pathExists(path) || fw::isNonRegularFile(path))
        return false;
    // The extension is checked before the file is opened, so a ".qlm" file counts without being
    // read.
    if (QFileInfo(path).suffix().compare(u"qlm", Qt::CaseInsensitive) == 0)
        return true;
    QFile f;
    if (!fw::openRegularFile(path, f).ok())
        return false;
    // A file without the extension must begin with these seven bytes; a shorter file reads fewer
    // bytes and fails the comparison.
    static const QByteArray header("\x07quelm:", 7);
    return f.read(header.size()) == header;
}

QByteArray gAbsPath_ex(const QByteArray &alias)
{
    const qsizetype len = alias.size();
    // Looks for the byte run 0, 2, 0 followed by a length byte n, and returns the n bytes after
    // that. For example, the bytes 00 02 00 03 'a' 'b' 'c' give "abc".
    for (qsizetype i = 0; i + 2 < len; ++i) {
        if (alias[i] == 0 && alias[i + 1] == 2 && alias[i + 2] == 0) {
            // A marker with no length byte after it is passed over.
            if (i + 3 >= len)
                continue;
            const int n = static_cast<unsigned char>(alias[i + 3]);
            // A zero length is skipped, and the search goes on to a later marker.
            if (n > 0)
                return alias.mid(i + 4, n); // cut at the end of the text
        }
    }
    return alias;
}

void fontRowMetrics(const QString &font, int32_t size, int32_t &rowHeight, int32_t &baselineOffset)
{
    const QFontMetrics fm(fw::fontFor(font, size));
    // Example: a font with height 14 and ascent 11 gives a row of 16 and a baseline offset of -5.
    rowHeight = fm.height() + 2;
    baselineOffset = fm.ascent() - rowHeight;
}

QString gExtractBody(const QString &name)
{
    QStringList fields = name.split(QLatin1Char('.'));
    // Only a final field that is exactly "txt" is removed. "a.b.txt" gives "a.b", "notes.TXT" and
    // "notes" come back unchanged, and "txt" gives "".
    if (name.isEmpty() || fields.last() != u"txt")
        return name;
    fields.removeLast();
    return fields.join(QLatin1Char('.'));
}

void gExtractBodyAndExtn(const QString &name, QString &body, QString &extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // With no dot, the extension is left as it was; the caller's variable is not cleared.
    if (dot < 0) {
        body = name;
        return;
    }
    // The split is at the last dot: "a.b.c" gives body "a.b" and extension "c", and "a." gives an
    // empty extension.
    extension = name.mid(dot + 1);
    body = name.left(dot);
}

void gDebugTime(int32_t debugMode, int64_t startTicks, const QString &label)
{
    if (debugMode != 2)
        return;
    // The tick difference is scaled by 1000/60, so 90 ticks become 1500.
    const int64_t elapsed = (fw::Ticks() - startTicks) * 1000 / 60;
    // "00,000": at least five digits with a thousands separator.
    QString digits = QString::number(std::max<int64_t>(elapsed, 0)).rightJustified(5, QLatin1Char('0'));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    DebugConsoleModule::TRACE(digits + QStringLiteral("  // ") + label);
}

} // namespace Globals

bool DoubleClick::isSecondClick(int32_t upX, int32_t upY, int32_t downX, int32_t downY)
{
    const int64_t now = fw::Ticks();
    // Both coordinates must differ by under 6 pixels. The first click ever tested is never a
    // second click.
    const bool second = lastClickTicks_ && (now - *lastClickTicks_) < fw::DoubleClickTicks() &&
                        std::abs(int64_t(downX) - upX) < 6 && std::abs(int64_t(downY) - upY) < 6;
    // The time is recorded whatever the answer, so a third quick click also counts as a second
    // one.
    lastClickTicks_ = now;
    return second;
}
