#include "window/StatusLine.h"

#include "window/EditSession.h"
#include "window/WindowControls.h"

#include <QLabel>

QString StatusLine::text() const
{
    return label_ ? label_->text() : QString();
}

void StatusLine::refreshTableSize()
{
    // What the command changed, the table told the document; a command that found nothing to
    // change leaves the document as it was. The placeholder column is none of its columns.
    showTableSize(controls_.tableColumns(), controls_.tableRows());
}

void StatusLine::showTableSize(int32_t columns, int32_t rows)
{
    sizeText_ = QString::number(columns) + QStringLiteral("列 x ") + QString::number(rows) + QStringLiteral("行");
    showEditedCellPlace();
}

void StatusLine::showNoColumns()
{
    sizeText_ = QStringLiteral("0列 x 0行");
    label_->setText(QStringLiteral("[0,0] ") + sizeText_);
}

void StatusLine::showEditedCellPlace()
{
    if (!label_)
        return;
    // A command that moved the cell being edited (a sort, an insert, a column moved) or the
    // editor itself (a find, the cell keys) leaves its new place in view: the pointer, which
    // the line follows otherwise, may be anywhere.
    showPlaceOfEditedCell(QStringLiteral("[0,0] "));
}

void StatusLine::showPointerOffGrid()
{
    if (label_)
        showPlaceOfEditedCell(QStringLiteral("[-,-] "));
}

void StatusLine::showPointerCell(int32_t column, int32_t row)
{
    label_->setText(QStringLiteral("[%1,%2] ").arg(column).arg(row) + sizeText_);
}

void StatusLine::showPointerOnNoCell()
{
    label_->setText(QStringLiteral("[-,-] ") + sizeText_);
}

void StatusLine::showPlaceOfEditedCell(const QString &noCell)
{
    const std::optional<EditSession::Cell> edited = session_.gridEditorCell();
    const QString place = edited ? QStringLiteral("[%1,%2] ").arg(edited->column + 1).arg(edited->row + 1) : noCell;
    label_->setText(place + sizeText_);
}
