/*
 * Builds the frameless about box from four plain-text labels at fixed places and shows it through
 * the framework's modal runner. The labels let clicks through, so a mouse press anywhere reaches
 * the dialog, which hides itself and ends the modal run.
 */
#include "dialogs/AboutPanel.h"

#include "common/Globals.h"
#include "fw/Fonts.h"
#include "fw/ModalDialog.h"

#include <QLabel>
#include <QMouseEvent>

AboutPanel::AboutPanel(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutPanel"));
    setFixedSize(400, 240);
    setModal(true);
    creditsLabel_ = makeLabel(QStringLiteral("creditsLabel"), 30, 85, 340, 150, 10, QColor(51, 0, 0), false);
    // The name and the authors are joined by two carriage returns, which setText turns into line
    // feeds, leaving a blank line between them.
    setText(creditsLabel_, QStringLiteral("Quelmo") + QString(QChar(13)) + QString(QChar(13)) +
                               QStringLiteral("Quelmo の作者たち"));
    buildLabel_ = makeLabel(QStringLiteral("buildLabel"), 30, 141, 340, 50, 10, QColor(51, 0, 0), false);
    versionLabel_ = makeLabel(QStringLiteral("versionLabel"), 280, 20, 100, 50, 10, QColor(0, 51, 102), false);
    // Wide enough for the longer edition name in its italic size.
    editionLabel_ = makeLabel(QStringLiteral("editionLabel"), 90, 25, 190, 50, 32, QColor(0, 0, 255), true);
}

QLabel *AboutPanel::makeLabel(const QString &name, int left, int top, int width, int height, int points,
                              const QColor &colour, bool italic)
{
    auto *l = new QLabel(this);
    l->setObjectName(name);
    l->setGeometry(left, top, width, height);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    QFont f = fw::dialogFont(points);
    f.setItalic(italic);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    // Clicks on a label dismiss the box too.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

void AboutPanel::setText(QLabel *label, const QString &text)
{
    QString t = text;
    // Callers pass carriage returns as line breaks; each one becomes a line feed before the label
    // is given the text.
    t.replace(QChar(13), QChar(10));
    label->setText(t);
}

void AboutPanel::setEditionName(const QString &name)
{
    setText(editionLabel_, name);
    // The box has no title bar; the name still shows where windows are listed.
    setWindowTitle(name + QStringLiteral("について"));
}

void AboutPanel::mousePressEvent(QMouseEvent *)
{
    hide();
}

void AboutPanel::ShowModal()
{
    fw::ModalScript script;
    // The script's title is the text the large edition label shows, as set by setEditionName.
    script.title = editionLabel_->text();
    fw::ExecModal(this, script);
}
