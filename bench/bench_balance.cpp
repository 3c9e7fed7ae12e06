// The running balance on a large ledger, beside the sqlite3 shell doing the same on the same file,
// with the entries spread over some money accounts (each entry's balance within its account kept
// in the same pass), and "tillbook balances" on that book.
//   bench_balance [entries=1000000] [runs=5] [book path] [money accounts=1]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/MoneyAccounts.h"
#include "core/RunningBalance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Goes through the book's own connection, so a statement run between startTransaction and commit
// belongs to that transaction.
void sql(BookData &data, const QString &statement)
{
    data.connection.exec(statement);
}

// The time covers starting the shell and opening the file as well as the statement. An exit code
// other than 0 ends the bench.
double shell(const QString &path, const QString &statement)
{
    return timed([&] {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {path, statement});
        finished(sqlite);
    });
}

// The ledger's order, with rowid last so that no two rows tie. The changed entries are picked by
// it and the shell sums by it, so both sides speak of the same sequence.
const QString kOrder =
    QStringLiteral("Flx_Data COLLATE NOCASE, Flx_Mes COLLATE NOCASE, Flx_DC COLLATE NOCASE, Flx_Codigo, rowid");
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // At least one run, because median() reads an element and cannot take an empty list.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    // A book given by path is used in place, not copied: the amounts changed and accounts spread
    // below stay in it. If it is missing, it is generated there.
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.path() + QStringLiteral("/tillbook.db");
    if (!QFile::exists(path)) {
        const double made = timed([&] { generateLedgerBook(path, entries); });
        std::printf("generated %d entries in %.2f s\n", entries, made);
    }

    BookData data(path);
    const double open = timed([&] { data.openTables(); });
    std::printf("open bookData (first open builds the indexes): %.3f s\n", open);
    const int moneyAccounts = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    // Done before the first pass, so that this pass already finds the entries in their money
    // accounts.
    std::printf("spread over %d money accounts: %.3f s\n", moneyAccounts,
                timed([&] { spreadOverMoneyAccounts(data.connection, moneyAccounts); }));
    RunningBalance balance(data.ledger);
    std::printf("first pass over the ledger: %.3f s\n", timed([&] { balance.recomputeAll(); }));

    const QString lastMonth = QStringLiteral("2025-12-01"); // the generated ledger ends with 2025
    // This is the text of a subquery, looked up again by each statement that contains it. It finds
    // the same row every time, since changing an amount does not affect the order.
    const QString oldest = QStringLiteral("(SELECT rowid FROM Fluxo ORDER BY %1 LIMIT 1)").arg(kOrder);
    // Takes the first entry in order from December on, so that every later balance of the month is
    // off by 1 and has to be refreshed.
    const QString lastMonthsFirstChanged = QStringLiteral("UPDATE Fluxo SET Flx_Valor = Flx_Valor + 1 WHERE rowid = (SELECT "
                                                          "rowid FROM Fluxo WHERE Flx_Data >= '%1' ORDER BY %2 LIMIT 1)")
                                               .arg(lastMonth, kOrder);
    std::vector<double> again, check, recent, saved, oldestRuns, shellSums, shellUpdate;
    for (int run = 0; run < runs; ++run) {
        // These two come before the round's changes. The previous round ended with a refresh, so
        // there is nothing to write here.
        again.push_back(timed([&] { balance.recomputeAll(); }));
        check.push_back(timed([&] { balance.unchangedSinceLastPass(); }));
        // The write stays outside the timing here. The measurement after it includes the write,
        // and the difference shows what the write and its transaction cost.
        sql(data, lastMonthsFirstChanged);
        recent.push_back(timed([&] { balance.recomputeFrom(lastMonth); }));
        // as Save runs it: the entry's write and its balances in one transaction
        saved.push_back(timed([&] {
            data.connection.startTransaction();
            sql(data, lastMonthsFirstChanged);
            balance.recomputeFrom(lastMonth);
            data.connection.commit();
        }));
        // A change to the oldest entry moves every balance after it, which makes this the widest
        // refresh. The write itself is not timed.
        sql(data, QStringLiteral("UPDATE Fluxo SET Flx_Valor = Flx_Valor + 1 WHERE rowid = %1").arg(oldest));
        oldestRuns.push_back(timed([&] { balance.recomputeFrom(QString()); }));
    }
    std::vector<double> balancesOn, balancesCommand;
    for (int run = 0; run < runs; ++run)
        balancesOn.push_back(timed([&] { MoneyAccounts::balancesOn(data.connection, QDate(2025, 12, 31)); }));
    // The measurements from here on run in processes of their own that open the same file, so this
    // connection is closed first.
    data.connection.close();
    // the whole command, as a terminal runs it; it reads a book named tillbook.db
    const QString home = QFileInfo(path).fileName() == QLatin1String("tillbook.db") ? QFileInfo(path).absolutePath() : QString();
    // A book with another file name leaves home empty. The loop is then skipped and no times are
    // collected.
    for (int run = 0; run < runs && !home.isEmpty(); ++run)
        balancesCommand.push_back(timed([&] {
            QProcess balances;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("TILLBOOK_HOME"), home);
            balances.setProcessEnvironment(environment);
            balances.start(QStringLiteral(TILLBOOK_EXECUTABLE), {QStringLiteral("balances")});
            finished(balances);
        }));

    // the shell on the same file: the running sums alone, and the best single UPDATE for a change
    // of the oldest entry on a copy
    const QString copy = dir.path() + QStringLiteral("/copy.db");
    for (int run = 0; run < runs; ++run) {
        // The outer query reads every running sum but returns a single row, so printing a large
        // result does not enter the time.
        shellSums.push_back(shell(path, QStringLiteral("PRAGMA temp_store=MEMORY; SELECT count(*), max(b) FROM (SELECT "
                                                       "sum(Flx_Valor) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) b FROM Fluxo)")
                                            .arg(kOrder)));
        // QFile::copy does not overwrite, so the last round's copy has to go first. Each round
        // then updates a book whose balances are still those from before the change.
        QFile::remove(copy);
        QFile::copy(path, copy);
        shell(copy, QStringLiteral("UPDATE Fluxo SET Flx_Valor = Flx_Valor + 1 WHERE rowid = %1").arg(oldest));
        // Only rows whose balance differs are written. IS NOT also counts a null balance as
        // different from a sum, where <> would yield null and pass over the row.
        shellUpdate.push_back(shell(copy, QStringLiteral("PRAGMA temp_store=MEMORY; UPDATE Fluxo SET Flx_ValorPrevisto = c.b "
                                                         "FROM (SELECT id, b FROM (SELECT rowid id, Flx_ValorPrevisto old, "
                                                         "sum(Flx_Valor) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) b FROM "
                                                         "Fluxo) WHERE old IS NOT b) c WHERE Fluxo.rowid = c.id")
                                              .arg(kOrder)));
    }
    std::printf("medians over %d runs, %d entries, %d money accounts:\n", runs, entries, moneyAccounts);
    std::printf("  pass with nothing to write:              %.3f s\n", median(again));
    std::printf("  check that nothing was written:          %.4f s\n", median(check));
    std::printf("  refresh after an entry of the last month: %.3f s\n", median(recent));
    std::printf("  the same with the entry's write, as Save: %.3f s\n", median(saved));
    std::printf("  refresh after the oldest entry changed:   %.3f s\n", median(oldestRuns));
    std::printf("  sqlite3 shell, running sums:              %.3f s\n", median(shellSums));
    std::printf("  sqlite3 shell, best UPDATE (oldest):      %.3f s\n", median(shellUpdate));
    std::printf("  each money account's balance:             %.3f s\n", median(balancesOn));
    // Empty when the command was skipped above, and median() must not be called then.
    if (!balancesCommand.empty())
        std::printf("  tillbook balances, the whole command:     %.3f s\n", median(balancesCommand));
    return 0;
}
