// The text order alone (commands::stableOrderByText, texts read where they lie), on a customer
// list's addresses (nearly all distinct, long shared beginnings) beside its names (few distinct),
// so that what the address sort costs against the name sort can be timed and counted without a
// window: each order made in a fresh process of its own, five times, medians with their range.
//
//   bench_textorder                    200 000 and 1 000 000 rows
//   bench_textorder 200000 …            the sizes named
//   bench_textorder --one rows names|addresses
//                                       one order alone, for a profiler (callgrind:
//                                       --toggle-collect='commands::stableOrderByText*')
#include "RealList.h"
#include "commands/SortKeys.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double processSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One order of `rows` texts of the kind: prints its processor time in seconds, and a checksum of
// the order so that two builds' orders can be told equal.
int orderOnce(size_t rows, bool addresses)
{
    const bench::RealList list(1);
    std::vector<QString> texts(rows);
    for (size_t r = 0; r < rows; ++r)
        texts[r] = list.cell(int(r), addresses ? bench::RealList::Address : bench::RealList::Name);
    const double before = processSeconds();
    const std::vector<int> order =
        commands::stableOrderByText(
            rows, [&texts](size_t r) { return model::CellView(texts[r]); }, 1);
    const double spent = processSeconds() - before;
    uint64_t sum = 0;
    for (size_t k = 0; k < order.size(); ++k)
        sum = sum * 1000003u + uint64_t(order[k]);
    std::printf("%.4f %016llx\n", spent, static_cast<unsigned long long>(sum));
    return order.size() == rows ? 0 : 1;
}

struct Figures {
    double median, low, high;
};

Figures figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--one") == 0)
        return orderOnce(size_t(std::strtoull(argv[2], nullptr, 10)), std::strcmp(argv[3], "addresses") == 0);
    QCoreApplication app(argc, argv);
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(size_t(std::strtoull(argv[i], nullptr, 10)));
    if (sizes.empty())
        sizes = {200000, 1000000};
    std::printf("   %-10s %-28s %-28s %s\n", "rows", "names: s [range]", "addresses: s [range]",
                "addresses / names, pair by pair");
    for (const size_t rows : sizes) {
        std::vector<double> names, addresses, ratios;
        for (int run = 0; run < 5; ++run) {
            double pair[2] = {0, 0};
            for (const int kind : {0, 1}) {
                QProcess p;
                p.start(QString::fromLocal8Bit(argv[0]),
                        {QStringLiteral("--one"), QString::number(rows),
                         kind ? QStringLiteral("addresses") : QStringLiteral("names")});
                p.waitForFinished(-1);
                pair[kind] = QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).toDouble();
            }
            names.push_back(pair[0]);
            addresses.push_back(pair[1]);
            ratios.push_back(pair[1] / pair[0]);
        }
        const Figures n = figures(names), a = figures(addresses), r = figures(ratios);
        std::printf("   %-10zu %.3f [%.3f-%.3f]          %.3f [%.3f-%.3f]          %.2fx [%.2f-%.2f]\n", rows, n.median,
                    n.low, n.high, a.median, a.low, a.high, r.median, r.low, r.high);
    }
    return 0;
}
