// The print command of a document window: both kinds share one body; only where the grid keeps
// its rows differs.
#include "document/window/ListWinBase.h"

#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "grid/ListBoxEx.h"
#include "grid/ListBoxExM.h"
#include "printing/PrintDocument.h"

#include <QPointer>

namespace {

using printing::PrintSource;

PrintSource sourceOf(ListWinBase &w)
{
    PrintSource src;
    if (w.kind() == ListWinBase::KindSingle) {
        ListBoxEx *g = static_cast<ListWin &>(w).grid();
        src = PrintSource::fromColumns(*g);
        src.defaultRowHeight = g->DefaultRowHeight();
        src.setRowHeights(g->ListCount(), [g](int r) { return g->RowHeight.at(r); }, true);
    } else {
        ListBoxExM *g = static_cast<ListWinM &>(w).grid();
        src = PrintSource::fromColumns(*g);
        src.defaultRowHeight = g->DefaultRowHeight();
        src.setRowHeights(g->ListCount, [g](int r) { return g->RowHeight.at(r); }, false);
    }
    return src;
}

} // namespace

void ListWinBase::PrintFile()
{
    // The multi-line grid draws nothing while the document prints; the mode it had comes back
    // when the print ends, whichever way it ends.
    QPointer<ListWinBase> self(this);
    const int previousMode = gridDrawMode();
    gridDrawMode() = -1;
    struct RestoreMode {
        QPointer<ListWinBase> &w;
        int mode;
        ~RestoreMode()
        {
            if (w && w->gridDrawMode() == -1 && mode != -1)
                w->gridDrawMode() = mode;
        }
    } restore{self, previousMode};
    printing::printDocument(this, Title(), [this] { return sourceOf(*this); });
}
