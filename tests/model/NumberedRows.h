#pragma once
// A store filled with rows of three cells: a number, a name and a code.
#include "model/RowStore.h"

#include <QString>
#include <QStringView>
#include <cstdint>

inline void fillNumberedRows(model::RowStore &cells, int rows)
{
    cells.setColumns(3);
    for (int r = 0; r < rows; ++r) {
        const QString a = QString::number(r), b = QStringLiteral("名前%1").arg(r), c = QStringLiteral("JP-%1").arg(int64_t(r) * 7919 % 1000003);
        const QStringView row[] = {a, b, c};
        cells.appendRow(row, 3);
    }
    cells.fitRows();
}
