#pragma once
// The tables the command tests run on: one of each kind, two columns (the given texts in column 0,
// each row's number in column 1), and a column read back as a list.

#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace commandtest {

struct TableKind {
    const char *name;
    std::function<std::unique_ptr<model::TableModel>()> make;
};

inline const TableKind kTableKinds[] = {
    {"multiLine", [] { return std::unique_ptr<model::TableModel>(new model::ColumnTable); }},
    {"singleLine", [] { return std::unique_ptr<model::TableModel>(new model::RowTable); }},
};

inline std::unique_ptr<model::TableModel> twoColumnTable(const TableKind &kind, const QStringList &texts)
{
    auto t = kind.make();
    t->setColumnCount(2);
    t->insertRows(0, int(texts.size()), 17);
    for (int r = 0; r < texts.size(); ++r) {
        t->setText(r, 0, texts[r]);
        t->setText(r, 1, QString::number(r));
    }
    return t;
}

inline QStringList columnTexts(const model::TableModel &t, int c)
{
    QStringList out;
    for (int r = 0; r < t.rows(); ++r)
        out << t.text(r, c);
    return out;
}

} // namespace commandtest
