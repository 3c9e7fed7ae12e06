// The home summary (balance, the month's money, what is overdue and due soon) on a large ledger:
// with every entry unpaid (the generated book: the worst case), and with the entries due before
// the last month paid (a book kept up to date); and the same through "tillbook due".
//   bench_due [entries=1000000] [runs=5]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/DueSummary.h"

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
    const QDate today(2025, 12, 15); // the generated entries are due from 2006 to the end of 2025
    const auto command = [&] {
        return timed([&] {
            QProcess due;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("TILLBOOK_HOME"), dir.path());
            due.setProcessEnvironment(environment);
            due.start(QStringLiteral(TILLBOOK_EXECUTABLE), {QStringLiteral("due")});
            finished(due, 1); // 1: something is overdue
        });
    };
    std::printf("home summary on %d entries, medians over %d runs:\n", entries, runs);
    for (const bool keptUp : {false, true}) {
        {
            BookData data(path);
            data.openTables();
            if (keptUp)
                data.connection.exec(QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = Flx_Data WHERE Flx_Data < '2025-11-15'"));
            // the index is made when the book opens: dropped and made again here, to time it
            data.connection.exec(QStringLiteral("DROP INDEX IF EXISTS tillbook_unpaid_Fluxo"));
            const double index = timed([&] { DueSummary::ensureIndex(data.connection); });
            const double first = timed([&] { DueSummary::of(data.ledger, today); });
            std::vector<double> again;
            for (int r = 0; r < runs; ++r)
                again.push_back(timed([&] { DueSummary::of(data.ledger, today); }));
            const DueSummary summary = DueSummary::of(data.ledger, today);
            std::printf("  %s (%lld overdue):\n", keptUp ? "paid up to a month ago" : "every entry unpaid",
                        summary.lists[0].payCount + summary.lists[0].receiveCount);
            std::printf("    its index, made once at open:        %.3f s\n", index);
            std::printf("    summary, first:                      %.3f s\n", first);
            std::printf("    summary:                             %.3f s\n", median(again));
        }
        std::vector<double> commands;
        for (int r = 0; r < runs; ++r)
            commands.push_back(command());
        std::printf("    tillbook due, the whole command:     %.3f s\n", median(commands));
    }
    return 0;
}
