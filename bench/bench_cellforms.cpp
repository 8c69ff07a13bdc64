// What the single-line store's cells cost a cell, on the real list as it is (readings with an
// ASCII or a full-width space, a middle dot or nothing between family and given name) and on the
// same list with every full-width space an ASCII one: the bytes the store holds over the cells.
//   bench_cellforms [rows]   (1 000 000 unless told)
#include "RealList.h"
#include "model/RowStore.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double bytesPerCell(int rows, bool asciiSpace, double &readingBytes)
{
    const bench::RealList list;
    constexpr int kColumns = bench::RealList::kBaseColumns;
    model::RowStore store;
    store.setColumns(kColumns);
    store.reserveRows(size_t(rows));
    QString texts[kColumns];
    QStringView views[kColumns];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            texts[c].clear();
            list.appendCell(texts[c], r, c);
            if (asciiSpace && bench::RealList::kind(c) == bench::RealList::Reading)
                texts[c].replace(QChar(0x3000), QLatin1Char(' '));
            views[c] = texts[c];
        }
        store.appendRow(views, kColumns);
    }
    store.fitRows();
    store.fitLastRegion();
    const double all = double(store.bytes());
    // The same rows without their readings: what the reading column costs.
    model::RowStore without;
    without.setColumns(kColumns);
    without.reserveRows(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            texts[c].clear();
            if (bench::RealList::kind(c) != bench::RealList::Reading)
                list.appendCell(texts[c], r, c);
            views[c] = texts[c];
        }
        without.appendRow(views, kColumns);
    }
    without.fitRows();
    without.fitLastRegion();
    readingBytes = (all - double(without.bytes())) / double(rows);
    return all / (double(rows) * kColumns);
}

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    std::printf("data: the real list, seed 1, %d rows x %d columns\n", rows, bench::RealList::kBaseColumns);
    for (const bool ascii : {false, true}) {
        double reading = 0;
        const double perCell = bytesPerCell(rows, ascii, reading);
        std::printf("readings with %s space: %.2f bytes a cell (the reading column %.2f bytes a row)\n",
                    ascii ? "an ASCII" : "a full-width", perCell, reading);
    }
    return 0;
}
