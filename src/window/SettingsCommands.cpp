#include "window/SettingsCommands.h"

#include "common/AppHost.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "document/settings/SettingsText.h"
#include "fw/core/Val.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "model/TableModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <limits>

int32_t SettingsCommands::selectedColumn() const
{
    const ColumnLayout *g = grid();
    if (!g || !g->hasColumns())
        return -1;
    const int32_t c = g->selectedColumn();
    const qsizetype n = std::min({qsizetype(g->describedColumns()), g->looks().align.size(),
                                  g->looks().decimals.size(), g->looks().autoDecimals.size(), g->looks().colors.size(),
                                  g->looks().bold.size(), g->looks().italic.size(), g->looks().underline.size(),
                                  g->looks().kind.size()});
    return c >= 0 && c < n ? c : -1;
}

QWidget *SettingsCommands::messageOwner(bool &show) const
{
    // Messages follow the edition, not the kind of window: a window of the other edition's kind
    // has no owner for them, so its messages stand free.
    show = true;
    if (view_.edition == Edition::SingleLine)
        return view_.singleLine ? view_.owner : nullptr;
    if (view_.edition == Edition::MultiLine)
        return !view_.singleLine ? view_.owner : nullptr;
    show = false;
    return nullptr;
}

namespace {

// Thousandths of one cell of a decimal column. The integer part is the text before the first
// ".", the fraction the digits right after it, cut or padded to exactly three: "1.2345" is
// 1234, "1.5 " 1500, "0.05" 50.
int64_t thousandths(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    int64_t fraction = 0;
    int digits = 0;
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < text.size() && digits < 3; ++i, ++digits) {
            const QChar ch = text[i];
            if (ch < u'0' || ch > u'9')
                break;
            fraction = fraction * 10 + (ch.unicode() - u'0');
        }
    }
    for (; digits < 3; ++digits)
        fraction *= 10;
    const int64_t integer = settingsText::toInt64(fw::Val(whole) * 1000.0);
    const bool negative = whole.trimmed().startsWith(QLatin1Char('-'));
    return negative ? integer - fraction : integer + fraction;
}

int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

} // namespace

QString SettingsCommands::sumText(int32_t column, int32_t firstRow, int32_t lastRow) const
{
    const ColumnLayout *g = grid();
    if (!g)
        return QString();
    // Rows outside the grid (a block left from before rows were removed) hold nothing to add.
    const int32_t first = std::max(0, firstRow);
    const int32_t last = std::min(lastRow, int32_t(g->tableModel().rows()) - 1);
    const bool decimal = column >= 0 && column < g->looks().align.size() && g->looks().align[column] == model::CellAlign::DecimalPoint;
    // Totals are kept in 64 bits: a long column does not wrap around.
    int64_t total = 0;
    for (int32_t row = first; row <= last; ++row) {
        const QString text = g->grid().shownCellText(row, column);
        if (decimal)
            total = saturatingAdd(total, thousandths(text));
        else
            total = settingsText::toInt64(double(total) + fw::Val(text));
    }
    if (!decimal)
        return QString::number(total);
    const bool negative = total < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(total) : uint64_t(total);
    QString s = QString::number(magnitude / 1000) + QLatin1Char('.')
        + QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

void SettingsCommands::showColumnSum(bool range, int32_t firstRow, int32_t lastRow, int32_t firstCol,
                                     int32_t lastCol)
{
    const ColumnLayout *g = grid();
    const int32_t column = selectedColumn();
    if (column < 0)
        return;
    bool show = false;
    QWidget *owner = messageOwner(show);
    QString label;
    if (!range) {
        firstRow = 0;
        lastRow = g->tableModel().rows() - 1;
        label = QStringLiteral("列の合計値 : ");
    } else {
        if (column < firstCol || column > lastCol) {
            if (show)
                Globals::gShowCaution(owner, QStringLiteral("対象列の範囲が指定されていません。"),
                                      QStringLiteral("再指定して下さい。"));
            return;
        }
        label = QStringLiteral("指定範囲の合計値 : ");
    }
    const QString total = sumText(column, firstRow, lastRow);
    if (show)
        Globals::gShowCaution(owner, label + total,
                              QStringLiteral("計算結果はクリップボードにコピーされました。"));
    // Plain text only: whatever block marker the clipboard held goes with it.
    auto *data = new QMimeData;
    data->setText(total);
    QGuiApplication::clipboard()->setMimeData(data);
}
