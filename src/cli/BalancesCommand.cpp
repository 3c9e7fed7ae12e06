/*
 * Carries out the balances command: the arguments become a day and an optional file, the book is
 * opened for reading, and one list of balances is fetched and summed. The same list and total then
 * go to the terminal as a table and, when a file is named, into CSV text. A DataError thrown after
 * the parsing ends in one catch, which prints its message and gives exit code 2.
 */
#include "cli/BalancesCommand.h"

#include "cli/CommandSupport.h"
#include "core/Clock.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/MoneyAccounts.h"
#include "print/Report.h"

#include <QCommandLineParser>
#include <algorithm>

using namespace CommandSupport;

const char BalancesCommand::usage[] = "tillbook balances [--on MM/dd/yyyy] [--csv FILE]";

const char BalancesCommand::help[] =
    "balances prints each money account's name, number and balance at the end of the day --on\n"
    "MM/dd/yyyy (today if not given), its opening balance and every entry due by then counted, and\n"
    "the total of them all; --csv FILE also writes them to FILE. It reads the book while Tillbook\n"
    "has it open, and exits with 0, or with 2 on a bad argument or a book it cannot read.\n";

namespace {
// The table on the terminal: a line an account, the total under them; each column as wide as its
// widest name or number, so that none is cut and the balances stay one under another.
void printBalances(const QDate &day, const QList<MoneyAccountBalance> &balances, Money total)
{
    print(QStringLiteral("Balances at the end of %1:").arg(Format::date(day)));
    // These are the least widths: a name of 34 characters widens the first column to 34 in the
    // heading, the account lines and the total alike, since all of them go through the lambda
    // below.
    qsizetype nameWidth = 30, numberWidth = 20;
    for (const MoneyAccountBalance &b : balances) {
        nameWidth = std::max(nameWidth, b.account.name.size());
        numberWidth = std::max(numberWidth, b.account.number.size());
    }
    const auto line = [&](const QString &name, const QString &number, const QString &balance) {
        print(QStringLiteral("  %1  %2  %3")
                  .arg(name.leftJustified(nameWidth), number.leftJustified(numberWidth), balance.rightJustified(18)));
    };
    line(QStringLiteral("Money account"), QStringLiteral("Number"), QStringLiteral("Balance"));
    for (const MoneyAccountBalance &b : balances)
        line(b.account.name, b.account.number, b.balance.text());
    line(QStringLiteral("Total"), QString(), total.text());
}

// The CSV: a row an account, then the total; amounts without groups, as a spreadsheet reads them.
QString csvOf(const QList<MoneyAccountBalance> &balances, Money total)
{
    QString lines = QStringLiteral("Money account,Number,Balance\n");
    for (const MoneyAccountBalance &b : balances)
        lines += QStringList{Report::csvField(b.account.name), Report::csvField(b.account.number), b.balance.plainText()}.join(
                     QLatin1Char(','))
                 + QLatin1Char('\n');
    // The empty field between the commas stands for the number, so the total falls in the balance
    // column.
    return lines + QStringLiteral("Total,,%1\n").arg(total.plainText());
}
}

int BalancesCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("balances"), QString());
    for (const char *option : {"on", "csv"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    // A help request comes back as an optional holding 0, which still counts as set, so the run
    // ends here before the book is touched.
    if (const auto done = parseListCommand(parser, arguments))
        return *done;
    const QString csv = parser.value(QStringLiteral("csv"));
    try {
        const QDate day = parser.isSet(QStringLiteral("on")) ? dateArgument(parser, QStringLiteral("on")) : Clock::today();
        Connection book;
        // Given the file too, so that a list aimed at the book itself is refused before anything
        // is printed.
        openToRead(book, csv);
        const QList<MoneyAccountBalance> balances = MoneyAccounts::balancesOn(book, day);
        Money total;
        for (const MoneyAccountBalance &b : balances)
            total += b.balance;
        // Printed first: if the CSV then cannot be written, the table is already out and the exit
        // code is 2.
        printBalances(day, balances, total);
        if (!csv.isEmpty())
            writeCsv(csv, csvOf(balances, total));
        warnOfTheBook(book, true);
        return 0;
    } catch (const DataError &e) {
        return fail(e.message());
    }
}
