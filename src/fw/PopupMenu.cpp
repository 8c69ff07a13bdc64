#include "fw/PopupMenu.h"

#include "fw/Testing.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace fw {

namespace {
bool lastMenuOnScreen = false;
}

QString PopupMenu(QMenu *menu, const QStringList &items)
{
    lastMenuOnScreen = !testing::scripted();
    if (!lastMenuOnScreen) {
        testing::Request r;
        r.kind = QStringLiteral("menu");
        r.buttons = items;
        const auto a = testing::take(r);
        return a ? a->text : QString();
    }
    menu->clear();
    for (const QString &item : items) {
        if (item.isEmpty())
            menu->addSeparator();
        else
            menu->addAction(item);
    }
    QAction *chosen = menu->exec(QCursor::pos());
    return chosen ? chosen->text() : QString();
}

bool PopupMenuTookRelease()
{
    return lastMenuOnScreen && QGuiApplication::mouseButtons() == Qt::NoButton;
}

} // namespace fw
