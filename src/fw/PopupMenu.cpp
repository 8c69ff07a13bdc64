#include "fw/PopupMenu.h"

#include "fw/Testing.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace fw {

QString PopupMenu(QMenu *menu, const QStringList &items)
{
    if (testing::scripted()) {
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

} // namespace fw
