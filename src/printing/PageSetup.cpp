/*
 * Keeps the run's page setup as text in a file-local string, and turns a QPageLayout into that
 * "key=value;..." text and back. The writer records the size id, the width and height in points, a
 * 1 for landscape and the four margins in points. The reader takes the fields in any order and
 * refuses the whole text at a field without '=' or with a number it cannot read. It builds the
 * page from a named size id, or else from a plausible custom width and height.
 */
#include "printing/PageSetup.h"

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QStringList>

namespace PageSetup {

namespace {
// Empty until setCurrent is called; shared by every caller of current().
QString g_current;
} // namespace

QString current()
{
    return g_current;
}

void setCurrent(const QString &text)
{
    g_current = text;
}

QString toSetupString(const QPageLayout &layout)
{
    const QSizeF pt = layout.pageSize().size(QPageSize::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    return QStringLiteral("size=%1;w=%2;h=%3;orientation=%4;margins=%5,%6,%7,%8")
        .arg(static_cast<int>(layout.pageSize().id()))
        .arg(pt.width())
        .arg(pt.height())
        .arg(layout.orientation() == QPageLayout::Landscape ? 1 : 0)
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom());
}

std::optional<QPageLayout> fromSetupString(const QString &text)
{
    int id = -1;
    double w = 0, h = 0;
    int orientation = 0;
    QMarginsF margins;
    bool haveMargins = false;
    // Empty fields between ';' are skipped, unknown keys are ignored, and a repeated key keeps its
    // last value.
    for (const QString &field : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = field.indexOf(QLatin1Char('='));
        if (eq < 0)
            return std::nullopt;
        const QString key = field.left(eq);
        const QString value = field.mid(eq + 1);
        bool ok = true;
        if (key == QLatin1String("size"))
            id = value.toInt(&ok);
        else if (key == QLatin1String("w"))
            w = value.toDouble(&ok);
        else if (key == QLatin1String("h"))
            h = value.toDouble(&ok);
        else if (key == QLatin1String("orientation"))
            orientation = value.toInt(&ok);
        else if (key == QLatin1String("margins")) {
            const QStringList p = value.split(QLatin1Char(','));
            // Exactly four comma-separated numbers, in the order left, top, right, bottom as
            // written by toSetupString.
            if (p.size() != 4)
                return std::nullopt;
            double v[4];
            for (int i = 0; i < 4 && ok; ++i)
                v[i] = p[i].toDouble(&ok);
            margins = QMarginsF(v[0], v[1], v[2], v[3]);
            haveMargins = ok;
        }
        if (!ok)
            return std::nullopt;
    }
    QPageSize size;
    // A Custom or out-of-range id falls back to w and h; e.g. "w=595;h=842" leaves id at -1 and
    // gives a 595×842-point custom size.
    if (id >= 0 && id <= QPageSize::LastPageSize && id != QPageSize::Custom)
        size = QPageSize(static_cast<QPageSize::PageSizeId>(id));
    else if (w > 0 && h > 0 && w < 100000 && h < 100000)
        size = QPageSize(QSizeF(w, h), QPageSize::Point);
    // Neither branch taken leaves a default, invalid size, as for an empty text.
    if (!size.isValid())
        return std::nullopt;
    return QPageLayout(size, orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       haveMargins ? margins : QMarginsF(), QPageLayout::Point);
}

} // namespace PageSetup
