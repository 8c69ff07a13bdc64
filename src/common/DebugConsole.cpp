#include "common/DebugConsole.h"

#include "common/DebugConsoleModule.h"
#include "fw/FileDialog.h"
#include "fw/Fonts.h"

#include <QCloseEvent>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcTrace, "quelmo.trace", QtWarningMsg)

StatListBox::StatListBox(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("StatLB"));
    setFont(fw::fontFor(QStringLiteral("Osaka"), 10));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true); // a long import adds thousands of rows
}

void StatListBox::Print(const QString &text)
{
    addItem(text);
    setCurrentRow(count() - 1);
    viewport()->update();
}

QStringList StatListBox::lines() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

bool StatListBox::SaveLog(const QString &defaultName)
{
    const QString path = fw::GetSaveFile(window(), QStringLiteral("ログ保存"), defaultName);
    if (path.isEmpty())
        return false;
    QByteArray bytes = QStringLiteral("--- ログ開始 ---\n").toUtf8();
    for (int i = 0; i < count(); ++i) {
        bytes += item(i)->text().toUtf8();
        bytes += '\n';
    }
    bytes += QStringLiteral("--- ログ終了 ---\n").toUtf8();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

DebugConsole::DebugConsole(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DebugConsole"));
    setWindowTitle(QStringLiteral("デバッグ情報"));
    resize(160, 200);
    setMinimumSize(64, 64);
    StatLB = new StatListBox(this);
    LogSavePB = new QPushButton(QStringLiteral("ログ保存..."), this);
    LogSavePB->setObjectName(QStringLiteral("LogSavePB"));
    LogSavePB->setFont(fw::fontFor(QStringLiteral("Osaka"), 10));
    connect(LogSavePB, &QPushButton::clicked, this, &DebugConsole::LogSavePB_Action);
    Layout();
}

void DebugConsole::Layout()
{
    // The list fills the window above the button, hiding its own frame one pixel past the window
    // edges; the button keeps its place at the bottom right, just below the list.
    StatLB->setGeometry(-1, -1, width() + 2, height() - 18);
    LogSavePB->setGeometry(width() - 88, height() - 18, 70, 18);
}

void DebugConsole::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void DebugConsole::closeEvent(QCloseEvent *e)
{
    if (DebugConsoleModule::gDebugConsole == this)
        DebugConsoleModule::gDebugConsole = nullptr;
    e->accept();
}

void DebugConsole::LogSavePB_Action()
{
    StatLB->SaveLog(QStringLiteral("記録書類"));
}

namespace DebugConsoleModule {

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
    gDebugConsole->StatLB->Print(text);
}

void RUNTRACE(const QString &text)
{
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
    gDebugConsole = nullptr;
}

} // namespace DebugConsoleModule
