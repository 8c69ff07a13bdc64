#pragma once
// Helpers of the printing tests: a grid description without a window, fixed text widths, and
// lookups in recorded pictures.
#include "printing/PrintGraphics.h"
#include "support/LookEdits.h"
#include "printing/PrintJob.h"
#include "printing/PrintSource.h"
#include "model/ColumnTable.h"
#include "model/TableDocument.h"

#include <QHash>
#include <QPair>
#include <memory>
#include <vector>

namespace printkit {

// Digits are 7 units wide (so "5" gives a decimal offset of −23 for two places with margin 2),
// "." 3 units, every other character 10.
inline double fixedWidth(const printing::TextState &, const QString &text)
{
    double w = 0;
    for (QChar ch : text)
        w += ch.isDigit() ? 7 : ch == QLatin1Char('.') ? 3 : 10;
    return w;
}

struct FixedWidths {
    FixedWidths() { printing::setTextMeasure(fixedWidth); }
    ~FixedWidths() { printing::setTextMeasure({}); }
};

// A print source that keeps its document alive; the table's looks may be changed before drawing.
struct Source : printing::PrintSource {
    Source(std::shared_ptr<model::TableDocument> d, const printing::PrintMetrics &m)
        : printing::PrintSource(*d, m), document(std::move(d)),
          table(&static_cast<model::ColumnTable &>(document->table()))
    {
    }
    std::shared_ptr<model::TableDocument> document;
    model::ColumnTable *table;
};

// A grid of the given column widths and rows; cell (r, c) reads "r<r>c<c>" unless set, headings
// "h<c>" unless set. Default row height 17, vMargin −5, font size 12, margin 2.
struct Grid {
    std::vector<int32_t> widths;
    std::vector<int32_t> heights;
    QHash<QPair<int, int>, QString> cells;
    QHash<QPair<int, int>, bool> checks;
    QHash<int, QString> headings;

    // The table as a document, printed with the grid's measures above.
    Source source() const
    {
        auto document = std::make_shared<model::TableDocument>(std::make_unique<model::ColumnTable>());
        document->editSettings([&](DocumentSettings &ds) {
            ds.setFontName(QStringLiteral("osaka"));
            ds.setFontSize(12);
        });
        model::TableModel *t = &document->table();
        const int n = int(widths.size());
        t->setColumnCount(n);
        editLooks(*t, [&](model::ColumnLooks &edit) { edit.resizeStyles(0); });
        editLooks(*t, [&](model::ColumnLooks &edit) { edit.width.clear(); });
        for (int c = 0; c < n; ++c) {
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.appendDefault(widths[size_t(c)]); });
            t->setHeading(c, headings.value(c, QStringLiteral("h%1").arg(c)));
        }
        const int rows = int(heights.size());
        t->insertRows(0, rows, 17);
        for (int r = 0; r < rows; ++r) {
            t->setRowHeight(r, heights[size_t(r)]);
            for (int c = 0; c < n; ++c) {
                t->setText(r, c, cells.value({r, c}, QStringLiteral("r%1c%2").arg(r).arg(c)));
                t->setCheck(r, c, checks.value({r, c}, false));
            }
        }
        printing::PrintMetrics m;
        m.defaultRowHeight = 17;
        m.vMargin = -5;
        m.hMargin = 2;
        return Source(std::move(document), m);
    }
};

inline std::vector<const printing::PictureOp *> texts(const printing::PrintPicture &p)
{
    std::vector<const printing::PictureOp *> out;
    for (const auto &op : p.ops())
        if (op.kind == printing::PictureOp::Text)
            out.push_back(&op);
    return out;
}

inline const printing::PictureOp *findText(const printing::PrintPicture &p, const QString &text)
{
    for (const auto &op : p.ops())
        if (op.kind == printing::PictureOp::Text && op.text == text)
            return &op;
    return nullptr;
}

inline std::vector<QRect> fills(const printing::PrintPicture &p)
{
    std::vector<QRect> out;
    for (const auto &op : p.ops())
        if (op.kind == printing::PictureOp::Fill)
            out.push_back(op.area & op.clip);
        else if (op.kind == printing::PictureOp::Dots)
            printing::forEachDash(op.area.x(), op.area.y(), op.area.width(), op.area.height(),
                                  [&](const QRect &d) {
                                      if (!(d & op.clip).isEmpty())
                                          out.push_back(d & op.clip);
                                  });
    return out;
}

// Sheets recorded as pictures of the page size.
class RecordingSink : public printing::PageSink {
public:
    RecordingSink(int w, int h) : w_(w), h_(h) { pages.push_back(std::make_unique<printing::PrintPicture>(w, h)); }
    printing::PrintGraphics &page() override { return *pages.back(); }
    bool newPage() override
    {
        // The text state carries over from sheet to sheet, as on a printer.
        const printing::TextState s = pages.back()->state;
        pages.push_back(std::make_unique<printing::PrintPicture>(w_, h_));
        pages.back()->state = s;
        return true;
    }
    bool keepGoing() override { return ++steps <= stopAfter; }
    void startSheet(int number, int total) override { started.emplace_back(number, total); }
    std::vector<std::unique_ptr<printing::PrintPicture>> pages;
    std::vector<std::pair<int, int>> started; // each sheet's number and the print's total
    int steps = 0;
    int stopAfter = 1 << 30;

private:
    int w_, h_;
};

} // namespace printkit
