#include "document/window/WindowStorage.h"

#include "common/CautionDlg.h"
#include "common/DocumentList.h"
#include "common/SettingsInUse.h"
#include "document/window/ListWinBase.h"
#include "fw/Memory.h"
#include "grid/ColumnModel.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace {

// The name a document's window and its Window menu entry show: the file's own.
QString shownName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

StorageView WindowStorage::view() const
{
    StorageView v;
    v.owner = &w;
    // The single-line window's save dialog belongs to the window; the multi-line one's stands alone.
    v.saveDialogParent = w.kind() == ListWinBase::KindSingle ? static_cast<QWidget *>(&w) : nullptr;
    v.title = w.Title();
    v.importedFrom = w.sourceFile();
    v.hasColumns = w.headerHasColumns();
    v.defaultRowHeight = w.gridDefaultRowHeight();
    const ColumnModel *cells = w.columns();
    v.defaultColumnWidth = cells->ColumnWidthDefault > 0 ? cells->ColumnWidthDefault : 100;
    v.cellText = [cells](int32_t r, int32_t c) { return cells->cmTextView(r, c); };
    return v;
}

DocumentStorage WindowStorage::storage() const
{
    return DocumentStorage(w.document(), view());
}

// ---- saving -----------------------------------------------------------------------------------

bool WindowStorage::FileSaveAction(bool saveAs)
{
    if (SaveFile(w.Title(), saveAs)) {
        SaveFileRscs(true);
        if (DocumentList *list = w.documentList())
            list->tellRetitled(w.windowMenuRow(), shownName(w.document().path()));
    }
    return false;
}

bool WindowStorage::SaveFile(const QString &suggestedName, bool saveAs)
{
    const QString before = w.document().path();
    StorageView v = view();
    v.title = suggestedName;
    if (!DocumentStorage(w.document(), std::move(v)).SaveFile(saveAs))
        return false;
    // A file chosen in the save dialog names the window from now on.
    if (saveAs || before.isEmpty() || w.document().path() != before) {
        w.SetTitle(shownName(w.document().path()));
        w.setSourceFile(w.document().path());
    }
    return true;
}

// ---- closing ----------------------------------------------------------------------------------

bool WindowStorage::CloseWin()
{
    if (!w.document().isModified()) {
        if (!w.document().path().isEmpty())
            SaveFileRscs(false);
    } else {
        const int32_t answer = Globals::gCautionDlg(
            &w, 3, QStringLiteral("保存する"), QStringLiteral("キャンセル"), QStringLiteral("保存しない"),
            QStringLiteral("「") + w.Title() + QStringLiteral("」は内容が変更されています。保存しますか？"),
            QStringLiteral("保存しないと、変更内容は失われます。"));
        if (answer == Globals::CautionCancel)
            return true;
        if (answer == Globals::CautionAlternate) {
            SaveFileRscs(false);
        } else {
            // A save that did not happen keeps the window, its changes and its menu entry.
            if (!SaveFile(w.Title(), false))
                return true;
            SaveFileRscs(true);
        }
    }
    if (DocumentList *list = w.documentList())
        list->tellClosed(w.windowMenuRow());
    return false;
}

// ---- loading ----------------------------------------------------------------------------------

bool WindowStorage::LoadFile()
{
    std::optional<DocumentStorage::Loaded> loaded =
        storage().LoadFile(w.sourceFile(), w.kind() == ListWinBase::KindMulti);
    if (!loaded)
        return false;
    // What was read is what the file holds, unless reading it had to change something.
    const bool changedByReading = w.document().isModified();
    w.showTable(std::move(*loaded->table), loaded->rowHeight, loaded->margin);
    loaded.reset();
    // A load's passing buffers (the file's pieces, the row heights on their way, the texts'
    // first small blocks) are freed inside the allocator's heap, where they would stay resident
    // beside the table for as long as the program runs.
    fw::returnFreedMemory();
    if (!changedByReading)
        w.document().setSavePoint();

    const DocumentSettings &s = w.document().settings();
    w.showTableSize(s.columnCount(), s.rowCount());
    return true;
}

bool WindowStorage::LoadDocument(bool *changedByReading)
{
    if (!LoadFile())
        return false;
    // Taken before the window takes its place: resizing the window may refit the grid.
    if (changedByReading)
        *changedByReading = w.document().isModified();
    LoadFileRscs();
    return true;
}

// ---- position ---------------------------------------------------------------------------------

void WindowStorage::SaveFileRscs(bool explicitSave)
{
    const DocumentStorage s = storage();
    // The scroll offsets stored are those of the last explicit save, or of a resize since.
    if (s.keepsPlace(explicitSave) && Globals::gSettings().scrollWithPosition() == 1 && (explicitSave || w.placeChangedSinceStored()))
        w.keepScrollWithPlace(w.gridScrollOffsets());
    s.SavePlace(w.geometry(), w.scrollKeptWithPlace(), explicitSave);
    w.wChanged(false);
    if (!explicitSave)
        w.placeStored();
}

namespace {

// The room the window system's frame takes around a window, as far as it shows: known once the
// window is on screen, else taken from another window that is framed (they share the frame).
// Nothing when none shows one: there may be no frame (no window manager), or it is not known yet.
std::optional<QMargins> frameMarginsOf(const QWidget &w)
{
    const auto margins = [](const QWidget &v) {
        const QRect f = v.frameGeometry(), g = v.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    if (w.isVisible())
        return margins(w);
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != &w && other->isVisible() && other->isWindow() && other->frameGeometry() != other->geometry())
            return margins(*other);
    return std::nullopt;
}

// Stored bounds as a window can take them. A window whose title bar would be on no screen is
// brought back onto the main one; a window that fits on its screen otherwise stays where it was
// stored, even partly off it. One too large for its screen (a size from another machine, or a
// damaged attribute) is made to fit, frame and all, inside the screen's available area, so that
// its scroll bars and edges can be reached. Far-off coordinates are drawn in before any sum can
// overflow. A frame that is not known is not imagined above the window when its title bar is
// looked for: a window stored at the top of the screen where no frame was drawn around it
// comes back there, not a title bar's height lower. Room is still left for a usual frame when a
// window is made to fit.
QRect fittedBounds(int32_t left, int32_t top, int32_t width, int32_t height, const std::optional<QMargins> &known)
{
    const QMargins frame = known ? *known
                                 : (QGuiApplication::platformName() == QLatin1String("offscreen") ? QMargins()
                                                                                                  : QMargins(4, 32, 4, 4));
    const QMargins seen = known.value_or(QMargins());
    constexpr int32_t kFar = 1 << 20;
    QRect r(QPoint(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar)),
            QSize(std::min(width, kFar), std::min(height, kFar)));
    QScreen *screen = QGuiApplication::screenAt(r.topLeft());
    bool titleShown = false;
    const QRect titleArea(r.left() - seen.left(), r.top() - seen.top(), r.width() + seen.left() + seen.right(),
                          std::max(seen.top(), 24));
    for (QScreen *s : QGuiApplication::screens())
        titleShown = titleShown || s->availableGeometry().intersects(titleArea);
    if (!titleShown || !screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return r;
    const QRect avail = screen->availableGeometry();
    const QRect inner = avail.marginsRemoved(frame).isValid() ? avail.marginsRemoved(frame) : avail;
    if (!titleShown)
        r.moveTopLeft(inner.topLeft() + QPoint(20, 20));
    if (r.width() > inner.width() || r.height() > inner.height() || !titleShown) {
        r.setSize(r.size().boundedTo(inner.size()));
        r.moveLeft(std::clamp(r.left(), inner.left(), inner.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.top(), inner.top(), inner.bottom() + 1 - r.height()));
    }
    return r;
}

} // namespace

void WindowStorage::LoadFileRscs()
{
    if (w.document().path().isEmpty())
        return;
    const DocumentStorage::StoredPlace place = storage().storedPlace();
    if (const auto &b = place.bounds)
        w.setGeometry(fittedBounds(b->left, b->top, b->width, b->height, frameMarginsOf(w)));
    if (place.scroll) {
        w.gridSetScrollOffsets(place.scroll->x(), place.scroll->y());
        // What the document allows is what is kept, and written back on the next save.
        w.keepScrollWithPlace(w.gridScrollOffsets());
    }
}
