// Finding entries on a large book: the search's first results by text and by amount (the newest
// first, read as reached), the ledger's Unpaid only filter, and "tillbook entries --unpaid" beside
// the sqlite3 shell reading the same rows; with every entry unpaid (the generated book), then with
// the entries due before the last month paid (a book kept up to date). A book given is copied
// first; without one, a book of that many entries is made.
//   bench_find [entries=1000000] [runs=5] [book]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/DueSummary.h"
#include "core/EntryFilter.h"
#include "core/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// The first screen of the search's results, from a query made anew.
double firstResults(BookData &data, const EntryFilter &filter)
{
    return timed([&] {
        Query results(data.connection, QStringLiteral("results"));
        filter.prepare(results, data.ledger, true, MoneyAccounts::all(data.connection.handle()));
        results.open();
        results.readMore(100);
    });
}

double run(const QString &program, const QStringList &arguments, const QString &home)
{
    return timed([&] {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TILLBOOK_HOME"), home);
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        finished(process, 1); // 1: nothing found
    });
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tillbook.db");
    if (argc <= 3)
        generateLedgerBook(path, entries);
    else if (!QFile::copy(QString::fromLocal8Bit(argv[3]), path)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[3]);
        return 2;
    }
    const auto medianOf = [runs](const std::function<double()> &one) {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r)
            times.push_back(one());
        return median(times);
    };
    EntryFilter unpaid;
    unpaid.state = EntryFilter::State::Unpaid;
    for (const bool keptUp : {false, true}) {
        qint64 unpaidCount = 0;
        {
            BookData data(path);
            data.openTables();
            if (keptUp)
                data.connection.exec(QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = Flx_Data WHERE Flx_Data < '2025-11-15'"));
            const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
            unpaidCount = unpaid.count(data.connection.handle(), accounts);
            std::printf("%s (%lld of %d entries unpaid), medians over %d runs:\n",
                        keptUp ? "paid up to a month ago" : "every entry unpaid", unpaidCount, data.ledger.recordCount(), runs);
            EntryFilter text, rareText, amount;
            text.text = QStringLiteral("inv-12");
            rareText.text = QStringLiteral("no such words");
            amount.amountCents = 4000;
            std::printf("  search, first results: text found often   %.3f s\n",
                        medianOf([&] { return firstResults(data, text); }));
            std::printf("                         text found nowhere  %.3f s\n",
                        medianOf([&] { return firstResults(data, rareText); }));
            std::printf("                         amount 40.00        %.3f s\n",
                        medianOf([&] { return firstResults(data, amount); }));
            std::printf("  ledger, Unpaid only, first entry shown    %.3f s\n", medianOf([&] {
                            data.ledger.setFilter(QString()); // every entry before each run
                            return timed([&] {
                                data.ledger.setFilter(unpaid.sql(accounts).text);
                                data.ledger.first();
                                data.ledger.valueAt(0, data.ledger.code->index());
                            });
                        }));
            data.ledger.setFilter(QString());
        }
        std::printf("  tillbook entries --unpaid                 %.3f s\n", medianOf([&] {
                        return run(QStringLiteral(TILLBOOK_EXECUTABLE), {QStringLiteral("entries"), QStringLiteral("--unpaid")},
                                   dir.path());
                    }));
        const QString select = QStringLiteral("SELECT Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_AccName, Flx_SavingsAccNr, "
                                              "Flx_Valor, Flx_DataPagto, Flx_Documento, Flx_Obs FROM Fluxo WHERE %1 ORDER BY "
                                              "Flx_Data COLLATE NOCASE, Flx_Mes COLLATE NOCASE, Flx_DC COLLATE NOCASE, "
                                              "Flx_Codigo, rowid")
                                   .arg(DueSummary::sqlUnpaid(QStringLiteral("Flx_DataPagto")));
        std::printf("  the sqlite3 shell, the same rows as CSV   %.3f s\n", medianOf([&] {
                        return run(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), path, select}, dir.path());
                    }));
    }
    return 0;
}
