/*
 * Reads a bank statement, plans what each of its lines does to the book, carries the plan out
 * unless it is a dry run, and reports line by line. The file is read and its doubts about dates
 * and decimal marks settled before the book is touched. An ImportPlan then gives each line an
 * outcome, ImportWriter writes them, and the report is drawn from the plan and from the writer's
 * result. A dry run goes the same way with no lock and no write, so its listing comes from the
 * same plan.
 */
#include "cli/ImportCommand.h"

#include "cli/CommandSupport.h"
#include "core/Book.h"
#include "core/BookData.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/MoneyAccounts.h"
#include "import/CsvLayout.h"
#include "import/ImportPlan.h"
#include "import/Statement.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

using namespace CommandSupport;

const char ImportCommand::usage[] = "tillbook import FILE --debit-account NAME --credit-account NAME [--format ofx|qif|csv]\n"
                                    "                     [--money-account NUMBER] [--match-days N] [--add-likely-doubles]\n"
                                    "                     [--date-format FORMAT] [CSV OPTIONS] [--dry-run]";

// The option names are written out here by hand: a change to those declared in run(), to
// kColumnOptions or to the values they accept must be made in this text too.
const char ImportCommand::help[] =
    "import adds the lines of a bank statement (OFX, QIF or CSV) to the ledger, each line once:\n"
    "  --debit-account NAME   the account of money going out, for a vendor with no entry yet\n"
    "  --credit-account NAME  the account of money coming in, for a vendor with no entry yet\n"
    "                         (a known vendor's line takes the account of its latest entry)\n"
    "  --format F             ofx, qif or csv; else from the file's name or its first lines\n"
    "  --money-account NUMBER the money account the entries go into, by its number (else, for an\n"
    "                         OFX file, the account of the statement's number, made when there\n"
    "                         is none; else the book's first)\n"
    "  --match-days N         a line pays an unpaid entry of its amount due up to N days from\n"
    "                         the bank's date (7 unless given), the vendor alike\n"
    "  --add-likely-doubles   adds the lines that look like one imported before (the amount, a\n"
    "                         date up to 3 days apart, the payee alike), which are otherwise left\n"
    "                         out\n"
    "  --date-format F        the order of the file's dates: MM/dd/yyyy, dd/MM/yyyy or yyyy-MM-dd\n"
    "                         (needed when the file's dates fit both of the first two, unless they\n"
    "                         are written with dots: 03.02.2026 is read day first; dates with the\n"
    "                         month's name, and with a time of day, are read as well). A file's own\n"
    "                         dates decide where they can: a day above 12, or dots, is read so\n"
    "  --dry-run              shows what would be done and writes nothing\n"
    "A CSV file's first line names its columns: Date, Payee, Memo and Amount (or Debit and Credit),\n"
    "in English or as banks name them in German, French, Spanish, Portuguese, Italian or Dutch\n"
    "(Buchungstag, Betrag, Montant, Importe, Valor, Bedrag...); an Indicator column (debit/credit,\n"
    "DR/CR, S/H, Af/Bij) gives the sign of an unsigned amount. The columns chosen in the window for\n"
    "a file of the same columns are used here too. CSV OPTIONS say what the file does not:\n"
    "  --date-column C, --payee-column C, --memo-column C, --amount-column C,\n"
    "  --debit-column C, --credit-column C, --indicator-column C\n"
    "                         which column holds what: its number (the first is 1) or its name\n"
    "  --no-header            the first line is a transaction, not the columns' names\n"
    "  --separator S          , or ; or tab or |; else the most frequent in the first line\n"
    "  --decimal-mark M       . or ,; else as the amounts are written (also for a QIF file; needed\n"
    "                         when they could be either, as 2.500, and the file's dates and column\n"
    "                         names do not tell)\n"
    "  --money-out-positive   amounts are charges: money out is positive, money in negative\n"
    "                         (as card statements write them)\n"
    "Every line added is paid on the bank's date. It prints the lines added, the entries paid,\n"
    "the transfers completed, those skipped as already in the book, the likely doubles left out\n"
    "and the lines refused (with their line numbers and why), the vendors made, and for an OFX\n"
    "statement whether the book agrees with the bank's closing balance. Amounts are kept in whole cents: one with more\n"
    "decimals is rounded to the cent, and its line says so. Trades of an investment statement are\n"
    "left out and counted. Where there is no book yet, a fresh one is made, as the window makes\n"
    "it. It exits with 0 when the file was read, with 2 on a bad argument or a file of which no\n"
    "line could be read.\n";

namespace {
QString lineNumber(const StatementLine &line)
{
    // A number of 0 or below means that the line's place in the file is not known.
    return line.lineNumber > 0 ? QStringLiteral("line %1").arg(line.lineNumber) : QStringLiteral("a line");
}

// One statement line as the listing shows it: its place, date, payee, amount and account.
QString listed(const ImportPlan &plan, int i)
{
    // The vendor, amount and account are those of the plan, not the bank's own: storedAmount() is
    // what goes into the book, and note() adds in brackets what there is to say about it.
    const ImportPlan::Line &line = plan.lines()[i];
    QString text = QStringLiteral("  %1  %2  %3  %4  %5")
                       .arg(lineNumber(line.source), Format::date(line.source.date), line.vendor, plan.storedAmount(i).text(),
                            plan.accountNames()[line.account]);
    if (const QString note = plan.note(i); !note.isEmpty())
        text += QStringLiteral("  (%1)").arg(note);
    return text;
}

// The position in this list is the index into CsvOptions::columns, so the order must stay that of
// the CSV columns there. run() uses the same list to declare the options and to refuse them for
// other formats.
const char *const kColumnOptions[kCsvColumns] = {"date-column",  "payee-column",  "memo-column",     "amount-column",
                                                 "debit-column", "credit-column", "indicator-column"};
// The decimal mark is not among these because a QIF file takes it as well.
const char *const kCsvOnly[] = {"no-header", "separator", "money-out-positive"};

// A column given on the command line: its number from 1, or its name as the file's first line writes it.
int columnOf(const QString &given, const QStringList &names, const QString &option)
{
    // A number is tried first, so a column whose name is itself a number can be reached only by
    // its position. Positions count from 1 for the user and from 0 in the code: 3 gives 2, while 0
    // or a number past the last column is refused.
    bool isNumber = false;
    const int number = given.toInt(&isNumber);
    if (isNumber) {
        if (number < 1 || number > names.size())
            throw DataError(QStringLiteral("--%1 %2: the file has %3 columns").arg(option, given).arg(names.size()));
        return number - 1;
    }
    // Upper and lower case count as the same, and of two columns with one name the first is taken.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(given.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    throw DataError(QStringLiteral("--%1: the file has no column '%2'; its columns are: %3")
                        .arg(option, given, names.join(QStringLiteral(", "))));
}

// --decimal-mark: null when not given. Throws DataError on a mark that is none.
QChar decimalMarkGiven(const QCommandLineParser &parser)
{
    // The null character stands for "not given" and leaves the choice to the reader of the file.
    if (!parser.isSet(QStringLiteral("decimal-mark")))
        return QChar();
    const QString given = parser.value(QStringLiteral("decimal-mark"));
    if (given != QLatin1String(".") && given != QLatin1String(","))
        throw DataError(QStringLiteral("'%1' is not a decimal mark; give . or ,").arg(given));
    // The check above let through only texts of a single character, so front() is the whole of it.
    return given.front();
}

// How to read a CSV file: the options given, else the columns (and the order of dates that fit
// both orders) the window chose for a file of the same columns, else the names of its first line.
// Throws DataError on a bad option.
CsvOptions csvOptionsOf(const QCommandLineParser &parser, const QString &file, DateOrder order, QStringList *notes)
{
    // The order of the steps decides which choice wins. The header, separator and decimal mark
    // come first because the table is read with them. The columns remembered from the window, or
    // those named in the header, come next, and the columns given on the command line replace them
    // one by one at the end.
    CsvOptions options;
    options.dateOrder = order;
    options.headerRow = !parser.isSet(QStringLiteral("no-header"));
    if (parser.isSet(QStringLiteral("separator"))) {
        const QString given = parser.value(QStringLiteral("separator"));
        // The separator may be given as the word tab or as the tab character itself. The value is
        // looked up in lower case, so TAB works too.
        const QMap<QString, QChar> separators{{",", ','}, {";", ';'}, {"tab", '\t'}, {"\t", '\t'}, {"|", '|'}};
        if (!separators.contains(given.toLower()))
            throw DataError(QStringLiteral("'%1' is not a separator; give , or ; or tab or |").arg(given));
        options.separator = separators.value(given.toLower());
    }
    options.decimalMark = decimalMarkGiven(parser);
    // This reading serves only to learn the header and the columns; the lines themselves are read
    // later by readCsv() with the finished options.
    const StatementReader::CsvTable table = StatementReader::csvTable(file, options, 200);
    const QSettings layouts(CsvLayout::settingsPath(Book::path()), QSettings::IniFormat);
    // A remembered layout comes before the header's names. With --no-header and no such layout the
    // columns stay unset here, and only the column options below can fill them.
    if (CsvLayout::recall(layouts, table.names, options))
        *notes << QStringLiteral("The columns chosen in the window for a file of these columns are used.");
    else if (options.headerRow)
        options.columns = StatementReader::columnsNamed(table.header, table.rows);
    // The order said in the window counts only when --date-format was not given. An answer of
    // Automatic means that none was said, and then there is nothing to note.
    if (const DateOrder said = CsvLayout::dateOrder(layouts, table.names); order == DateOrder::Automatic && said != order) {
        options.dateOrder = said;
        *notes << QStringLiteral("Dates that fit both orders are read %1, as said in the window for a file of these columns.")
                      .arg(StatementText::formatOf(said));
    }
    // a column is named by its number up to the widest row
    int width = int(table.names.size());
    // Rows may be wider than the line of names: with 4 names and a row of 6 values the width is 6,
    // so --amount-column 6 is accepted and gives index 5.
    for (const QStringList &row : table.rows)
        width = std::max(width, int(row.size()));
    const QStringList names = StatementReader::columnNames(table.header, width);
    bool given = false;
    // Only the options given replace a column; the others keep what the layout or the header set,
    // so a single wrong column can be put right alone.
    for (int c = 0; c < kCsvColumns; ++c) {
        const QString option = QString::fromLatin1(kColumnOptions[c]);
        if (!parser.isSet(option))
            continue;
        given = true;
        options.columns[c] = columnOf(parser.value(option), names, option);
    }
    // Columns chosen by hand, or a file without a header, must not be settled by the header's
    // names again when the file is read.
    if (given || !options.headerRow)
        options.columnsFromHeader = false;
    // This only switches the setting on. Without the option, the value that the remembered layout
    // may have set is kept.
    if (parser.isSet(QStringLiteral("money-out-positive")))
        options.moneyOutPositive = true;
    return options;
}
}

// Works in four stages: check the arguments, read the statement, plan and write, report. Up to the
// book's path, each failure returns at once with fail(). From there on failures are thrown as
// DataError, so that the catch at the end can also reset bookData.
int ImportCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("import"), QString());
    for (const char *option :
         {"debit-account", "credit-account", "money-account", "match-days", "format", "date-format", "separator", "decimal-mark"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    for (const char *option : kColumnOptions)
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    // These are switches without a value; the options declared above all take one.
    for (const char *option : {"dry-run", "no-header", "money-out-positive", "add-likely-doubles"})
        parser.addOption({QString::fromLatin1(option), QString()});
    // Uses parse() and not parseListCommand(), which refuses any word after the command's name:
    // here the statement's file is such a word.
    if (const auto done = parse(parser, arguments))
        return *done;
    const QStringList names = parser.positionalArguments();
    // The first positional argument is the word import itself, so a file makes two, and a third is
    // one too many.
    if (names.size() < 2)
        return fail(QStringLiteral("say which statement to import: tillbook import FILE --debit-account NAME "
                                   "--credit-account NAME"));
    if (names.size() > 2)
        return fail(QStringLiteral("unexpected argument '%1'").arg(names[2]));
    for (const char *needed : {"debit-account", "credit-account"})
        if (!parser.isSet(QString::fromLatin1(needed)))
            return fail(QStringLiteral("import needs --%1 NAME").arg(QString::fromLatin1(needed)));
    const QString &file = names[1];
    // isFile() is false for a directory as well as for a missing path, so both stop here.
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("there is no file %1").arg(file));
    Statement::Kind kind = StatementReader::detect(file);
    // The option overrides what was detected, for a file whose name or first lines mislead.
    if (parser.isSet(QStringLiteral("format"))) {
        const auto chosen = StatementReader::kindOfName(parser.value(QStringLiteral("format")));
        if (!chosen)
            return fail(QStringLiteral("unknown format '%1'; the formats are: ofx, qif, csv")
                            .arg(parser.value(QStringLiteral("format"))));
        kind = *chosen;
    }
    const auto order = StatementText::orderOfFormat(parser.value(QStringLiteral("date-format")));
    // No order at all means that the format is unknown; that is different from
    // DateOrder::Automatic, which leaves the order to be found from the file.
    if (!order)
        return fail(QStringLiteral("'%1' is not a date format; give MM/dd/yyyy, dd/MM/yyyy or yyyy-MM-dd")
                        .arg(parser.value(QStringLiteral("date-format"))));
    bool daysRead = true;
    const int matchDays = parser.value(QStringLiteral("match-days")).toInt(&daysRead);
    // Without the option toInt() reads an empty text and reports failure, so isSet() is asked
    // first. The 0 it leaves in matchDays is not used then: setMatchDays() is called only when the
    // option was given.
    if (parser.isSet(QStringLiteral("match-days")) && (!daysRead || matchDays < 0 || matchDays > 366))
        return fail(QStringLiteral("'%1' is not a number of days from 0 to 366").arg(parser.value(QStringLiteral("match-days"))));
    if (kind == Statement::Kind::Ofx && parser.isSet(QStringLiteral("date-format")))
        return fail(QStringLiteral("an OFX file writes its dates in one way: it takes no --date-format"));
    if (kind == Statement::Kind::Ofx && parser.isSet(QStringLiteral("decimal-mark")))
        return fail(QStringLiteral("an OFX file writes its amounts in one way: it takes no --decimal-mark"));
    // An option that would have no effect is refused, not ignored, so that nobody believes it was
    // followed. The list joins the CSV switches and the column options.
    if (kind != Statement::Kind::Csv) {
        QStringList csvOnly(std::begin(kCsvOnly), std::end(kCsvOnly));
        for (const char *option : kColumnOptions)
            csvOnly << QString::fromLatin1(option);
        for (const QString &option : std::as_const(csvOnly))
            if (parser.isSet(option))
                return fail(QStringLiteral("--%1 is for CSV files; %2 is not one").arg(option, file));
    }

    Statement statement;
    if (kind == Statement::Kind::Ofx) {
        statement = StatementReader::readOfx(file);
    } else {
        // Filled by csvOptionsOf() while the file is read, and put before the reader's own notes
        // afterwards: how the columns were chosen is told first.
        QStringList notes;
        try {
            if (kind == Statement::Kind::Qif) {
                statement = StatementReader::readQif(file, *order, decimalMarkGiven(parser));
            } else {
                statement = StatementReader::readCsv(file, csvOptionsOf(parser, file, *order, &notes));
            }
        } catch (const DataError &e) {
            return fail(e.message());
        }
        statement.notes = notes + statement.notes;
    }
    // a guess could write every entry in the wrong month, and a second import in the right order
    // would add them all again
    if (statement.datesAmbiguous)
        return fail(QStringLiteral("the dates of %1 can be read month first or day first. "
                                   "Give --date-format MM/dd/yyyy or --date-format dd/MM/yyyy.")
                        .arg(file));
    // a guess could store every such amount a thousand times too large or too small
    if (!statement.eitherWayAmount.isEmpty())
        return fail(QStringLiteral("the amounts of %1 can be read with a decimal point or a decimal comma: %2. "
                                   "Give --decimal-mark . or --decimal-mark ,")
                        .arg(file, StatementText::bothReadings(statement.eitherWayAmount)));
    // Comes after the two questions above, so a file that only needs another option gets the
    // message naming that option.
    if (!statement.failure.isEmpty())
        return fail(statement.failure);
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    try {
        QString path = Book::path();
        // A relative path would mean another book in each directory the command is started from,
        // so it is refused before the path is looked up.
        Book::checkAbsolute(path);
        // no book yet: an import makes it as the window does; a dry run reads against a fresh one
        // and leaves none behind
        QTemporaryDir scratch;
        if (!QFileInfo::exists(path)) {
            if (dryRun) {
                // The message names the real path, so it must be printed before path is turned to
                // the scratch book. Everything after this block works with whichever path is left.
                print(QStringLiteral("There is no book at %1 yet: the dry run reads against a fresh one.").arg(path));
                path = scratch.filePath(QStringLiteral("tillbook.db"));
                Book::createFresh(path);
            } else {
                Book::prepare(path);
                print(QStringLiteral("Made a fresh book at %1, with the starter accounts.").arg(path));
            }
        }
        // Declared after scratch and so destroyed before it: the connection to a dry run's book is
        // closed by the time its directory is removed.
        BookData data(path);
        // bookData is shared by the program and here points to a local object, so it must be null
        // again before this block is left.
        bookData = &data;
        // The lock comes before the tables are opened, so the plan is made on a book that is
        // already held for the writing. lockBook() and openTables() both return the reason for a
        // failure, or an empty text when all went well.
        if (!dryRun)
            if (const QString held = data.lockBook(); !held.isEmpty())
                throw DataError(held);
        if (const QString failure = data.openTables(); !failure.isEmpty())
            throw DataError(failure);
        // The two accounts are looked up by name in the tables just opened, so the plan cannot be
        // made earlier.
        ImportPlan plan(data, statement, data.codeNamed(data.accounts, parser.value(QStringLiteral("debit-account"))),
                        data.codeNamed(data.accounts, parser.value(QStringLiteral("credit-account"))));
        if (parser.isSet(QStringLiteral("money-account")))
            plan.setMoneyAccount(moneyAccountNumbered(data.connection, parser.value(QStringLiteral("money-account"))));
        if (parser.isSet(QStringLiteral("match-days")))
            plan.setMatchDays(matchDays);
        // Runs after the money account and the match days are set, so that it sees the outcomes
        // under the final settings. Refusing the match of a likely double lets the line be added
        // as an entry of its own.
        if (parser.isSet(QStringLiteral("add-likely-doubles")))
            for (int i = 0; i < plan.lines().size(); ++i)
                if (plan.outcome(i) == ImportPlan::Outcome::LeaveOut)
                    plan.setMatchUsed(i, false);
        // Indexed by Statement::Kind: the names must follow the order of that enum, and a new kind
        // needs one here.
        const char *const kinds[] = {"OFX", "QIF", "CSV"};
        print(QStringLiteral("%1 (%2): %3 %4")
                  .arg(file, QLatin1String(kinds[int(kind)]))
                  .arg(statement.lines.size())
                  .arg(statement.lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines")));
        for (const QString &note : std::as_const(statement.notes))
            print(QStringLiteral("Note: ") + note);
        print(QStringLiteral("Money account: %1").arg(MoneyAccounts::title(plan.moneyAccount())));
        // Printed here only for a dry run; after a real import the writer's own wording is printed
        // at the end, and the reader would otherwise see it twice.
        if (const QString said = plan.accountSaid(); dryRun && !said.isEmpty())
            print(said);
        // Taken before the write. The counts of lines already in the book, left out or refused
        // come from here in both modes.
        const ImportPlan::Totals totals = plan.totals();
        ImportWriter::Result written;
        // a likely double left out writes nothing; a closing balance is kept, a money account made or numbered
        const bool anythingToWrite =
            totals.added + totals.paid + totals.transfers > 0 || statement.closingBalance || !plan.accountSaid().isEmpty();
        // A statement whose lines are all in the book already is still handed to the writer when
        // it has a closing balance to keep. One of which no line could be read writes nothing,
        // which the message at the end relies on.
        if (!dryRun && anythingToWrite && statement.readRight() > 0)
            written = ImportWriter::write(data, plan);
        bookData = nullptr;

        const QList<ImportPlan::Line> &lines = plan.lines();
        using Outcome = ImportPlan::Outcome;
        // Goes through all the lines once per outcome, which groups the report by what happened
        // and keeps the file's order within each group. The last argument is a function that turns
        // a line's index into its text.
        auto section = [&](Outcome outcome, const QString &title, auto line) {
            bool any = false;
            for (int i = 0; i < lines.size(); ++i) {
                if (plan.outcome(i) != outcome)
                    continue;
                // exchange() sets any and returns its old value, so the title is printed before
                // the first match only, and an outcome without lines prints nothing.
                if (!std::exchange(any, true))
                    print(title);
                print(line(i));
            }
        };
        // Serves the entries paid and the transfers completed alike: the bank's date and amount,
        // followed by the entry in the book that the line was matched with.
        const auto matched = [&](int i) {
            return QStringLiteral("  %1  %2  %3  %4")
                .arg(lineNumber(lines[i].source), Format::date(lines[i].source.date), lines[i].source.amount.text(),
                     lines[i].match.text);
        };
        // The sections show the outcomes planned; the title alone tells whether they were carried
        // out.
        section(Outcome::Add, dryRun ? QStringLiteral("Would add:") : QStringLiteral("Added:"),
                [&](int i) { return listed(plan, i); });
        section(Outcome::Pay, dryRun ? QStringLiteral("Would pay:") : QStringLiteral("Paid:"), matched);
        section(Outcome::CompleteTransfer,
                dryRun ? QStringLiteral("Would complete transfers:") : QStringLiteral("Transfers completed:"), matched);
        // The reason tells why the line counts as being in the book already, so that a wrong skip
        // can be noticed.
        section(Outcome::Already, QStringLiteral("Skipped:"), [&](int i) {
            return QStringLiteral("  %1  %2  %3  %4: %5")
                .arg(lineNumber(lines[i].source), Format::date(lines[i].source.date), lines[i].vendor,
                     lines[i].source.amount.text(), lines[i].reason);
        });
        section(Outcome::LeaveOut, QStringLiteral("Likely doubles left out (add them with --add-likely-doubles):"), [&](int i) {
            return QStringLiteral("  %1  %2  %3  %4  %5")
                .arg(lineNumber(lines[i].source), Format::date(lines[i].source.date), lines[i].vendor,
                     lines[i].source.amount.text(), lines[i].match.text);
        });
        // Shows only the place and the reason: a line is often refused because its date or amount
        // could not be read.
        section(Outcome::Refuse, QStringLiteral("Refused:"),
                [&](int i) { return QStringLiteral("  %1: %2").arg(lineNumber(lines[i].source), lines[i].reason); });
        // A dry run has only the names the plan would make; after a write the vendors have codes,
        // and these are shown with them.
        if (dryRun) {
            if (!plan.newVendors().isEmpty()) {
                print(QStringLiteral("Vendors to make:"));
                for (const QString &name : plan.newVendors())
                    print(QStringLiteral("  ") + name);
            }
        } else if (!written.vendorsMade.isEmpty()) {
            print(QStringLiteral("Vendors made:"));
            for (const auto &[name, code] : std::as_const(written.vendorsMade))
                print(QStringLiteral("  %1 (code %2)").arg(name).arg(code));
        }
        // After a real import the counts are those of the writer, which may differ from the plan's
        // when it skipped lines.
        const int added = dryRun ? totals.added : written.added;
        const int vendors = dryRun ? totals.newVendors : int(written.vendorsMade.size());
        // Each arg() call fills the lowest marker still open, so the calls must keep the order of
        // the markers. Lines the writer skipped count as already in the book: 10 planned as such
        // and 2 skipped give 12.
        QString summary = QStringLiteral("%1 %2, paid %3, transfers completed %4, already in the book %5, likely doubles "
                                         "left out %6, refused %7; %8 %9 %10.")
                              .arg(dryRun ? QStringLiteral("Would add") : QStringLiteral("Added"))
                              .arg(added)
                              .arg(dryRun ? totals.paid : written.paid)
                              .arg(dryRun ? totals.transfers : written.transfers)
                              .arg(totals.already + written.skipped)
                              .arg(totals.likelyDoubles)
                              .arg(totals.refused)
                              .arg(vendors)
                              .arg(vendors == 1 ? QStringLiteral("vendor") : QStringLiteral("vendors"),
                                   dryRun ? QStringLiteral("to make") : QStringLiteral("made"));
        if (statement.investmentLeftOut > 0)
            summary +=
                QStringLiteral(" Left out: %1 investment %2.")
                    .arg(statement.investmentLeftOut)
                    .arg(statement.investmentLeftOut == 1 ? QStringLiteral("transaction") : QStringLiteral("transactions"));
        print(summary);
        // Both are empty after a dry run or when nothing was written, because written was then
        // left as it was made.
        for (const QString &said : {written.accountSaid, written.agreement})
            if (!said.isEmpty())
                print(said);
        if (dryRun)
            print(QStringLiteral("Dry run: nothing was written."));
        // Checked only after the report, so the reasons for the refused lines are on the terminal
        // before the command ends with 2. A file with some lines refused and at least one read
        // still ends with 0.
        if (statement.readRight() == 0)
            return fail(QStringLiteral("no line of %1 could be read; nothing was written").arg(file));
        return 0;
    } catch (const DataError &e) {
        // The throw has already destroyed data, so the pointer is reset here for the paths that
        // did not reach the reset after the write.
        bookData = nullptr;
        return fail(e.message());
    }
}
