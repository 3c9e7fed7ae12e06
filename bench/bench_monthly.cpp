// The month-by-month report of a year on a large ledger, beside the sqlite3 shell running the same
// GROUP BY (plain cents) on the same file, the shell's start included.
//   bench_monthly [entries=1000000] [runs=5]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/MonthByMonth.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tillbook.db");
    generateLedgerBook(path, entries);
    // the generated entries are due from 2006 to the end of 2025: a year and the one before it
    const QDate from(2025, 1, 1), to(2025, 12, 31);
    BookData data(path);
    data.openTables();
    std::vector<double> report, shell;
    MonthByMonth figures;
    for (int r = 0; r < runs; ++r)
        report.push_back(timed([&] { figures = MonthByMonth::of(data.connection, from, to); }));
    const QString statement = QStringLiteral(
        "SELECT Flx_AccCodigo, substr(Flx_Data, 1, 7) AS month, sum(CAST(round(Flx_Valor * 100) AS INTEGER)), count(*) "
        "FROM Fluxo WHERE (Flx_Data COLLATE NOCASE >= '2024-01-01' AND Flx_Data COLLATE NOCASE < '2025-01-01' OR "
        "Flx_Data COLLATE NOCASE >= '2025-01-01' AND Flx_Data COLLATE NOCASE < '2026-01-01') "
        "AND Flx_AccCodigo NOT IN (SELECT Acc_Codigo FROM Contas WHERE Acc_Sistema = 'T') GROUP BY Flx_AccCodigo, month");
    for (int r = 0; r < runs; ++r)
        shell.push_back(timed([&] {
            QProcess sqlite;
            sqlite.start(QStringLiteral("sqlite3"), {path, statement});
            sqlite.waitForFinished(-1);
        }));
    std::printf("month by month of 2025 on %d entries (%lld in the year, %lld accounts), medians over %d runs:\n", entries,
                figures.entries, qint64(figures.rows.size()), runs);
    std::printf("  MonthByMonth::of:                  %.3f s\n", median(report));
    std::printf("  sqlite3 shell, the same GROUP BY:  %.3f s\n", median(shell));
    return 0;
}
