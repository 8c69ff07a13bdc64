// The print command of a document window: both kinds share one body; only the grid's own
// measures differ.
#include "window/DocumentWindow.h"

#include "common/CautionDialog.h"
#include "grid/ColumnLayout.h"
#include "printing/PrintDocument.h"

#include <QPointer>

printing::PrintMetrics DocumentWindow::printMetrics()
{
    printing::PrintMetrics m;
    const ColumnLayout *cm = columns();
    m.hMargin = cm->horizontalMargin();
    m.vMargin = cm->verticalMargin();
    m.defaultRowHeight = view().defaultRowHeight();
    m.defaultForUnsetRows = kind() == KindSingle;
    return m;
}

void DocumentWindow::printDocument()
{
    // The multi-line grid draws nothing while the document prints; the mode it had comes back
    // when the print ends, whichever way it ends.
    QPointer<DocumentWindow> self(this);
    const int previousMode = view().drawMode();
    view().setDrawMode(-1);
    struct RestoreMode {
        QPointer<DocumentWindow> &w;
        int mode;
        ~RestoreMode()
        {
            if (w && w->view().drawMode() == -1 && mode != -1)
                w->view().setDrawMode(mode);
        }
    } restore{self, previousMode};
    // The print reads the model: what is being typed in a cell goes there first.
    storeEditor();
    const auto trouble = printing::printDocument(this, documentTitle(), document(), printMetrics(), appSettings());
    // A window that went meanwhile has nobody to tell.
    if (trouble && self)
        Globals::gShowCaution(this, trouble->message, trouble->explanation);
}
