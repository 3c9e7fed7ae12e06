// The graph's totals per account on a large ledger: every entry, and a year of them, beside the
// sqlite3 shell running the same statement on the same file.
//   bench_totals [entries=1000000] [runs=5] [book path]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/Format.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.path() + QStringLiteral("/tillbook.db");
    if (!QFile::exists(path))
        generateLedgerBook(path, entries);
    BookData data(path);
    data.openTables();
    std::printf("the graph's totals on %d entries, medians over %d runs:\n", entries, runs);
    // the generated entries are due from 2006 to the end of 2025
    for (const auto &[what, from, to] :
         {std::tuple{"every entry", QDate(), QDate()}, std::tuple{"the year 2025", QDate(2025, 1, 1), QDate(2025, 12, 31)}}) {
        data.selectAccountTotals(from, to, std::nullopt);
        QString sql = data.accountTotals.sql().text();
        sql.replace(QStringLiteral(":pFrom"), QStringLiteral("'%1'").arg(Format::storedDate(from)))
            .replace(QStringLiteral(":pUntil"), QStringLiteral("'%1'").arg(Format::storedDate(to.addDays(1))));
        std::vector<double> program, shell;
        for (int run = 0; run < runs; ++run) {
            program.push_back(timed([&] {
                data.accountTotals.close();
                data.accountTotals.open();
            }));
            shell.push_back(timed([&] {
                QProcess sqlite;
                sqlite.setStandardOutputFile(QProcess::nullDevice());
                sqlite.start(QStringLiteral("sqlite3"), {path, sql});
                finished(sqlite);
            }));
        }
        std::printf("  %-12s %.3f s, the sqlite3 shell %.3f s (%.2fx)\n", what, median(program), median(shell),
                    median(program) / median(shell));
    }
    return 0;
}
