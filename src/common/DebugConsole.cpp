/*
 * LogLines holds the log as a list model in a deque, with caps on line count, characters held and
 * line length. DebugLogView shows those lines and writes them to a file. DebugConsole places the
 * view and a save button in a tool window. The DebugConsoleModule functions create a single
 * console on demand, tracked by a guarded pointer that the window clears when it closes.
 */
#include "common/DebugConsole.h"

#include "common/DebugConsoleModule.h"
#include "fw/FileDialog.h"
#include "fw/Fonts.h"

#include <QCloseEvent>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSaveFile>

// The category is off below warning level by default, so TRACE's debug lines appear only when
// logging rules turn it on.
Q_LOGGING_CATEGORY(lcTrace, "quelmo.trace", QtWarningMsg)

int LogLines::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LogLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(lines_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return lines_[static_cast<size_t>(index.row())];
    return {};
}

void LogLines::append(const QString &text)
{
    // A line longer than kMaxLineChars keeps its first 4096 characters plus an ellipsis. squeeze
    // drops spare capacity, so bytes_ tracks what is actually held.
    QString line = text.size() > kMaxLineChars ? text.left(kMaxLineChars) + QStringLiteral("…") : text;
    line.squeeze();
    const int at = static_cast<int>(lines_.size());
    beginInsertRows(QModelIndex(), at, at);
    // bytes_ counts two bytes per QChar and is kept in step with every push and erase.
    bytes_ += line.size() * qsizetype(sizeof(QChar));
    lines_.push_back(std::move(line));
    endInsertRows();
    if (static_cast<qsizetype>(lines_.size()) <= kMaxLines && bytes_ <= kMaxBytes)
        return;
    // Room is made a tenth at a time, so that a full log does not shift its rows on every line.
    qsizetype drop = 0, freed = 0;
    const qsizetype n = static_cast<qsizetype>(lines_.size());
    // Example: with 10001 lines well under the byte cap, lines are dropped from the front until
    // 9000 remain, so drop is 1001. drop never reaches n, so the newest line always stays.
    while (drop < n - 1 && (n - drop > kMaxLines * 9 / 10 || bytes_ - freed > kMaxBytes * 9 / 10))
        freed += lines_[static_cast<size_t>(drop++)].size() * qsizetype(sizeof(QChar));
    // Nothing is removed when only the newest line is left.
    if (drop == 0)
        return;
    // The removal is bracketed by beginRemoveRows and endRemoveRows, so attached views drop the
    // same front rows before and after the erase.
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(drop - 1));
    lines_.erase(lines_.begin(), lines_.begin() + drop);
    bytes_ -= freed;
    endRemoveRows();
    // Returns the deque's unused capacity after a trim.
    lines_.shrink_to_fit();
}

QStringList LogLines::lines() const
{
    return QStringList(lines_.begin(), lines_.end());
}

DebugLogView::DebugLogView(QWidget *parent) : QListView(parent), lines_(this)
{
    setObjectName(QStringLiteral("logView"));
    setFont(fw::fontFor(QStringLiteral("Osaka"), 10));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true); // a long import adds thousands of rows
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(&lines_);
}

void DebugLogView::Print(const QString &text)
{
    lines_.append(text);
    // Rows leave only from the front, so after a trim the new line is still at rowCount() - 1.
    setCurrentIndex(lines_.index(lines_.rowCount() - 1));
    viewport()->update();
}

int DebugLogView::count() const
{
    return lines_.rowCount();
}

int DebugLogView::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

QStringList DebugLogView::lines() const
{
    return lines_.lines();
}

bool DebugLogView::SaveLog(const QString &defaultName)
{
    const QString path = fw::GetSaveFile(window(), QStringLiteral("ログ保存"), defaultName);
    if (path.isEmpty())
        return false;
    // The file is UTF-8, with each line ended by a newline and framed by the two marker lines.
    QByteArray bytes = QStringLiteral("--- ログ開始 ---\n").toUtf8();
    for (const QString &line : lines()) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    bytes += QStringLiteral("--- ログ終了 ---\n").toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit. Because of
    // that, a failed open or a short write returns false and leaves any existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

DebugConsole::DebugConsole(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    // WA_DeleteOnClose has the widget deleted after it closes, and the QPointer gDebugConsole then
    // reads as null.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DebugConsole"));
    setWindowTitle(QStringLiteral("デバッグ情報"));
    resize(160, 200);
    setMinimumSize(64, 64);
    logView_ = new DebugLogView(this);
    saveButton_ = new QPushButton(QStringLiteral("ログ保存..."), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setFont(fw::fontFor(QStringLiteral("Osaka"), 10));
    connect(saveButton_, &QPushButton::clicked, this, &DebugConsole::saveLog);
    placeControls();
}

void DebugConsole::placeControls()
{
    // The list fills the window above the button, hiding its own frame one pixel past the window
    // edges; the button keeps its place at the bottom right, just below the list.
    logView_->setGeometry(-1, -1, width() + 2, height() - 18);
    // Example: in a 160 by 200 window, the list is 162 by 182 at (-1, -1) and the button is 70 by
    // 18 at (72, 182).
    saveButton_->setGeometry(width() - 88, height() - 18, 70, 18);
}

void DebugConsole::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeControls();
}

void DebugConsole::closeEvent(QCloseEvent *e)
{
    // The global is cleared only when it still names this console, so closing some other console
    // leaves the current one registered.
    if (DebugConsoleModule::gDebugConsole == this)
        DebugConsoleModule::gDebugConsole = nullptr;
    e->accept();
}

void DebugConsole::saveLog()
{
    logView_->SaveLog(QStringLiteral("記録書類"));
}

namespace DebugConsoleModule {

// QPointer turns null by itself once the console object is destroyed, so print can test it
// directly.
QPointer<DebugConsole> gDebugConsole;
bool gDCRelease = false;

void print(const QString &text)
{
    if (!gDebugConsole) {
        gDebugConsole = new DebugConsole;
        // Created while an import runs: kept out of sight instead of placed above the screen,
        // which window managers would not honour.
        if (!gDCRelease)
            gDebugConsole->show();
    }
    gDebugConsole->logView()->Print(text);
}

void RUNTRACE(const QString &text)
{
    // RUNTRACE writes to the console window just as print does, unlike TRACE.
    print(text);
}

void TRACE(const QString &text)
{
    qCDebug(lcTrace).noquote() << text;
}

void Release()
{
    if (gDebugConsole) {
        gDebugConsole->close();
        delete gDebugConsole.data();
    }
    // The pointer is left null in every case, so the next print makes a new console.
    gDebugConsole = nullptr;
}

} // namespace DebugConsoleModule
