// Both kinds of cell store walked through long, seeded sequences of every operation the program
// puts them through (cell writes of every length, row and column commands at the edges of the
// stores' groups, sorts, loads, clears and marks), each step done also on a plain table of
// strings, and the two compared. Now and then an allocation fails in the middle of a step: the
// store must then hold exactly what it held before the step.
//
// A walk fails with its seed and the steps that led there, so it can be replayed. The default run
// is short; STORE_WALK_SEEDS=n walks n seeds (STORE_WALK_FIRST_SEED the first, STORE_WALK_STEPS
// the steps of each) for a long run under the sanitizers or valgrind.
#include "model/AllocationFault.h"
#include "model/CellRollback.h"
#include "model/ColumnTable.h"
#include "model/EmptyTexts.h"
#include "model/RowTable.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <vector>

namespace storewalk {

struct Cell {
    QString text;
    bool check = false;
};

// What the table should hold, kept the plainest way.
struct Plain {
    std::vector<std::vector<Cell>> rows;
    std::vector<int> heights;
    QStringList headings;
    int cols = 0;
};

// The store's side of what the model's interface leaves to each kind.
struct Kind {
    const char *name;
    std::function<std::unique_ptr<model::TableModel>()> make;
    std::function<void(model::TableModel &, model::TableModel &&)> adopt;
    std::function<void(model::TableModel &)> clearAllTexts; // 全クリア
};

model::ColumnTable &multi(model::TableModel &t) { return static_cast<model::ColumnTable &>(t); }
const model::ColumnTable &multi(const model::TableModel &t) { return static_cast<const model::ColumnTable &>(t); }
model::RowTable &single(model::TableModel &t) { return static_cast<model::RowTable &>(t); }
const model::RowTable &single(const model::TableModel &t) { return static_cast<const model::RowTable &>(t); }

const Kind kKinds[] = {
    {"multi", [] { return std::unique_ptr<model::TableModel>(std::make_unique<model::ColumnTable>()); },
     [](model::TableModel &t, model::TableModel &&from) { t.takeContent(std::move(from)); },
     [](model::TableModel &t) {
         model::EmptyTexts aside(multi(t));
         aside.swapIn();
         aside.keep();
     }},
    {"single", [] { return std::unique_ptr<model::TableModel>(std::make_unique<model::RowTable>()); },
     [](model::TableModel &t, model::TableModel &&from) { t.takeContent(std::move(from)); },
     [](model::TableModel &t) {
         model::EmptyTexts aside(single(t), {});
         aside.swapIn();
         aside.keep();
     }},
};

void PrintTo(const Kind &k, std::ostream *os) { *os << k.name; }

// ---- the operations ----------------------------------------------------------------------------

enum class Do {
    SetText,            // (a, b) = text
    SetTextFromCell,    // (a, b) = (c, d)'s text from e, f units, read as a view into the store
    SetCheck,           // (a, b) = c
    ClearColumn,        // column a: texts (b == 0) or marks
    SetHeading,         // column a = text
    SetRowHeight,       // row a = b
    InsertRows,         // b rows of height c before a
    AppendRows,         // a rows of texts made from seed c in the first b columns, height d
    RemoveRows,         // b rows from a
    PermuteRows,        // an order made from seed a (b: 0 shuffled, 1 reversed, 2 rotated by c)
    SetColumnCount,     // a
    InsertColumn,       // before a, width 60
    RemoveColumn,       // a
    MoveColumn,         // a to b
    PermuteColumns,     // a shuffle from seed a
    PermuteColumnCells, // from seed a; b: every n-th column emptied
    InsertColumnCells,  // before a (b > 0: stopped when the pass asks the b-th time)
    RemoveColumnCells,  // a
    ClearRows,
    ClearAllTexts, // 全クリア
    Load,          // a x b texts from seed c (e > 0: e units each) up to row d
    GiveBackRoom,
};

struct Op {
    Op(Do w, int a_ = 0, int b_ = 0, int c_ = 0, int d_ = 0, int e_ = 0, int f_ = 0)
        : what(w), a(a_), b(b_), c(c_), d(d_), e(e_), f(f_)
    {
    }
    Op(Do w, int a_, int b_, const QString &t) : what(w), a(a_), b(b_), text(t) {}
    Do what;
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    QString text;
};

QString describe(const Op &op)
{
    static const char *const names[] = {"SetText", "SetTextFromCell", "SetCheck", "ClearColumn", "SetHeading",
                                        "SetRowHeight", "InsertRows", "AppendRows", "RemoveRows", "PermuteRows",
                                        "SetColumnCount", "InsertColumn", "RemoveColumn", "MoveColumn",
                                        "PermuteColumns", "PermuteColumnCells", "InsertColumnCells",
                                        "RemoveColumnCells", "ClearRows", "ClearAllTexts", "Load", "GiveBackRoom"};
    QString s = QStringLiteral("%1(%2,%3,%4,%5,%6,%7)")
                    .arg(QLatin1String(names[int(op.what)]))
                    .arg(op.a)
                    .arg(op.b)
                    .arg(op.c)
                    .arg(op.d)
                    .arg(op.e)
                    .arg(op.f);
    if (!op.text.isNull())
        s += QStringLiteral(" text of %1 units").arg(op.text.size());
    return s;
}

// Texts of every length a store treats apart: empty, short, Japanese, kana, surrogate pairs, at the
// edge of a group's inline texts (255/256), at the edge of a row's narrow ends (16 383).
QString textFor(unsigned seed)
{
    std::mt19937 rnd(seed);
    const auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
    switch (pick(20)) {
    case 0: return QString();
    case 1: return QStringLiteral("漢字かな").repeated(1 + pick(4));
    case 2: return QString::fromUtf16(u"\U00020BB7\U0001F600").repeated(1 + pick(3)); // surrogate pairs
    case 3: return QString(255 - pick(2), QChar(u'a' + pick(26)));
    case 4: return QString(256 + pick(2), QChar(u'A' + pick(26)));
    case 5: return QString(300 + pick(700), u'長');
    case 6: return pick(8) ? QString(40 + pick(100), u'm') : QString(16383 + pick(3), u'w');
    case 7: return QStringLiteral("line\rbreak");
    case 8: {
        // A reading: kana with now and then an ideographic space, a byte a character in one store.
        QString t;
        for (int i = 0, n = 1 + pick(12); i < n; ++i)
            t += pick(8) ? QChar(char16_t(u'ァ' + pick(90))) : QChar(u'\u3000');
        return t;
    }
    default: return QStringLiteral("t%1").arg(rnd() % 100000);
    }
}

// A permutation of 0..n-1 made from a seed.
std::vector<int> orderFor(int n, int seed, int shape, int by)
{
    std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    if (shape == 1)
        std::reverse(order.begin(), order.end());
    else if (shape == 2 && n > 0)
        std::rotate(order.begin(), order.begin() + (by % n), order.end());
    else {
        std::mt19937 rnd(static_cast<unsigned>(seed));
        std::shuffle(order.begin(), order.end(), rnd);
    }
    return order;
}

// ---- the plain table's side ---------------------------------------------------------------------

std::vector<Cell> emptyRow(int cols) { return std::vector<Cell>(size_t(cols)); }

void plainSetColumnCount(Plain &p, int n)
{
    for (auto &row : p.rows)
        row.resize(size_t(n));
    while (p.headings.size() > n)
        p.headings.removeLast();
    while (p.headings.size() < n)
        p.headings.append(QString::number(p.headings.size()));
    p.cols = n;
}

// Column c takes the texts and marks of column src[c] (none where src[c] < 0).
void plainMoveCells(Plain &p, const std::vector<int> &src)
{
    for (auto &row : p.rows) {
        const std::vector<Cell> was = row;
        for (int c = 0; c < p.cols; ++c) {
            const int s = c < int(src.size()) ? src[size_t(c)] : c;
            row[size_t(c)].text = s >= 0 ? was[size_t(s)].text : QString();
            row[size_t(c)].check = s >= 0 && was[size_t(s)].check;
        }
    }
}

// ---- one step on both ----------------------------------------------------------------------------

class Walk {
public:
    // A table of one column and no rows, as both kinds can be.
    explicit Walk(const Kind &kind) : kind_(kind), t_(kind.make()) { apply(Op(Do::SetColumnCount, 1)); }

    model::TableModel &table() { return *t_; }
    const Plain &plain() const { return p_; }

    // Does op on the store, with allocation `failAt` failing when it is not negative (all after
    // it failing too when `keepFailing`); then on the plain table when the store took it. Gives
    // whether the store took it.
    bool apply(const Op &op, int failAt = -1, bool keepFailing = false)
    {
        // A count goes down only over columns emptied first (see steps()); where emptying them
        // ran out of memory, or a shortened replay left it out, the walk keeps the columns.
        if (op.what == Do::SetColumnCount && !droppedColumnsEmpty(std::max(op.a, 1)))
            return true;
        // Whatever an operation reads from the store is read before it, as the program reads it
        // before the command.
        QString fromCell;
        if (op.what == Do::SetTextFromCell && t_->contains(op.c, op.d)) {
            const model::CellView v = t_->textView(op.c, op.d);
            fromCell = v.mid(std::min<qsizetype>(op.e, v.size()), op.f).toString();
        }
        bool took = true;
        if (failAt >= 0) {
            if (keepFailing)
                model::testing::failAllocationsFrom(failAt);
            else
                model::testing::failAllocationAt(failAt);
        }
        const int leftBefore = model::CellRollback::cellsLeftChanged();
        try {
            onStore(op);
        } catch (const std::bad_alloc &) {
            took = false;
        }
        model::testing::failAllocationAt(-1);
        if (took)
            onPlain(op, fromCell);
        else if (model::CellRollback::cellsLeftChanged() != leftBefore && op.what == Do::ClearColumn)
            keepCellsLeftCleared(op);
        return took;
    }

    static QString shown(QStringView v)
    {
        return QStringLiteral("%1 units %2…").arg(v.size()).arg(v.left(20).toString());
    }

    // The first difference between the store and the plain table, or an empty text.
    QString difference() const
    {
        const model::TableModel &t = *t_;
        if (t.rows() != int(p_.rows.size()) || t.columns() != p_.cols)
            return QStringLiteral("%1 x %2 where %3 x %4 were due")
                .arg(t.rows())
                .arg(t.columns())
                .arg(p_.rows.size())
                .arg(p_.cols);
        for (int c = 0; c < p_.cols; ++c)
            if (t.heading(c) != p_.headings.value(c))
                return QStringLiteral("heading %1 is %2, not %3").arg(c).arg(t.heading(c), p_.headings.value(c));
        for (int r = 0; r < t.rows(); ++r) {
            const int h = t.rowHeight(r), due = p_.heights[size_t(r)];
            if (h != due)
                return QStringLiteral("row %1 is %2 high, not %3").arg(r).arg(h).arg(due);
            for (int c = 0; c < p_.cols; ++c) {
                const Cell &k = p_.rows[size_t(r)][size_t(c)];
                const auto where = [&] { return QStringLiteral("cell (%1, %2)").arg(r).arg(c); };
                const model::CellView v = t.textView(r, c);
                if (v != k.text)
                    return where() + QStringLiteral(" holds %1, not %2").arg(shown(v.toString()), shown(k.text));
                if (t.check(r, c) != k.check)
                    return where() + QStringLiteral(" is %1checked").arg(k.check ? QStringLiteral("not ") : QString());
            }
        }
        return {};
    }

private:
    bool droppedColumnsEmpty(int from) const
    {
        for (int c = from; c < p_.cols; ++c) {
            if (p_.headings.value(c) != QString::number(c))
                return false;
            for (const auto &row : p_.rows) {
                const Cell &k = row[size_t(c)];
                if (!k.text.isEmpty() || k.check)
                    return false;
            }
        }
        return true;
    }

    // A column's clearing put back with memory short all the while: a cell that found no memory
    // to take its text back stays cleared (and is counted); every other is as it was.
    void keepCellsLeftCleared(const Op &op)
    {
        for (int r = 0; r < int(p_.rows.size()) && op.a >= 0 && op.a < p_.cols; ++r) {
            Cell &k = p_.rows[size_t(r)][size_t(op.a)];
            if (op.b == 0 && t_->textView(r, op.a).isEmpty())
                k.text.clear();
            else if (op.b != 0 && !t_->check(r, op.a))
                k.check = false;
        }
    }

    void onStore(const Op &op)
    {
        using Part = model::TableModel::ColumnPart;
        model::TableModel &t = *t_;
        switch (op.what) {
        case Do::SetText: t.setText(op.a, op.b, op.text); break;
        case Do::SetTextFromCell: {
            const model::CellView v = t.textView(op.c, op.d);
            t.setText(op.a, op.b, model::CellUtf16(v.mid(std::min<qsizetype>(op.e, v.size()), op.f)));
            break;
        }
        case Do::SetCheck: t.setCheck(op.a, op.b, op.c); break;
        case Do::ClearColumn:
            t.clearColumn(op.a, op.b == 0 ? Part::Texts : Part::Marks);
            break;
        case Do::SetHeading: t.setHeading(op.a, op.text); break;
        case Do::SetRowHeight: t.setRowHeight(op.a, op.b); break;
        case Do::InsertRows: t.insertRows(op.a, op.b, op.c); break;
        case Do::AppendRows: {
            const std::vector<QString> texts = appendTexts(op);
            const std::vector<QStringView> views(texts.begin(), texts.end());
            t.appendRows(views.data(), op.a, op.b, op.d);
            break;
        }
        case Do::RemoveRows: t.removeRows(op.a, op.b); break;
        case Do::PermuteRows: t.permuteRows(orderFor(t.rows(), op.a, op.b, op.c)); break;
        // Never without columns: a single-line table keeps one.
        case Do::SetColumnCount: t.setColumnCount(std::max(op.a, 1)); break;
        case Do::InsertColumn: t.insertColumn(op.a, 60); break;
        case Do::RemoveColumn:
            if (t.columns() > 1)
                t.removeColumn(op.a);
            break;
        case Do::MoveColumn: t.moveColumn(op.a, op.b); break;
        case Do::PermuteColumns: t.permuteColumns(orderFor(t.columns(), op.a, 0, 0)); break;
        case Do::PermuteColumnCells: t.permuteColumnCells(cellSources(op, t.columns())); break;
        case Do::InsertColumnCells: {
            // b > 0: キャンセル when the pass asks the b-th time; the cells stay as they were.
            int asked = 0;
            const auto goOn = [&](qint64, qint64) { return ++asked < op.b; };
            went_ = op.b > 0 ? t.insertColumnCells(op.a, goOn) : t.insertColumnCells(op.a);
            break;
        }
        case Do::RemoveColumnCells: t.removeColumnCells(op.a); break;
        case Do::ClearRows: t.clearRows(); break;
        case Do::ClearAllTexts: kind_.clearAllTexts(t); break;
        case Do::Load: {
            const std::unique_ptr<model::TableModel> fresh = kind_.make();
            fresh->setColumnCount(op.b);
            fresh->beginLoad(std::vector<int>(size_t(op.a), 17));
            std::vector<QString> texts(static_cast<size_t>(op.b));
            std::vector<QStringView> views(static_cast<size_t>(op.b));
            for (int r = 0; r < std::min(op.a, op.d); ++r) {
                loadTexts(op, r, texts);
                std::copy(texts.begin(), texts.end(), views.begin());
                fresh->loadRow(r, views.data(), op.b);
            }
            kind_.adopt(t, std::move(*fresh));
            break;
        }
        case Do::GiveBackRoom: t.giveBackRoom(); break;
        }
    }

    void onPlain(const Op &op, const QString &fromCell)
    {
        Plain &p = p_;
        const int rows = int(p.rows.size());
        const bool inside = op.a >= 0 && op.b >= 0 && op.a < rows && op.b < p.cols;
        const auto cell = [&](int r, int c) -> Cell & { return p.rows[size_t(r)][size_t(c)]; };
        switch (op.what) {
        case Do::SetText:
            if (inside)
                cell(op.a, op.b).text = op.text;
            break;
        case Do::SetTextFromCell:
            if (inside)
                cell(op.a, op.b).text = fromCell;
            break;
        case Do::SetCheck:
            if (inside)
                cell(op.a, op.b).check = op.c;
            break;
        case Do::ClearColumn:
            if (op.a >= 0 && op.a < p.cols)
                for (auto &row : p.rows) {
                    if (op.b == 0)
                        row[size_t(op.a)].text.clear();
                    else
                        row[size_t(op.a)].check = false;
                }
            break;
        case Do::SetHeading:
            if (op.a >= 0 && op.a < p.cols)
                p.headings[op.a] = op.text;
            break;
        case Do::SetRowHeight:
            if (op.a >= 0 && op.a < rows)
                p.heights[size_t(op.a)] = op.b;
            break;
        case Do::InsertRows: {
            if (op.b <= 0)
                break;
            const int at = std::clamp(op.a, 0, rows);
            p.rows.insert(p.rows.begin() + at, size_t(op.b), emptyRow(p.cols));
            p.heights.insert(p.heights.begin() + at, size_t(op.b), op.c);
            break;
        }
        case Do::AppendRows: {
            if (op.a <= 0)
                break;
            const int n = std::clamp(op.b, 0, p.cols);
            const std::vector<QString> texts = appendTexts(op);
            for (int r = 0; r < op.a; ++r) {
                std::vector<Cell> row = emptyRow(p.cols);
                for (int c = 0; c < n; ++c)
                    row[size_t(c)].text = texts[size_t(r) * size_t(op.b) + size_t(c)];
                p.rows.push_back(std::move(row));
                p.heights.push_back(op.d);
            }
            break;
        }
        case Do::RemoveRows: {
            if (op.a < 0 || op.a >= rows || op.b <= 0)
                break;
            const int n = std::min(op.b, rows - op.a);
            p.rows.erase(p.rows.begin() + op.a, p.rows.begin() + op.a + n);
            p.heights.erase(p.heights.begin() + op.a, p.heights.begin() + op.a + n);
            break;
        }
        case Do::PermuteRows: {
            const std::vector<int> order = orderFor(rows, op.a, op.b, op.c);
            const Plain was = p;
            for (int r = 0; r < rows; ++r) {
                p.rows[size_t(r)] = was.rows[size_t(order[size_t(r)])];
                p.heights[size_t(r)] = was.heights[size_t(order[size_t(r)])];
            }
            break;
        }
        case Do::SetColumnCount: plainSetColumnCount(p, std::max(op.a, 1)); break;
        case Do::InsertColumn: {
            const int n = p.cols, at = op.a;
            if (at < 0 || at > n)
                break;
            std::vector<int> src(size_t(n) + 1);
            for (int c = 0; c <= n; ++c)
                src[size_t(c)] = c < at ? c : c == at ? -1
                                                      : c - 1;
            plainSetColumnCount(p, n + 1);
            plainMoveCells(p, src);
            p.headings.removeLast();
            p.headings.insert(at, QString::number(at));
            break;
        }
        case Do::RemoveColumn:
        case Do::RemoveColumnCells: {
            const int n = p.cols, at = op.a;
            if (at < 0 || at >= n || n < 2)
                break;
            std::vector<int> src(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c)
                src[size_t(c)] = c == n - 1 ? -1 : c < at ? c
                                                          : c + 1;
            plainMoveCells(p, src);
            if (op.what == Do::RemoveColumn)
                p.headings.removeAt(at);
            else
                p.headings.removeLast();
            for (auto &row : p.rows)
                row.pop_back();
            --p.cols;
            break;
        }
        case Do::MoveColumn: {
            const int n = p.cols;
            if (op.a < 0 || op.b < 0 || op.a >= n || op.b >= n || op.a == op.b)
                break;
            std::vector<int> src(static_cast<size_t>(n));
            std::iota(src.begin(), src.end(), 0);
            src.erase(src.begin() + op.a);
            src.insert(src.begin() + op.b, op.a);
            movePlainColumns(src);
            break;
        }
        case Do::PermuteColumns: movePlainColumns(orderFor(p.cols, op.a, 0, 0)); break;
        case Do::PermuteColumnCells: plainMoveCells(p, cellSources(op, p.cols)); break;
        case Do::InsertColumnCells: {
            const int n = p.cols, at = op.a;
            if (at < 0 || at > n || !went_)
                break;
            std::vector<int> src(size_t(n) + 1);
            for (int c = 0; c <= n; ++c)
                src[size_t(c)] = c < at ? c : c == at ? -1
                                                      : c - 1;
            plainSetColumnCount(p, n + 1);
            plainMoveCells(p, src);
            break;
        }
        case Do::ClearRows:
            p.rows.clear();
            p.heights.clear();
            break;
        case Do::ClearAllTexts:
            for (auto &row : p.rows)
                for (Cell &k : row)
                    k.text.clear();
            break;
        case Do::Load: {
            p.rows.assign(size_t(op.a), emptyRow(op.b));
            p.heights.assign(size_t(op.a), 17);
            p.cols = op.b;
            p.headings.clear();
            for (int c = 0; c < op.b; ++c)
                p.headings.append(QString::number(c));
            std::vector<QString> texts(static_cast<size_t>(op.b));
            for (int r = 0; r < std::min(op.a, op.d); ++r) {
                loadTexts(op, r, texts);
                for (int c = 0; c < op.b; ++c)
                    p.rows[size_t(r)][size_t(c)].text = texts[size_t(c)];
            }
            break;
        }
        case Do::GiveBackRoom: break;
        }
    }

    // Whole columns move: cells and headings.
    void movePlainColumns(const std::vector<int> &src)
    {
        plainMoveCells(p_, src);
        const QStringList was = p_.headings;
        for (int c = 0; c < p_.cols; ++c)
            p_.headings[c] = was[src[size_t(c)]];
    }

    static std::vector<QString> appendTexts(const Op &op)
    {
        std::vector<QString> texts(size_t(std::max(op.a, 0)) * size_t(std::max(op.b, 0)));
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = textFor(unsigned(op.c) * 7919u + unsigned(i));
        return texts;
    }

    static void loadTexts(const Op &op, int r, std::vector<QString> &texts)
    {
        for (size_t c = 0; c < texts.size(); ++c)
            texts[c] = op.e > 0 ? QString::number(r) + QString(op.e, QChar(u'a' + (r + int(c)) % 26))
                                : textFor(unsigned(op.c) * 104729u + unsigned(r) * 67u + unsigned(c));
    }

    // A shuffle of the columns where every b-th place takes nothing.
    static std::vector<int> cellSources(const Op &op, int n)
    {
        std::vector<int> src = orderFor(n, op.a, 0, 0);
        if (op.b > 0)
            for (size_t c = 0; c < src.size(); c += size_t(op.b))
                src[c] = -1;
        return src;
    }

    const Kind &kind_;
    bool went_ = true; // whether the last command that can be stopped went through
    std::unique_ptr<model::TableModel> t_;
    Plain p_;
};

// ---- the random walk ---------------------------------------------------------------------------

int envNumber(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The next step of a walk over a table of `rows` x `cols`, seeded by rnd.
// Walks of long texts write one of the longest every few steps, so that replaced rows and
// groups pile up dead room and the stores lay themselves out again.
Op nextOp(std::mt19937 &rnd, const model::TableModel &t, bool longTexts)
{
    const auto pick = [&](int n) { return n <= 0 ? 0 : int(rnd() % unsigned(n)); };
    const int rows = t.rows(), cols = t.columns();
    // A row near the groups' edges (127, 128, 129, 255, 256, ...) or the ends, as often as anywhere.
    const auto row = [&](int n) {
        if (n <= 0)
            return 0;
        switch (pick(4)) {
        case 0: return std::clamp((1 + pick(4)) * 128 - 1 + pick(3), 0, n - 1);
        case 1: return pick(2) ? 0 : n - 1;
        default: return pick(n);
        }
    };
    int w = pick(1000);
    if (w >= 400 && w < 505)
        w = pick(400); // a cell write again
    if (w < 260) {
        Op op{Do::SetText, row(rows), pick(cols)};
        const bool longest = longTexts && pick(6) == 0;
        op.text = longest ? QString(16380 + pick(8), QChar(u'a' + pick(26))) : textFor(unsigned(rnd()));
        return op;
    }
    if (w < 330) { // all of a cell's text, or a part of it
        const int r = row(rows), c = pick(cols), r2 = row(rows), c2 = pick(cols);
        return {Do::SetTextFromCell, r, c, r2, c2, pick(3) ? 0 : pick(20), pick(3) ? 100000 : pick(300)};
    }
    if (w < 400)
        return {Do::SetCheck, row(rows), pick(cols), pick(3) != 0};
    if (w < 515)
        return {Do::ClearColumn, pick(cols), pick(2)};
    if (w < 525) {
        Op op{Do::SetHeading, pick(cols)};
        op.text = QStringLiteral("見出し%1").arg(pick(100));
        return op;
    }
    if (w < 545)
        return {Do::SetRowHeight, row(rows), 10 + pick(40)};
    if (w < 615) {
        // Many rows at once now and then, so that the table crosses the groups' edges.
        const int n = rows > 700 ? 1 : pick(5) ? 1 + pick(3)
                                               : 1 + pick(200);
        return {Do::InsertRows, pick(4) ? row(rows + 1) : rows, n, 15 + pick(3)};
    }
    if (w < 630)
        return {Do::AppendRows, 1 + (pick(4) ? pick(3) : pick(150)), pick(cols + 2), pick(1 << 20), 18};
    if (w < 695)
        return {Do::RemoveRows, row(rows), rows > 400 || pick(5) == 0 ? 1 + pick(150) : 1 + pick(3)};
    if (w < 735)
        return {Do::PermuteRows, pick(1 << 20), pick(3), pick(rows + 1)};
    if (w < 750)
        return {Do::SetColumnCount, std::clamp(cols + pick(4) - 1, 1, 9)};
    if (w < 775)
        return {Do::InsertColumn, cols >= 9 ? -1 : pick(cols + 1)};
    if (w < 800) // never the last column: a single-line table keeps one, emptied
        return cols > 1 ? Op(Do::RemoveColumn, pick(cols)) : Op(Do::GiveBackRoom);
    if (w < 825)
        return {Do::MoveColumn, pick(cols), pick(cols)};
    if (w < 840)
        return {Do::PermuteColumns, pick(1 << 20)};
    if (w < 855)
        return {Do::PermuteColumnCells, pick(1 << 20), pick(4)};
    if (w < 880)
        return {Do::InsertColumnCells, cols >= 9 ? -1 : pick(cols + 1), pick(3) ? 0 : 1 + pick(std::max(rows, 1))};
    if (w < 905)
        return {Do::RemoveColumnCells, pick(cols)};
    if (w < 910)
        return {Do::ClearRows};
    if (w < 920)
        return {Do::ClearAllTexts};
    if (w < 930) {
        const int n = pick(4) ? pick(300) : 250 + pick(300);
        return {Do::Load, n, 1 + pick(6), pick(1 << 20), pick(4) ? n : pick(n + 1)};
    }
    if (w < 940)
        return {Do::GiveBackRoom};
    // Sorts are frequent in a session: a second road to them.
    return {Do::PermuteRows, pick(1 << 20), 0, 0};
}

// The steps a walk takes before a count goes down: the columns that go are emptied first, as a
// window does (a count lowered keeps the dropped columns' cells in one of the kinds until a row
// command; texts, marks and headings the walk gives them back).
std::vector<Op> steps(std::mt19937 &rnd, const model::TableModel &t, bool longTexts)
{
    const Op op = nextOp(rnd, t, longTexts);
    std::vector<Op> out;
    if (op.what == Do::SetColumnCount && op.a < t.columns())
        for (int c = std::max(op.a, 1); c < t.columns(); ++c) {
            out.push_back({Do::ClearColumn, c, 0});
            out.push_back({Do::ClearColumn, c, 1});
            Op h{Do::SetHeading, c};
            h.text = QString::number(c);
            out.push_back(h);
        }
    out.push_back(op);
    return out;
}

// One step as a walk took it: the operation, and the allocation that failed in it (-1: none).
struct Step {
    Op op;
    int failAt = -1;
    bool keepFailing = false;
};

// A step's failAt that fails its first allocation, then its second, ... until it goes through.
constexpr int kEachAllocation = -2;

// Replays steps on a fresh table of the kind, comparing after each; the first difference, or
// an empty text.
QString replay(const Kind &kind, const std::vector<Step> &steps)
{
    Walk w(kind);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        for (int n = s.failAt == kEachAllocation ? 0 : s.failAt;; ++n) {
            const bool took = w.apply(s.op, n, s.keepFailing);
            const QString diff = w.difference();
            if (!diff.isEmpty())
                return QStringLiteral("step %1%2: %3")
                    .arg(i)
                    .arg(took ? QString() : QStringLiteral(" (allocation %1 failed, the step undone)").arg(n), diff);
            if (took || s.failAt != kEachAllocation || n > 1000)
                break;
        }
    }
    return {};
}

// The fewest steps (as far as dropping runs of them finds) that still end in a difference,
// written one a line as they would stand in a table of cases.
QString shrunk(const Kind &kind, std::vector<Step> steps)
{
    for (size_t chunk = std::max<size_t>(steps.size() / 2, 1);; chunk = std::max<size_t>(chunk / 2, 1)) {
        bool dropped = false;
        for (size_t at = 0; at < steps.size();) {
            std::vector<Step> fewer(steps.begin(), steps.begin() + ptrdiff_t(at));
            fewer.insert(fewer.end(), steps.begin() + ptrdiff_t(std::min(at + chunk, steps.size())), steps.end());
            if (!replay(kind, fewer).isEmpty()) {
                steps = std::move(fewer);
                dropped = true;
            } else {
                at += chunk;
            }
        }
        if (chunk == 1 && !dropped)
            break;
    }
    QString out = replay(kind, steps);
    for (const Step &s : steps) {
        const QString after = s.keepFailing ? QStringLiteral(" and after") : QString();
        const QString failing = QStringLiteral(" allocation %1 failing%2").arg(s.failAt).arg(after);
        out += QStringLiteral("\n  %1%2").arg(describe(s.op), s.failAt < 0 ? QString() : failing);
    }
    return out;
}

struct Outcome {
    QString failure; // empty when the walk held
    int failedSteps = 0;
    int maxRows = 0;
};

// Walks `count` steps from `seed`: every step compared (a table over 4 000 cells every 16th),
// every 9th with an allocation failing in it; every third seed's walk is one of long texts. A
// difference is told with the fewest steps that still lead to it.
Outcome walk(const Kind &kind, unsigned seed, int count)
{
    Walk w(kind);
    std::mt19937 rnd(seed);
    std::vector<Step> taken{{Op(Do::SetColumnCount, 4)}};
    Outcome out;
    w.apply(taken.front().op);
    for (int step = 0; step < count; ++step) {
        for (const Op &op : steps(rnd, w.table(), seed % 3 == 0)) {
            const bool failing = rnd() % 9 == 0;
            const int failAt = failing ? int(rnd() % 6) : -1;
            const bool keepFailing = failing && rnd() % 4 == 0;
            taken.push_back({op, failAt, keepFailing});
            const bool took = w.apply(op, failAt, keepFailing);
            out.failedSteps += !took;
            out.maxRows = std::max(out.maxRows, w.table().rows());
            const bool compare = !took || step + 1 == count || step % 16 == 0
                                 || qint64(w.table().rows()) * w.table().columns() <= 4000;
            const QString diff = compare ? w.difference() : QString();
            if (!diff.isEmpty()) {
                out.failure = QStringLiteral("seed %1, step %2: %3\nThe fewest steps to it: %4")
                                  .arg(seed)
                                  .arg(step)
                                  .arg(diff, shrunk(kind, taken));
                return out;
            }
        }
    }
    return out;
}

class StoreWalk : public testing::TestWithParam<Kind> {};

TEST_P(StoreWalk, EveryStepReadsBackAsThePlainTableAndAFailedStepChangesNothing)
{
    const int seeds = envNumber("STORE_WALK_SEEDS", 3);
    const int first = envNumber("STORE_WALK_FIRST_SEED", 1);
    const int count = envNumber("STORE_WALK_STEPS", 700);
    int failed = 0, longest = 0;
    for (int s = first; s < first + seeds; ++s) {
        const Outcome o = walk(GetParam(), unsigned(s), count);
        ASSERT_TRUE(o.failure.isEmpty()) << qPrintable(o.failure);
        failed += o.failedSteps;
        longest = std::max(longest, o.maxRows);
    }
    // The walks went where the faults hide: past a few groups of rows, and into failed steps.
    EXPECT_GT(longest, 300);
    EXPECT_GT(failed, 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreWalk, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind> &i) { return std::string(i.param.name); });

// The walks' finds, each in the fewest steps that showed it, on both kinds.
TEST(StoreWalkCases, EachStepReadsBackAsThePlainTable)
{
    const QString text = QStringLiteral("kept");
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"rows appended with more texts a row than the table has columns",
         {{Op(Do::SetColumnCount, 1)}, {Op(Do::AppendRows, 3, 2, 1007865, 18)}}},
        {"a column inserted while memory runs out",
         {{Op(Do::SetColumnCount, 3)},
          {Op(Do::InsertRows, 0, 2, 17)},
          {Op(Do::SetText, 0, 1, text)},
          {Op(Do::SetCheck, 1, 1, 1)},
          {Op(Do::InsertColumn, 0), kEachAllocation}}},
        {"rows inserted between rows while memory runs out",
         {{Op(Do::SetColumnCount, 2)},
          {Op(Do::InsertRows, 0, 2, 17)},
          {Op(Do::InsertRows, 1, 3, 15), kEachAllocation}}},
        {"a sort after rows added at the end ran out of memory",
         {{Op(Do::SetColumnCount, 2)},
          {Op(Do::InsertRows, 0, 3, 15)},
          {Op(Do::SetRowHeight, 0, 40)},
          {Op(Do::InsertRows, 3, 127, 15), 1},
          {Op(Do::PermuteRows, 0, 1)}}},
        {"a sort after rows added at the end ran out of memory at once",
         {{Op(Do::SetColumnCount, 2)},
          {Op(Do::InsertRows, 0, 3, 15)},
          {Op(Do::SetRowHeight, 0, 40)},
          {Op(Do::InsertRows, 3, 127, 15), 0},
          {Op(Do::PermuteRows, 0, 1)}}},
        {"rows appended while memory runs out",
         {{Op(Do::SetColumnCount, 2)},
          {Op(Do::InsertRows, 0, 2, 17)},
          {Op(Do::SetText, 1, 1, text)},
          {Op(Do::AppendRows, 3, 2, 11, 18), kEachAllocation}}},
        {"a column inserted after row commands ran out of memory",
         {{Op(Do::SetColumnCount, 9)},
          {Op(Do::InsertRows, 216, 1, 17), 4},
          {Op(Do::SetCheck, 0, 6, 0)},
          {Op(Do::RemoveColumn, 3)},
          {Op(Do::InsertRows, 203, 2, 17), 0},
          {Op(Do::InsertColumn, 6)}}},
        {"a column's cells removed while memory stays short",
         {{Op(Do::Load, 189, 2, 476060, 189)},
          {Op(Do::SetCheck, 127, 0, 1)},
          {Op(Do::RemoveColumnCells, 1), 0, true}}},
        {"a row inserted into stores left wider while memory stays short",
         {{Op(Do::InsertColumn, 0)},
          {Op(Do::InsertColumnCells, 1)},
          {Op(Do::InsertRows, 260, 101, 15)},
          {Op(Do::AppendRows, 127, 7, 791279, 18)},
          {Op(Do::InsertRows, 94, 64, 16)},
          {Op(Do::SetCheck, 277, 2, 0)},
          {Op(Do::SetColumnCount, 9), 4, true},
          {Op(Do::InsertRows, 257, 3, 16)},
          {Op(Do::RemoveColumn, 3)},
          {Op(Do::InsertRows, 53, 1, 16), 0, true}}},
    };
    for (const Kind &kind : kKinds)
        for (const Case &k : cases)
            EXPECT_EQ(replay(kind, k.steps), QString()) << kind.name << ": " << k.name;
}

// A table whose texts fill megabytes, so that the stores keep them in big blocks (taken from
// the system and given back page by page), through sorts, column and row commands, writes and
// memory running out on the way.
TEST(StoreWalkCases, ATableInBigBlocksReadsBackAsThePlainTable)
{
    const std::vector<Step> steps{
        {Op(Do::SetColumnCount, 3)},
        {Op(Do::Load, 4000, 3, 0, 4000, 200)},
        {Op(Do::PermuteRows, 7, 0)},
        {Op(Do::RemoveColumnCells, 1)},
        {Op(Do::SetText, 3999, 0, QStringLiteral("最後"))},
        {Op(Do::PermuteRows, 8, 1), 1},
        {Op(Do::InsertColumnCells, 0), 2},
        {Op(Do::InsertColumnCells, 0)},
        {Op(Do::SetTextFromCell, 5, 2, 1000, 1, 3, 150)},
        {Op(Do::PermuteRows, 9, 0)},
        {Op(Do::RemoveColumn, 0)},
        {Op(Do::InsertRows, 1000, 130, 15)},
        {Op(Do::RemoveRows, 10, 1500)},
        {Op(Do::PermuteRows, 10, 2, 777)},
        {Op(Do::RemoveColumnCells, 0), 0, true},
        {Op(Do::RemoveColumnCells, 0)},
        {Op(Do::GiveBackRoom)},
        {Op(Do::ClearAllTexts)},
        {Op(Do::ClearRows)},
    };
    for (const Kind &kind : kKinds)
        EXPECT_EQ(replay(kind, steps), QString()) << kind.name;
}

// Rows rewritten until the room their old texts held outweighs what the table holds, so that
// the stores lay their texts out again in the middle of the writes (with texts read from the
// table itself, and memory running out now and then on the way).
TEST(StoreWalkCases, TextsLaidOutAgainAfterManyRewritesReadBackAsThePlainTable)
{
    std::vector<Step> steps{{Op(Do::SetColumnCount, 3)}, {Op(Do::InsertRows, 0, 300, 17)}};
    for (int i = 0; i < 120; ++i) {
        // A few rows of the longest texts, written again and again; a group of shorter ones too.
        const int r = 120 + (i * 7) % 5;
        steps.push_back({Op(Do::SetText, r, i % 3, QString(16380 + i % 9, QChar(u'a' + i % 26)))});
        steps.push_back({Op(Do::SetTextFromCell, r + 1, 1, r, i % 3, i, 300)});
        steps.push_back({Op(Do::SetCheck, r, 2, i % 2)});
        steps.push_back({Op(Do::SetText, 128 + i % 9, 0, QString(100 + (i * 13) % 150, u'長')), i % 7 == 0 ? 0 : -1});
        if (i % 10 == 9)
            steps.push_back({Op(Do::RemoveRows, (i * 31) % 100, 5)});
    }
    for (const Kind &kind : kKinds)
        EXPECT_EQ(replay(kind, steps), QString()) << kind.name;
}

} // namespace storewalk
