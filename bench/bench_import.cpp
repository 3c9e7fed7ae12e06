// Importing a large bank statement into a book: a generated CSV file and generated OFX files of
// the same lines (one line per transaction, and indented with tabs and new lines as banks write
// them), each read, planned and written (with every balance) into a fresh copy of a generated book.
// The book's entries are paid but for a number spread over its years (10,000 unless given), which
// the statement's lines are matched against.
//   bench_import [lines=100000] [runs=3] [ledger entries of the book=100000] [book to start from, made when missing]
//                [unpaid entries=10000]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/Format.h"
#include "core/RunningBalance.h"
#include "core/Sqlite.h"
#include "import/ImportPlan.h"
#include "import/Statement.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
struct Line {
    QDate date;
    QString payee, memo;
    double amount;
};

// Half the payees are vendors of the generated book, half are new (300 shops).
QList<Line> statementLines(int n)
{
    QRandomGenerator random(20261214);
    QList<Line> lines;
    lines.reserve(n);
    const QDate first(2025, 1, 1);
    for (int i = 0; i < n; ++i) {
        const bool known = random.bounded(2) == 0;
        const QString payee = known ? QStringLiteral("Vendor %1").arg(1 + random.bounded(200), 3, 10, QLatin1Char('0'))
                                    : QStringLiteral("Shop %1").arg(1 + random.bounded(300));
        const double cents = double(random.bounded(1, 250000));
        const bool in = random.bounded(10) == 0;
        lines << Line{first.addDays(random.bounded(365)), payee, QStringLiteral("card payment %1").arg(i),
                      (in ? cents : -cents) / 100.0};
    }
    return lines;
}

void writeCsv(const QString &path, const QList<Line> &lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Date,Payee,Memo,Amount\n");
    for (const Line &l : lines)
        f.write(QStringLiteral("%1,\"%2\",%3,\"%4\"\n")
                    .arg(l.date.toString(QStringLiteral("MM/dd/yyyy")), l.payee, l.memo, Format::amount(l.amount))
                    .toUtf8());
}

void writeOfx(const QString &path, const QList<Line> &lines, bool indented)
{
    // a bank's indentation: each element on a line of its own, tabs to its depth
    const QString in = indented ? QStringLiteral("\n\t\t\t\t\t\t\t") : QString();
    const QString out = indented ? QStringLiteral("\n\t\t\t\t\t\t") : QString();
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
            "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1"
            "<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n<STMTRS><CURDEF>USD\n<BANKACCTFROM><BANKID>123456789"
            "<ACCTID>00012345<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20250101<DTEND>20251231\n");
    int id = 0;
    for (const Line &l : lines)
        f.write(QStringLiteral("%7<STMTTRN>%8<TRNTYPE>%1%8<DTPOSTED>%2%8<TRNAMT>%3%8<FITID>F%4%8<NAME>%5%8<MEMO>%6%7</STMTTRN>\n")
                    .arg(l.amount < 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"),
                         l.date.toString(QStringLiteral("yyyyMMdd")), QString::number(l.amount, 'f', 2))
                    .arg(++id)
                    .arg(l.payee, l.memo, out, in)
                    .toLatin1());
    f.write("</BANKTRANLIST>\n<LEDGERBAL><BALAMT>0<DTASOF>20251231</LEDGERBAL>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n");
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int entries = argc > 3 ? std::atoi(argv[3]) : 100000;
    QTemporaryDir dir;
    const QString base = argc > 4 ? QString::fromLocal8Bit(argv[4]) : dir.path() + QStringLiteral("/base.db");
    const int unpaid = argc > 5 ? std::atoi(argv[5]) : 10000;
    if (!QFile::exists(base))
        generateLedgerBook(base, entries);
    QList<Line> lines = statementLines(n);
    int paying = 0;
    {
        BookData data(base); // the first open builds the book's indexes once, as the program's first start does
        data.openTables();
        data.connection.exec(QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = CASE WHEN Flx_Codigo % %1 = 0 THEN NULL ELSE "
                                            "Flx_Data END")
                                 .arg(std::max(1, entries / std::max(1, unpaid))));
        // every balance as the ledger's first opening leaves them, so that an import works out only
        // those from its first line on
        RunningBalance(data.ledger).recomputeAll();
        // one line in a hundred pays an unpaid entry of the statement's year, two days after it was due
        SqliteStatement due(data.connection.handle(),
                            QStringLiteral("SELECT Flx_Data, Flx_Valor, Flx_Destinatario FROM Fluxo WHERE Flx_DataPagto IS NULL "
                                           "AND Flx_Data >= '2025-01-01' AND Flx_Data < '2025-12-30' LIMIT ?1"));
        due.bind(1, n / 100);
        while (due.step()) {
            Line &line = lines[paying++ * 100];
            line.date = QDate::fromString(SqliteValues::column(due.get(), 0).toString(), Qt::ISODate).addDays(2);
            line.amount = sqlite3_column_double(due.get(), 1);
            line.payee = SqliteValues::column(due.get(), 2).toString();
        }
    }
    const QString csv = dir.path() + QStringLiteral("/statement.csv");
    const QString flatOfx = dir.path() + QStringLiteral("/statement.ofx");
    const QString indentedOfx = dir.path() + QStringLiteral("/indented.ofx");
    writeCsv(csv, lines);
    writeOfx(flatOfx, lines, false);
    writeOfx(indentedOfx, lines, true);
    std::printf("a book of %d entries, %d of them unpaid; statements of %d lines, %d of them paying one\n", entries, unpaid, n,
                paying);

    const char *const names[] = {"CSV", "OFX", "OFX indented"};
    for (int kind = 0; kind < 3; ++kind) {
        const bool isOfx = kind > 0;
        const QString &ofx = kind == 1 ? flatOfx : indentedOfx;
        std::vector<double> reads, plans, writes, totals, again;
        ImportWriter::Result result;
        for (int run = 0; run < runs; ++run) {
            const QString path = dir.path() + QStringLiteral("/run.db");
            QFile::remove(path);
            QFile::copy(base, path);
            BookData data(path);
            data.openTables();
            const qint64 debit = data.codeNamed(data.accounts, QStringLiteral("Account 01"));
            const qint64 credit = data.codeNamed(data.accounts, QStringLiteral("Account 05"));
            Statement statement;
            const double read =
                timed([&] { statement = isOfx ? StatementReader::readOfx(ofx) : StatementReader::readCsv(csv, CsvOptions()); });
            std::unique_ptr<ImportPlan> plan;
            const double planned = timed([&] { plan = std::make_unique<ImportPlan>(data, statement, debit, credit); });
            const double written = timed([&] { result = ImportWriter::write(data, *plan); });
            reads.push_back(read);
            plans.push_back(planned);
            writes.push_back(written);
            totals.push_back(read + planned + written);
            // the same file again: read and planned, nothing to write
            again.push_back(timed([&] {
                const Statement second = isOfx ? StatementReader::readOfx(ofx) : StatementReader::readCsv(csv, CsvOptions());
                ImportPlan(data, second, debit, credit);
            }));
        }
        std::printf("%s: read %.3f s, plan %.3f s, write with balances %.3f s; whole import median %.3f s "
                    "(%d added, %d paid, %d transfers); the same file again %.3f s (medians of %d runs)\n",
                    names[kind], median(reads), median(plans), median(writes), median(totals), result.added, result.paid,
                    result.transfers, median(again), runs);
    }
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}
