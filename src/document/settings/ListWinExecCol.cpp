// The column settings command and the column-width reset.
#include "document/settings/ListWinExec.h"

#include "common/ClrCanvas.h"
#include "common/ValueCodes.h"
#include "document/settings/ListWinColInfo.h"
#include "document/settings/ListWinColW.h"
#include "document/settings/SettingsText.h"
#include "fw/Val.h"
#include "grid/CanvasHeaderBase.h"
#include "grid/ColumnModel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

using settingsText::toInt32;
using fw::Val;

namespace {

// The dialogs refuse widths outside the range; a caller that passes text itself still gets a
// width the grid can draw.
int32_t widthOf(const QString &text)
{
    return std::clamp(toInt32(Val(text)), settingsText::kMinColumnWidth, settingsText::kMaxColumnWidth);
}

const char *kindWord(int32_t kind)
{
    switch (kind) {
    case 0: return "text";
    case 1: return "check";
    case 2: return "url";
    default: return "";
    }
}

} // namespace

void ListWinExec::ShowRowInfoDlg()
{
    pDone = false;
    ColumnModel *g = grid();
    // The header's double click can come with no column selected: nothing to set then.
    const int32_t c = selectedColumn();
    if (c < 0)
        return;
    ListWinColInfo *d = ListWinColInfo::Instance();
    // Both grids keep the same column settings, so the width and the kind are offered for a
    // multi-line column as well, and the kind questions look into its cells.
    d->pListBoxS = g;
    d->pColNo = c;
    d->ColNo->setText(QString::number(c + 1));
    d->EditField1->setText(g->tableModel().heading(c));
    d->EditField3->setText(QString::number(g->ColumnWidth[c]));
    const QString word = QString::fromLatin1(kindWord(g->myCellKind[c]));
    d->selectKind(word);
    if (!word.isEmpty())
        d->pTmpChk = word;
    d->pOpenKind = d->pTmpChk;
    switch (g->tAlign[c]) {
    case 0: d->RadioButton1->setChecked(true); break;
    case 1: d->RadioButton2->setChecked(true); break;
    case 2: d->RadioButton3->setChecked(true); break;
    case 3: d->RadioButton4->setChecked(true); break;
    default: break;
    }
    d->EditField2->setText(QString::number(g->tAlignOff[c]));
    d->CheckBox4->setChecked(g->tAlignOffA[c]);
    d->CheckBox1->setChecked(g->myBold[c]);
    d->CheckBox2->setChecked(g->myItalic[c]);
    d->CheckBox3->setChecked(g->myUnderline[c]);
    d->TxtClr->Clr = Globals::gClrCtoI(g->tColors[c]);

    d->ShowModal();

    if (d->pReturn) {
        g->tableModel().setHeading(c, d->EditField1->text());
        ShowRowInfoDlg2(c);
        if (d->RadioButton5->isChecked())
            g->myCellKind[c] = 0;
        else if (d->RadioButton6->isChecked())
            g->myCellKind[c] = 1;
        else if (d->RadioButton7->isChecked())
            g->myCellKind[c] = 2;
        g->tAlign[c] = d->RadioButton2->isChecked() ? 1
            : d->RadioButton3->isChecked()          ? 2
            : d->RadioButton4->isChecked()          ? 3
                                                    : 0;
        g->tAlignOff[c] = toInt32(Val(d->EditField2->text()));
        g->tAlignOffA[c] = d->CheckBox4->isChecked();
        g->myBold[c] = d->CheckBox1->isChecked();
        g->myItalic[c] = d->CheckBox2->isChecked();
        g->myUnderline[c] = d->CheckBox3->isChecked();
        g->tColors[c] = Globals::gClrItoC(d->TxtClr->Clr);
        // The grid puts the new looks on the column's cells and draws them.
        g->tableModel().notifyLooksChanged();
        pDone = true;
    }
    d->Close();
}

void ListWinExec::ShowRowInfoDlg2(int32_t column)
{
    ListWinColInfo *d = ListWinColInfo::Live();
    ColumnModel *g = grid();
    if (!d || !g || column < 0 || column >= g->describedColumns())
        return;
    g->ColumnWidth[column] = widthOf(d->EditField3->text());
    g->CalcColWidth();
    g->cmSetWidthText(g->widthText());
    g->ResetScroll();
}

void ListWinExec::ResetColWidth()
{
    pDone = false;
    ColumnModel *g = grid();
    if (!g)
        return;
    ListWinColW *d = ListWinColW::Instance();
    const int32_t c = g->myHeadingIndex;
    d->EditField1->setText(c < 0 || c >= g->ColumnWidth.size() ? QStringLiteral("100")
                                                                : QString::number(g->ColumnWidth[c]));
    d->EditField1->selectAll();
    d->ShowModal();
    if (d->pReturn)
        pDone = ResetColWidth2(d->EditField1->text());
    d->Close();
}

bool ListWinExec::ResetColWidth2(const QString &widthText)
{
    ColumnModel *g = grid();
    if (!g)
        return false;
    // The list is built from the widths themselves, so that the grid draws what the header
    // shows ("50%" is 50 pixels in both), and the total and the scroll range follow.
    const int32_t width = widthOf(widthText);
    const int n = g->describedColumns();
    for (int i = 0; i < n; ++i)
        g->ColumnWidth[i] = width;
    g->CalcColWidth();
    if (n > 0)
        g->cmSetWidthText(g->widthText());
    g->ResetScroll();
    g->tableModel().notifyLooksChanged();
    if (CanvasHeaderBase *h = header())
        h->DrawCanvas();
    return true;
}
