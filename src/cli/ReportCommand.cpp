/*
 * Checks the command line against a table of reports, opens the book and writes the one report
 * asked for. All reports but monthly share a path: pagesOf chooses the layout and the source of
 * the rows, and Report writes the pages as PDF or CSV. The monthly report is worked out as a whole
 * by writeMonthly, which also decides its exit code. Bad combinations of options are refused
 * before the book is looked for; later failures arrive as DataError in the catch of run. While the
 * report is made, bookData points at a local of run, so both returns and the catch set it back to
 * null.
 */
#include "cli/ReportCommand.h"

#include "cli/CommandSupport.h"
#include "core/BookData.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/MoneyAccounts.h"
#include "core/MonthByMonth.h"
#include "core/Schema.h"
#include "print/AccountsReport.h"
#include "print/CashFlowReport.h"
#include "print/MonthlyReport.h"
#include "print/Painter.h"
#include "print/Pictures.h"
#include "print/TransactionsReport.h"
#include "print/VendorsReport.h"

#include <QCommandLineParser>
#include <QMap>
#include <cstdio>

using namespace CommandSupport;

const char ReportCommand::usage[] =
    "tillbook report cashflow --from MM/dd/yyyy --to MM/dd/yyyy [--money-account NUMBER]\n"
    "                         (--pdf FILE | --csv FILE)\n"
    "tillbook report account --from MM/dd/yyyy --to MM/dd/yyyy --account NAME (--pdf FILE | --csv FILE)\n"
    "tillbook report vendor --from MM/dd/yyyy --to MM/dd/yyyy --vendor NAME (--pdf FILE | --csv FILE)\n"
    "tillbook report (accounts | vendors) (--pdf FILE | --csv FILE)\n"
    "tillbook report monthly --from MM/dd/yyyy --to MM/dd/yyyy (--csv FILE | --pdf FILE)";

const char ReportCommand::help[] = "report writes a report to a PDF or CSV file without opening a window (no display needed):\n"
                                   "  cashflow   the entries due from --from to --to (both included), with their balances; with\n"
                                   "             --money-account NUMBER only that money account's, with its balance\n"
                                   "  account    the entries of the account --account NAME from --from to --to\n"
                                   "  vendor     the entries of the vendor --vendor NAME from --from to --to\n"
                                   "  accounts   the chart of accounts\n"
                                   "  vendors    the vendors\n"
                                   "  monthly    the income and expense of each account month by month, from the month of\n"
                                   "             --from to the month of --to (whole months), money moved between money\n"
                                   "             accounts left out; its CSV has a column a month (MM/yyyy) and the total,\n"
                                   "             amounts as the ledger stores them (1234.56, money out below zero), a line\n"
                                   "             an account and the line Total. It exits with 1 when no entry falls in the\n"
                                   "             months (the file is written all the same).\n"
                                   "An account or vendor is given by its name, or by its code where several share the name.\n"
                                   "It exits with 2, saying why, on a bad argument or a file that cannot be written.\n";

namespace {
// The money account --money-account gives by its number, none when the option is not given.
// Throws DataError naming the numbers the book has when no account has that number.
std::optional<MoneyAccount> moneyAccountArgument(const QCommandLineParser &parser, BookData &data)
{
    // No account is a valid answer here: the cash flow then covers the entries of every money
    // account.
    if (!parser.isSet(QStringLiteral("money-account")))
        return std::nullopt;
    return moneyAccountNumbered(data.connection, parser.value(QStringLiteral("money-account")));
}

// The month-by-month report into the file: 1 when no entry falls in its months, else 0.
int writeMonthly(const QCommandLineParser &parser, BookData &data, bool pdf, const QString &file)
{
    const QDate from = dateArgument(parser, QStringLiteral("from"));
    const QDate to = dateArgument(parser, QStringLiteral("to"));
    // The days are compared as typed, before they are widened to whole months: 03/20 to 03/05 of
    // one year is refused although both lie in March, while the same day twice is accepted.
    if (to < from)
        throw DataError(QStringLiteral("--to %1 is before --from %2").arg(Format::date(to), Format::date(from)));
    const MonthByMonth report = MonthByMonth::of(data.connection, from, to);
    QString why;
    // The PDF writer answers false and leaves its reason in why, which becomes a DataError here,
    // so the lines below run only after the file has been written.
    if (!pdf)
        writeCsv(file, MonthlyReport::csv(report));
    else if (!Report::writePdf(
                 MonthlyReport::pages(report, data.letterhead(), Pictures::reportLogo(), QDateTime::currentDateTime()), file,
                 &why))
        throw DataError(QStringLiteral("The report cannot be written to %1: %2. Nothing was written there.").arg(file, why));
    // The file's name is printed once the file exists, so a script reading the output can take it
    // as a sign that the report was written.
    std::printf("%s\n", qPrintable(file));
    warnOfTheBook(data.connection, true);
    // An empty period is not a failure: the file is there and its name printed, and the 1 only
    // tells the caller that no entry was found.
    return report.entries == 0 ? 1 : 0;
}

// The report named, laid out a page at a time as it is written.
std::unique_ptr<Report::Pagination> pagesOf(const QString &report, const QCommandLineParser &parser, BookData &data, Query &query)
{
    const QImage logo = Pictures::reportLogo();
    const QDateTime now = QDateTime::currentDateTime();
    // The two lists have no period and take their rows straight from the open tables, leaving the
    // query unused. They must return before the dates are read, because run refuses --from and
    // --to for them.
    if (report == QLatin1String("accounts"))
        return std::make_unique<Report::Pagination>(AccountsReport::layout(logo).withLetterhead(data.letterhead()), data.accounts,
                                                    now);
    if (report == QLatin1String("vendors"))
        return std::make_unique<Report::Pagination>(VendorsReport::layout(logo).withLetterhead(data.letterhead()), data.vendors,
                                                    now);
    const QDate from = dateArgument(parser, QStringLiteral("from"));
    const QDate to = dateArgument(parser, QStringLiteral("to"));
    query.setReadOnce(true); // read, written and let go: a report of any length is held a page at a time
    if (report == QLatin1String("cashflow")) {
        const std::optional<MoneyAccount> account = moneyAccountArgument(parser, data);
        // The person gives the account's number, but the entries are selected by its code, hence
        // the lookup first. Without an account the selection gets nullopt and the heading an empty
        // title.
        CashFlowReport::select(query, data.ledger, from, to, account ? std::optional(account->code) : std::nullopt);
        return std::make_unique<Report::Pagination>(CashFlowReport::layout(Format::date(from), Format::date(to), logo,
                                                                           account ? MoneyAccounts::title(*account) : QString())
                                                        .withLetterhead(data.letterhead()),
                                                    query, now);
    }
    // Only account and vendor get this far: run refuses unknown names and sends monthly elsewhere,
    // and the other three have returned above. A report added to the table in run without a branch
    // of its own would be treated here as a vendor report.
    const bool account = report == QLatin1String("account");
    const QString option = account ? QStringLiteral("account") : QStringLiteral("vendor");
    if (!parser.isSet(option))
        throw DataError(QStringLiteral("this report needs --%1 NAME").arg(option));
    const QString name = parser.value(option);
    // The cast gives both arms of the conditional the common base type; without it the two table
    // classes would have no type in common and the line would not compile.
    Table &names = account ? static_cast<Table &>(data.accounts) : data.vendors;
    const qint64 code = data.codeNamed(names, name);
    // Moves the table to the row found, because the heading is read from the current row. A vendor
    // given by its code is thus headed by its name, not by the code typed.
    names.locate(account ? AccountColumn::code : VendorColumn::code, code);
    const QString heading = (account ? data.accounts.name : data.vendors.name)->asString();
    const auto kind = account ? TransactionsReport::Kind::Account : TransactionsReport::Kind::Vendor;
    TransactionsReport::select(query, kind, code, from, to);
    return std::make_unique<Report::Pagination>(
        TransactionsReport::layout(kind, Format::date(from), Format::date(to), heading, logo).withLetterhead(data.letterhead()),
        query, now);
}
}

int ReportCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("report"), QString());
    // One parser knows the options of all the reports, so an option given to the wrong report is
    // still parsed and can be refused below with the report's name.
    for (const char *option : {"from", "to", "account", "vendor", "money-account", "pdf", "csv"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    if (const auto done = parse(parser, arguments))
        return *done;
    const QStringList names = parser.positionalArguments();
    // what each report takes beside its file
    const QMap<QString, QStringList> reports{{QStringLiteral("cashflow"), {"from", "to", "money-account"}},
                                             {QStringLiteral("account"), {"from", "to", "account"}},
                                             {QStringLiteral("vendor"), {"from", "to", "vendor"}},
                                             {QStringLiteral("monthly"), {"from", "to"}},
                                             {QStringLiteral("accounts"), {}},
                                             {QStringLiteral("vendors"), {}}};
    // The first positional argument is the word report itself, so the report's name is at index 1.
    // The size is tested first because names[1] needs it; names.value(1) in the message gives an
    // empty text when the name is missing.
    if (names.size() < 2 || !reports.contains(names[1]))
        return fail(QStringLiteral("unknown report '%1'; the reports are: %2")
                        .arg(names.value(1), QStringList(reports.keys()).join(QStringLiteral(", "))));
    if (names.size() > 2)
        return fail(QStringLiteral("unexpected argument '%1'").arg(names[2]));
    // optionNames lists the options actually given, not those the parser knows. So "report vendors
    // --from 01/01/2024 --csv FILE" stops here, as vendors takes nothing beside its file.
    for (const QString &option : parser.optionNames())
        if (option != QLatin1String("pdf") && option != QLatin1String("csv") && !reports[names[1]].contains(option))
            return fail(QStringLiteral("the report %1 takes no --%2").arg(names[1], option));
    const bool pdf = parser.isSet(QStringLiteral("pdf"));
    // Equal answers cover both mistakes at once: neither option given (false and false) and both
    // given (true and true). Past this line exactly one is set, so a false pdf means CSV.
    if (pdf == parser.isSet(QStringLiteral("csv")))
        return fail(QStringLiteral("say where the report goes: --pdf FILE or --csv FILE"));
    const QString file = parser.value(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    try {
        const QString path = existingBook();
        // The target is held against the book's path before the book is opened, and so before
        // anything can be written to it.
        refuseTheBook(file, path, QStringLiteral("report"));
        BookData data(path);
        // The pointer is to a local, so a new return added below must clear it as well, or it
        // would be left pointing at an object that is gone.
        bookData = &data;
        if (const QString failure = data.openTables(); !failure.isEmpty())
            throw DataError(failure);
        if (names[1] == QLatin1String("monthly")) {
            // The code is kept in a variable so that bookData can be cleared between the writing
            // and the return.
            const int code = writeMonthly(parser, data, pdf, file);
            bookData = nullptr;
            return code;
        }
        // The query has the fields of the ledger table Fluxo, which suits the cash flow as well as
        // the account and vendor reports; each fills it with its own selection.
        Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
        // Rows are fetched while the pages are being written, so data and query must live as long
        // as pages. Declared in this order, pages is destroyed first.
        const std::unique_ptr<Report::Pagination> pages = pagesOf(names[1], parser, data, query);
        QString why;
        if (!(pdf ? Report::writePdf(*pages, file, &why) : Report::writeCsv(*pages, file, &why)))
            throw DataError(QStringLiteral("The report cannot be written to %1: %2. Nothing was written there.").arg(file, why));
        bookData = nullptr;
        std::printf("%s\n", qPrintable(file));
        // The flag is false for the two lists, which show no ledger entries, and true for the
        // other reports.
        warnOfTheBook(data.connection, names[1] != QLatin1String("accounts") && names[1] != QLatin1String("vendors"));
        return 0;
    } catch (const DataError &e) {
        bookData = nullptr;
        return fail(e.message());
    }
}
