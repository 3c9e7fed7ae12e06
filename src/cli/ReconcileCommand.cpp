/*
 * Holds the closing balance of a bank statement against the balance the book gives for the same
 * money account and day, and lists the entries that may explain a gap. The options are checked
 * before the book is opened; the account number is looked up afterwards, as that needs the book.
 * One statement read from the book feeds the printed figures, the list, the CSV and the exit code.
 * Failures on the way are thrown as DataError and end in the one catch of run.
 */
#include "cli/ReconcileCommand.h"

#include "cli/CommandSupport.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Reconciliation.h"
#include "print/Report.h"

#include <QCommandLineParser>

using namespace CommandSupport;

const char ReconcileCommand::usage[] = "tillbook reconcile --money-account NUMBER --on MM/dd/yyyy --balance AMOUNT [--csv FILE]";

const char ReconcileCommand::help[] =
    "reconcile holds a bank statement against the book: it prints the cleared balance of the money\n"
    "account numbered --money-account NUMBER at the end of --on MM/dd/yyyy (its opening balance, the\n"
    "entries reconciled and those the bank has, such as imported lines), the statement's closing\n"
    "balance --balance AMOUNT, the difference, and the account's entries up to that day that the bank\n"
    "does not have yet; --csv FILE also writes those entries to FILE. It changes nothing in the book,\n"
    "and exits with 0 when the book agrees with the statement, 1 when it differs, 2 on a bad argument\n"
    "or a book it cannot read.\n";

namespace {
// The difference is closing minus cleared: 100.00 cleared against a statement of 120.00 shows
// 20.00, so a figure above zero means the bank has more than the book has cleared.
void printAgreement(const ReconcileStatement &statement, Money cleared, Money closing)
{
    print(QStringLiteral("%1 on %2:").arg(MoneyAccounts::title(statement.account), Format::date(statement.date)));
    // Padding to 20 and 18 characters ends the three amounts in one column. A longer figure is not
    // cut; it only sticks out.
    const auto line = [](const QString &caption, Money figure) {
        print(QStringLiteral("  %1%2").arg(caption.leftJustified(20), figure.text().rightJustified(18)));
    };
    line(QStringLiteral("Cleared balance"), cleared);
    line(QStringLiteral("Statement balance"), closing);
    line(QStringLiteral("Difference"), closing - cleared);
}

void printNotCleared(const QList<ReconcileEntry> &entries)
{
    print(entries.isEmpty() ? QStringLiteral("Every entry up to that day is cleared.")
                            : QStringLiteral("Not cleared yet (%1):").arg(entries.size()));
    // The true makes leftJustified cut a vendor at 30 characters, so that a long name cannot push
    // the amount out of its column. The amount itself is left whole.
    for (const ReconcileEntry &e : entries)
        print(QStringLiteral("  %1  %2  %3")
                  .arg(Format::date(e.bankDate()).leftJustified(10), e.vendor.leftJustified(30, QLatin1Char(' '), true),
                       e.amount.text().rightJustified(18)));
}

// The CSV: a row an entry, dates as on screen, amounts without groups, as a spreadsheet reads them.
QString csvOf(const QList<ReconcileEntry> &entries)
{
    // Vendor and account go through csvField; the other columns are joined as they are, so a new
    // column of free text needs csvField too. Without entries the result is the heading line
    // alone.
    QString lines = QStringLiteral("Code,Date,Vendor,Account,Amount,Status\n");
    for (const ReconcileEntry &e : entries)
        lines += QStringList{QString::number(e.code),     Format::date(e.bankDate()), Report::csvField(e.vendor),
                             Report::csvField(e.account), e.amount.plainText(),       EntryStatus::text(e.state)}
                     .join(QLatin1Char(','))
                 + QLatin1Char('\n');
    return lines;
}

Money balanceArgument(const QCommandLineParser &parser)
{
    const QString typed = parser.value(QStringLiteral("balance"));
    if (!parser.isSet(QStringLiteral("balance")))
        throw DataError(QStringLiteral("reconcile needs --balance AMOUNT, the statement's closing balance"));
    // The error is caught and thrown again to put the typed text and the option's name before the
    // reason, since Money::typed is not told which option it reads.
    try {
        return Money::typed(typed);
    } catch (const DataError &e) {
        throw DataError(QStringLiteral("'%1' is not a closing balance (--balance): %2").arg(typed, e.message()));
    }
}
}

int ReconcileCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("reconcile"), QString());
    for (const char *option : {"money-account", "on", "balance", "csv"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    if (const auto done = parseListCommand(parser, arguments))
        return *done;
    // An empty name means that no file is wanted, so no CSV is written then.
    const QString csv = parser.value(QStringLiteral("csv"));
    try {
        if (!parser.isSet(QStringLiteral("money-account")))
            throw DataError(QStringLiteral("reconcile needs --money-account NUMBER"));
        if (!parser.isSet(QStringLiteral("on")))
            throw DataError(QStringLiteral("reconcile needs --on MM/dd/yyyy, the statement's date"));
        const QDate day = dateArgument(parser, QStringLiteral("on"));
        const Money closing = balanceArgument(parser);
        Connection book;
        openToRead(book, csv);
        const MoneyAccount account = moneyAccountNumbered(book, parser.value(QStringLiteral("money-account")));
        const ReconcileStatement statement = Reconciliation::read(book, account, day);
        const Money cleared = statement.clearedBalance(statement.cleared());
        // A copy, so that the statement keeps its whole list while the cleared entries are taken
        // out here. The screen and the CSV both use this shortened list and so agree.
        QList<ReconcileEntry> waiting = statement.entries; // none of them reconciled
        waiting.removeIf([](const ReconcileEntry &e) { return e.state == EntryState::Cleared; });
        printAgreement(statement, cleared, closing);
        printNotCleared(waiting);
        // The comparison is already on the screen here, so a failure to write the file does not
        // hide it, though the exit code is then the one fail gives.
        if (!csv.isEmpty())
            writeCsv(csv, csvOf(waiting));
        warnOfTheBook(book, true);
        return cleared == closing ? 0 : 1;
    } catch (const DataError &e) {
        return fail(e.message());
    }
}
