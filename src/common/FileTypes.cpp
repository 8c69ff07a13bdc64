/*
 * Builds a table of file kinds. registerAll fills a file-local list, and all, byName and
 * dialogFilter read it. byName returns a pointer into that list, so the pointer belongs to the
 * table that registerAll later replaces. dialogFilter turns a kind's semicolon-separated
 * extensions into globs, titled for documents and text.
 */
#include "common/FileTypes.h"

#include <QStringList>

namespace FileTypes {

namespace {
QList<FileType> g_types;
} // namespace

void registerAll()
{
    // Assignment replaces any earlier table, so calling this twice still leaves seven kinds, not
    // fourteen.
    g_types = {
        {QStringLiteral("PrefFile"), QString(), QStringLiteral("pref"), QStringLiteral("Wvk5")},
        {QStringLiteral("List"), QStringLiteral(".qlm"), QStringLiteral("Quel"), QStringLiteral("Wvk5")},
        {QStringLiteral("anyFile"), QString(), QStringLiteral("????"), QStringLiteral("????")},
        {QStringLiteral("Folder"), QString(), QStringLiteral("fold"), QStringLiteral("????")},
        {QStringLiteral("appl/any"), QStringLiteral(".exe"), QStringLiteral("APPL"), QStringLiteral("****")},
        {QStringLiteral("textFile"), QStringLiteral(".asc;.ascii;.text;.txt;.csv"), QStringLiteral("TEXT"),
         QStringLiteral("****")},
        {QStringLiteral("ListM"), QStringLiteral(".qlm"), QStringLiteral("Quel"), QStringLiteral("Wvk6")},
    };
}

const QList<FileType> &all()
{
    return g_types;
}

const FileType *byName(const QString &name)
{
    // A linear search that returns the first match. "List" and "ListM" are separate names that
    // share ".qlm".
    for (const FileType &t : g_types)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString dialogFilter(const QString &name)
{
    const FileType *t = byName(name);
    if (!t || t->extensions.isEmpty())
        return QString();
    QStringList globs;
    // Example: "textFile" splits into five extensions and gives "テキスト (*.asc *.ascii *.text *.txt
    // *.csv)". Empty pieces from a stray ';' are skipped.
    for (const QString &ext : t->extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        globs << QLatin1Char('*') + ext;
    // The chooser's list of kinds names each kind, as Save As does.
    const bool document = t->name.startsWith(QLatin1String("List"));
    const QString title = document ? QStringLiteral("表ドキュメント")
        : t->name == QLatin1String("textFile") ? QStringLiteral("テキスト")
                                               : QString();
    const QString joined = globs.join(QLatin1Char(' '));
    // A kind with extensions but no title, such as "appl/any", gives the bare glob "*.exe".
    return title.isEmpty() ? joined : title + QStringLiteral(" (") + joined + QLatin1Char(')');
}

} // namespace FileTypes
