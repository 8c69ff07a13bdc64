#include "fw/FileDialog.h"

#include "fw/Testing.h"

#include <QColorDialog>
#include <QFileDialog>

namespace fw {

namespace {

std::optional<QString> scriptedPath(const QString &kind, const QString &title, const QString &message,
                                    const QString &filter = {})
{
    testing::Request r;
    r.kind = kind;
    r.title = title;
    r.message = message;
    r.explanation = filter;
    const auto a = testing::take(r);
    if (!a || a->button == 0)
        return QString();
    return a->text;
}

} // namespace

QString GetOpenFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter)
{
    if (testing::scripted())
        return *scriptedPath(QStringLiteral("open"), title, filter, filter);
    return QFileDialog::getOpenFileName(parent, title, dir, filter);
}

QString GetSaveFile(QWidget *parent, const QString &title, const QString &defaultName, const QString &filter)
{
    if (testing::scripted())
        return *scriptedPath(QStringLiteral("save"), title, defaultName, filter);
    return QFileDialog::getSaveFileName(parent, title, defaultName, filter);
}

QString SelectFolder(QWidget *parent, const QString &title, const QString &dir)
{
    if (testing::scripted())
        return *scriptedPath(QStringLiteral("folder"), title, dir);
    return QFileDialog::getExistingDirectory(parent, title, dir);
}

bool SelectColor(QColor &color, const QString &prompt, QWidget *parent)
{
    if (testing::scripted()) {
        const QString chosen = *scriptedPath(QStringLiteral("color"), prompt, color.name().toUpper());
        const QColor c = QColor::fromString(chosen);
        if (chosen.isEmpty() || !c.isValid())
            return false;
        color = c;
        return true;
    }
    const QColor c = QColorDialog::getColor(color, parent, prompt);
    if (!c.isValid())
        return false;
    color = c;
    return true;
}

} // namespace fw
