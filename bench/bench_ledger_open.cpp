// Opening the data module on a large ledger and walking the ledger in its order; then keeping only
// one money account's entries.
//   bench_ledger_open [entries=1000000] [runs=5] [book path] [money account code]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/MoneyAccounts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

// Each pass constructs a fresh BookData on the same file and restarts one timer for three phases:
// opening the tables, walking the ledger, and setting the filter. Pass 0 is printed separately,
// and the later passes fill the vectors behind the medians. A failure to open ends the program
// with 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.path() + QStringLiteral("/tillbook.db");

    QElapsedTimer timer;
    // A book already at the path is measured as it stands, so the entries argument then has no
    // effect.
    if (!QFile::exists(path)) {
        timer.start();
        generateLedgerBook(path, entries);
        std::printf("generated %d entries in %.2f s\n", entries, timer.elapsed() / 1000.0);
    }

    // Zero means no filter phase; atoll also gives 0 for text that does not start with a number.
    const qint64 account = argc > 4 ? std::atoll(argv[4]) : 0;
    std::vector<double> opens, walks, filters;
    // The bound is inclusive because pass 0 is not recorded: with runs = 5, passes 0 to 5 execute
    // and five times are kept.
    for (int run = 0; run <= runs; ++run) {
        BookData data(path);
        timer.start();
        const QString failure = data.openTables();
        const double open = timer.nsecsElapsed() / 1e9;
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
        timer.start();
        double sum = 0;
        int rows = 0;
        for (data.ledger.first(); !data.ledger.atEnd(); data.ledger.next()) {
            // Reading the amount makes the walk include fetching and converting a field, not just
            // moving the cursor.
            sum += data.ledger.amount->asFloat();
            ++rows;
        }
        const double walk = timer.nsecsElapsed() / 1e9;
        timer.start();
        if (account != 0)
            data.ledger.setFilter(MoneyAccounts::sqlBelongsTo(MoneyAccounts::all(data.connection.handle()), account,
                                                              LedgerColumn::savingsAccountNumber));
        const double filter = timer.nsecsElapsed() / 1e9;
        if (run == 0) {
            // the first open of a book builds the order indexes once
            std::printf("first open: %.3f s (%d rows, sum %.2f)\n", open, rows, sum);
            continue;
        }
        opens.push_back(open);
        walks.push_back(walk);
        filters.push_back(filter);
    }
    std::printf("open bookData (7 tables): median %.3f s over %d runs\n", median(opens), runs);
    std::printf("walk the ledger in order: median %.3f s over %d runs\n", median(walks), runs);
    if (account != 0)
        std::printf("only money account %lld's entries: median %.3f s over %d runs\n", account, median(filters), runs);
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}
