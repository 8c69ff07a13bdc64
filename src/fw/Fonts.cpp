/*
 * Turns font names stored in documents into QFonts. One installed Japanese family is picked once
 * per process and registered as Qt's substitute for the Mac names. Family lists come from Qt's
 * font database with foundry tags removed. fontFor registers the substitutes before it builds a
 * font, so a name such as "Osaka" resolves through Qt's substitution table.
 */
#include "fw/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QSet>
#include <QStringList>

namespace fw {

QString japaneseFamily()
{
    // Chosen on the first call and kept for the process: the listed families in order, then the
    // first family whose writing systems include Japanese, then "Sans Serif".
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *want : {"Noto Sans CJK JP", "Noto Sans JP", "IPAGothic", "IPAexGothic",
                                 "VL Gothic", "TakaoGothic"}) {
            if (families.contains(QString::fromLatin1(want), Qt::CaseInsensitive))
                return QString::fromLatin1(want);
        }
        for (const QString &f : families)
            if (QFontDatabase::writingSystems(f).contains(QFontDatabase::Japanese))
                return f;
        return QStringLiteral("Sans Serif");
    }();
    return family;
}

void installFontSubstitutes()
{
    static const bool done = [] {
        const QString jp = japaneseFamily();
        for (const char *name : {"osaka", "Osaka", "System", "Osaka－等幅", "Osaka-Mono"})
            QFont::insertSubstitution(QString::fromUtf8(name), jp);
        return true;
    }();
    (void)done;
}

QFont fontFor(const QString &name, int pixelSize, bool bold, bool italic, bool underline)
{
    installFontSubstitutes();
    QFont f(name);
    // Sizes below one pixel become 1, so a size of 0 still gives a usable font.
    f.setPixelSize(std::max(1, pixelSize));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QFont dialogFont(int pixelSize)
{
    QFont f(japaneseFamily());
    f.setPixelSize(std::max(1, pixelSize));
    return f;
}

QStringList familyNames(const QStringList &databaseFamilies)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &f : databaseFamilies) {
        QString name = f;
        if (name.endsWith(QLatin1Char(']'))) {
            // For "Nimbus Sans [URW ]" the " [" sits at 11, leaving "Nimbus Sans"; requiring open
            // > 0 never cuts a name down to nothing. Names are compared case-folded, so the first
            // spelling seen wins.
            const qsizetype open = name.lastIndexOf(QStringLiteral(" ["));
            if (open > 0)
                name.truncate(open);
        }
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            out << name;
        }
    }
    return out;
}

QStringList installedFamilies()
{
    return familyNames(QFontDatabase::families());
}

bool isFontInstalled(const QString &name)
{
    if (name.compare(u"osaka", Qt::CaseInsensitive) == 0 || name == u"System")
        return true;
    return installedFamilies().contains(name, Qt::CaseInsensitive);
}

int32_t decimalPointOffset(const QString &font, int pixelSize, int hMargin, int32_t decimals)
{
    if (decimals == 0)
        return 0;
    const QFontMetricsF fm(fontFor(font, pixelSize));
    // The digit width is cut to whole pixels: with 2 decimals, a 7-pixel digit and a margin of 3,
    // the offset is -(3 * 7 + 3) = -24.
    const int digit = int(fm.horizontalAdvance(QStringLiteral("5")));
    return -((decimals + 1) * digit + hMargin);
}

} // namespace fw
