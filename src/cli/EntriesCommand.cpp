/*
 * Turns the options into an EntryFilter, runs the SELECT that filter makes, and passes each row
 * either to the terminal table or to a CSV file. The book must be open before the filter is built,
 * because names and account numbers are looked up in it. A row becomes a list of nine texts, and
 * the header, the selected columns and both outputs rely on the same order of those nine. Rows are
 * counted as they are handed on, and that count gives the closing line and the exit code.
 */
#include "cli/EntriesCommand.h"

#include "cli/CommandSupport.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/EntryFilter.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Schema.h"
#include "core/Sqlite.h"
#include "core/Table.h"
#include "print/Report.h"

#include <QCommandLineParser>
#include <cstdio>

using namespace CommandSupport;

const char EntriesCommand::usage[] =
    "tillbook entries [--from MM/dd/yyyy] [--to MM/dd/yyyy] [--account NAME|CODE] [--vendor NAME|CODE]\n"
    "                 [--money-account NUMBER] [--text WORDS] [--amount A | --min A --max A] [--unpaid] [--csv FILE]";

const char EntriesCommand::help[] =
    "entries lists the entries, in the ledger's order, due from --from to --to (both days included),\n"
    "of the account or vendor of that name (every one of that name) or code, of the money account\n"
    "numbered --money-account, whose notes or invoice number hold --text (in any case), of the amount\n"
    "--amount or from --min to --max (money in or out alike: 40 finds -40.00), and with --unpaid only\n"
    "those without a paid date; --csv FILE writes them to FILE instead. It reads the book while Tillbook\n"
    "has it open, and exits with 0 when it found an entry, 1 when it found none, 2 on a bad argument\n"
    "or a book it cannot read.\n";

namespace {
// Also split at its commas to head the terminal table, so no name here may hold a comma. A column
// added or moved must change here, in the columns of run(), in valuesOf() and in tableLine().
const char kHeader[] = "Code,Due Date,Vendor,Account,Money account,Amount,Paid Date,Invoice,Notes";

// The amount of an option, its sign left out; throws DataError naming the option.
qint64 amountArgument(const QCommandLineParser &parser, const QString &name)
{
    const ParsedMoney typed = Money::parse(parser.value(name), Money::Decimals::RefuseMore);
    if (!typed.money)
        throw DataError(QStringLiteral("--%1 takes an amount such as 40 or 1234.56, not '%2'").arg(name, parser.value(name)));
    // Dropping the sign makes 40 and -40 the same request, 4000 cents; the filter looks for money
    // in and money out alike.
    return std::abs(typed.money->cents());
}

// The codes of the accounts or vendors an option names; throws DataError when there is none.
QList<qint64> namedArgument(const QCommandLineParser &parser, const QString &name, const QString &what,
                            QList<qint64> (*named)(sqlite3 *, const QString &), Connection &book)
{
    const QString value = parser.value(name);
    // The lookup is passed in as a function, so accounts and vendors share this code. Several
    // codes may come back for one name, and all are kept.
    QList<qint64> codes = named(book.handle(), value);
    // A name or code that is not in the book ends the command with a message, instead of giving
    // the filter an empty list.
    if (codes.isEmpty())
        throw DataError(QStringLiteral("--%1: no %2 named '%3', nor of that code").arg(name, what, value));
    return codes;
}

// Sets only the fields whose options were given and leaves the others at their defaults. Options
// that contradict each other throw here, before any entry is read.
EntryFilter filterOf(const QCommandLineParser &parser, Connection &book)
{
    const auto given = [&](const char *name) { return parser.isSet(QString::fromLatin1(name)); };
    EntryFilter f;
    if (given("from"))
        f.from = dateArgument(parser, QStringLiteral("from"));
    if (given("to"))
        f.to = dateArgument(parser, QStringLiteral("to"));
    // A date not given stays invalid, so the two are compared only when both are there. Equal
    // dates pass and mean that single day.
    if (f.from.isValid() && f.to.isValid() && f.from > f.to)
        throw DataError(QStringLiteral("--from %1 is after --to %2").arg(Format::date(f.from), Format::date(f.to)));
    if (given("amount") && (given("min") || given("max")))
        throw DataError(QStringLiteral("--amount takes one amount; --min and --max a range: give one or the other"));
    if (given("amount"))
        f.amountCents = amountArgument(parser, QStringLiteral("amount"));
    if (given("min"))
        f.leastCents = amountArgument(parser, QStringLiteral("min"));
    if (given("max"))
        f.mostCents = amountArgument(parser, QStringLiteral("max"));
    // The signs are already gone here: --min -50 --max 40 compares 5000 with 4000 cents and is
    // refused.
    if (f.leastCents && f.mostCents && *f.leastCents > *f.mostCents)
        throw DataError(QStringLiteral("--min %1 is more than --max %2")
                            .arg(Money::fromCents(*f.leastCents).text(), Money::fromCents(*f.mostCents).text()));
    if (given("account"))
        f.accountCodes =
            namedArgument(parser, QStringLiteral("account"), QStringLiteral("account"), EntryFilter::accountsNamed, book);
    if (given("vendor"))
        f.vendorCodes =
            namedArgument(parser, QStringLiteral("vendor"), QStringLiteral("vendor"), EntryFilter::vendorsNamed, book);
    if (given("money-account"))
        f.moneyAccount = moneyAccountNumbered(book, parser.value(QStringLiteral("money-account"))).code;
    f.text = parser.value(QStringLiteral("text"));
    if (given("unpaid"))
        f.state = EntryFilter::State::Unpaid;
    return f;
}

QString textOf(sqlite3_stmt *row, int column)
{
    return SqliteValues::column(row, column).toString();
}

QString dateText(sqlite3_stmt *row, int column)
{
    // The stored text is parsed and written anew, so the list shows the program's date format and
    // not the one the book stores.
    return Format::date(Format::parseStoredDate(textOf(row, column)));
}

QString amountText(sqlite3_stmt *row, int column)
{
    const StoredAmount amount = Money::readStored(SqliteValues::column(row, column));
    // An amount that cannot be read shows its mark, so it is not mistaken for zero.
    return amount.isAmount() ? amount.money.plainText() : amount.mark();
}

// A row read by the statement of run(), as the header names its values.
QStringList valuesOf(sqlite3_stmt *row, const QList<MoneyAccount> &accounts)
{
    // The numbers are positions in the columns of run(), counted from 0. Position 4 holds what the
    // entry stores for its money account, and the accounts turn it into a name.
    return {textOf(row, 0),
            dateText(row, 1),
            textOf(row, 2),
            textOf(row, 3),
            MoneyAccounts::ofEntry(accounts, textOf(row, 4)).name,
            amountText(row, 5),
            dateText(row, 6),
            textOf(row, 7),
            textOf(row, 8)};
}

// The values as a line of the table on the terminal: each in a column of its own, long names cut,
// the invoice number and the notes last, on one line.
QString tableLine(const QStringList &values)
{
    // The last argument of leftJustified() cuts a text that is too long. The code and the amount
    // are padded without it, so a long number pushes the line out but never loses digits.
    const auto cut = [&](int i, int width) { return values[i].leftJustified(width, QLatin1Char(' '), true); };
    // simplified() folds line breaks in the notes into spaces, keeping an entry on one line;
    // trimmed() drops the space left over when there is no invoice number.
    const QString more = QStringList{values[7], values[8].simplified()}.join(QLatin1Char(' ')).trimmed();
    // All eight texts go into one arg() call, which fills the markers in one pass: a vendor name
    // holding %1 stays as it is.
    return QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8")
        .arg(values[0].rightJustified(8), cut(1, 10), cut(2, 24), cut(3, 16), cut(4, 14), values[5].rightJustified(15),
             cut(6, 10), more);
}
}

// The entries found, read beside a running Tillbook (no lock is taken), one row at a time.
int EntriesCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("entries"), QString());
    for (const char *option : {"from", "to", "account", "vendor", "money-account", "text", "amount", "min", "max", "csv"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    // Declared without a value name, so the parser takes it as a switch and does not swallow the
    // next word.
    parser.addOption({QStringLiteral("unpaid"), QString()});
    if (const auto done = parseListCommand(parser, arguments))
        return *done;
    const QString csv = parser.value(QStringLiteral("csv"));
    try {
        Connection book;
        openToRead(book, csv);
        const EntryFilter filter = filterOf(parser, book);
        const Table ledger(book, QStringLiteral("ledger"), QStringLiteral("Fluxo"), Schema::fieldsOf("Fluxo"),
                           Schema::table(QStringLiteral("Fluxo")).indexFieldNames);
        // Read once, before the rows, and used both to build the statement and to name the account
        // of every row.
        const QList<MoneyAccount> accounts = MoneyAccounts::all(book.handle());
        const QStringList columns{LedgerColumn::code,
                                  LedgerColumn::dueDate,
                                  LedgerColumn::vendorName,
                                  LedgerColumn::accountName,
                                  LedgerColumn::savingsAccountNumber,
                                  LedgerColumn::amount,
                                  LedgerColumn::paidDate,
                                  LedgerColumn::invoice,
                                  LedgerColumn::notes};
        const EntryFilter::Sql select = filter.select(columns.join(QLatin1Char(',')), ledger, false, accounts);
        SqliteStatement rows(book.handle(), select.text);
        // The parameters are keyed without the colon that SQLite counts as part of a parameter's
        // name, so it is put in front for the lookup.
        for (auto it = select.parameters.cbegin(); it != select.parameters.cend(); ++it)
            rows.bind(rows.parameterIndex(QLatin1Char(':') + it.key()), it.value());
        // each row written as it is read: a million entries found are never held
        qint64 found = 0;
        // Steps through the statement to its end, or until take returns false. A row is counted
        // only after take accepted it. The statement is used up by one pass, so each output below
        // calls this just once.
        const auto eachRow = [&](const std::function<bool(const QStringList &values)> &take) {
            for (; rows.step(); ++found)
                if (!take(valuesOf(rows.get(), accounts)))
                    return false;
            return true;
        };
        if (csv.isEmpty()) {
            // The header goes through tableLine() as if it were a row, which gives the headings
            // the widths of their columns.
            print(tableLine(QString::fromLatin1(kHeader).split(QLatin1Char(','))));
            eachRow([](const QStringList &values) {
                print(tableLine(values));
                return true;
            });
        } else {
            writeCsv(csv, [&](QIODevice &out) {
                const auto put = [&out](const QString &line) {
                    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
                    return out.write(bytes) == bytes.size(); // a full disk may take a part and say nothing
                };
                // When the header cannot be written, && stops before any row is read; a failed row
                // ends eachRow() and makes the whole write fail.
                return put(QString::fromLatin1(kHeader)) && eachRow([&](const QStringList &values) {
                           QStringList fields;
                           for (const QString &value : values)
                               fields << Report::csvField(value);
                           return put(fields.join(QLatin1Char(',')));
                       });
            });
        }
        print(found == 1 ? QStringLiteral("1 entry found.") : QStringLiteral("%1 entries found.").arg(found));
        // Unlike tillbook due, this passes false: no amounts are added up here, and an unreadable
        // one is already marked in its own row.
        warnOfTheBook(book, false);
        return found > 0 ? 0 : 1;
    } catch (const DataError &e) {
        // On the terminal, rows may already have been printed when reading fails; the exit code of
        // 2 tells such a list from a whole one.
        return fail(e.message());
    }
}
