/*
 * Runs the program's commands that need no window and turns their outcome into an exit code.
 * runCommandLine answers help and version itself and hands report and import the full argument
 * list. Both refuse wrong options before they open the book, then create a Tdm and point the
 * global dm at it while they work. Problems found before that return through fail; those found
 * with the book open are thrown as DataError, caught at the end of the command and passed to fail
 * as well. Results go to stdout, and reasons for failing to stderr.
 */
#include "app/CommandLine.h"

#include "app/Version.h"
#include "data/Base.h"
#include "data/Book.h"
#include "data/DataError.h"
#include "data/Format.h"
#include "import/ImportPlan.h"
#include "import/Statement.h"
#include "reports/RelFluxo.h"
#include "reports/RelTransaction.h"
#include "reports/RelacionaContas.h"
#include "reports/RelacionaVendors.h"
#include "reports/engine/Painter.h"
#include "widgets/Pictures.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QMap>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

namespace {
// Written by hand, because the parsers below are given empty descriptions. An option or report
// added there has to be added here too.
const char *const kUsage =
    "Usage: tillbook [--help] [--version]\n"
    "       tillbook report cashflow --from MM/dd/yyyy --to MM/dd/yyyy (--pdf FILE | --csv FILE)\n"
    "       tillbook report account --from MM/dd/yyyy --to MM/dd/yyyy --account NAME (--pdf FILE | --csv FILE)\n"
    "       tillbook report vendor --from MM/dd/yyyy --to MM/dd/yyyy --vendor NAME (--pdf FILE | --csv FILE)\n"
    "       tillbook report (accounts | vendors) (--pdf FILE | --csv FILE)\n"
    "       tillbook import FILE --debit-account NAME --credit-account NAME [--format ofx|qif|csv]\n"
    "                            [--date-format FORMAT] [--dry-run]\n"
    "\n"
    "Without arguments Tillbook opens its window on your book.\n"
    "\n"
    "report writes a report to a PDF or CSV file without opening a window (no display needed):\n"
    "  cashflow   the entries due from --from to --to (both included), with their balances\n"
    "  account    the entries of the account --account NAME from --from to --to\n"
    "  vendor     the entries of the vendor --vendor NAME from --from to --to\n"
    "  accounts   the chart of accounts\n"
    "  vendors    the vendors\n"
    "An account or vendor is given by its name, or by its code where several share the name.\n"
    "It exits with 2, saying why, on a bad argument or a file that cannot be written.\n"
    "\n"
    "import adds the lines of a bank statement (OFX, QIF or CSV) to the ledger, each line once:\n"
    "  --debit-account NAME   the account of money going out, for a vendor with no entry yet\n"
    "  --credit-account NAME  the account of money coming in, for a vendor with no entry yet\n"
    "                         (a known vendor's line takes the account of its latest entry)\n"
    "  --format F             ofx, qif or csv; else from the file's name or its first lines\n"
    "  --date-format F        the order of the file's dates: MM/dd/yyyy, dd/MM/yyyy or yyyy-MM-dd\n"
    "                         (needed when the file's dates fit both of the first two)\n"
    "  --dry-run              shows what would be done and writes nothing\n"
    "A CSV file's first line names its columns: Date, Payee, Memo and Amount, or Debit and Credit.\n"
    "It prints the lines added, those skipped as already imported and those refused (with their\n"
    "line numbers and why), and the vendors made. Amounts are kept in whole cents: one with more\n"
    "decimals is rounded to the cent, and its line says so. It exits with 0 when the file was read,\n"
    "with 2 on a bad argument or a file of which no line could be read.\n"
    "\n"
    "The book is tillbook.db in $TILLBOOK_HOME, or in $XDG_DATA_HOME/Tillbook (~/.local/share/Tillbook).\n";

// Returns the exit code 2, so a caller can print the reason and end in one statement.
int fail(const QString &why)
{
    std::fflush(stdout); // what was printed comes first
    std::fprintf(stderr, "tillbook: %s\n", qPrintable(why));
    return 2;
}

// Parses a command's arguments, --help among them: the code to end with when that is all (help, or
// arguments refused), none when the command goes on.
std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments)
{
    // Help is declared as an ordinary option so that the text above is shown instead of one the
    // parser makes up.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    // parse only reports an error, where QCommandLineParser::process would end the program itself.
    // It fails on an unknown option or a missing value.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // An empty optional means go on; this differs from one that holds 0, which ends the command
    // with success.
    return std::nullopt;
}

// Reads a required date and throws DataError when it is missing or not a real day: 02/30/2024 is
// refused, not moved into March. An option left out and one wrongly filled get different messages.
QDate dateArgument(const QCommandLineParser &parser, const QString &name)
{
    const QString typed = parser.value(name);
    if (!parser.isSet(name))
        throw DataError(QStringLiteral("this report needs --%1 MM/dd/yyyy").arg(name));
    const QDate day = QDate::fromString(typed, QString::fromLatin1(Format::kScreenDate));
    if (!day.isValid())
        throw DataError(QStringLiteral("'%1' is not a valid date (--%2 takes MM/dd/yyyy)").arg(typed, name));
    return day;
}

// The code of the first row of a table with that name (the first in the table's order).
QList<Report::Page> pagesOf(const QString &report, const QCommandLineParser &parser, Tdm &data, Query &query)
{
    const QImage logo = Pictures::reportLogo();
    const QDateTime now = QDateTime::currentDateTime();
    // The two lists print whole tables and have no period, so they return before the dates are
    // asked for; dateArgument would throw for them.
    if (report == QLatin1String("accounts"))
        return RelacionaContas::layout(logo).run(data.tbContas, now);
    if (report == QLatin1String("vendors"))
        return RelacionaVendors::layout(logo).run(data.tbFornecedores, now);
    const QDate from = dateArgument(parser, QStringLiteral("from"));
    const QDate to = dateArgument(parser, QStringLiteral("to"));
    if (report == QLatin1String("cashflow")) {
        // select fills the query that the layout then reads. The query belongs to the caller, and
        // the finished pages are returned by value.
        RelFluxo::select(query, data.tbFluxo, from, to);
        return RelFluxo::layout(Format::date(from), Format::date(to), logo).run(query, now);
    }
    // Only account and vendor are left here, as report() has already refused unknown names. Both
    // take the same path and differ in table, fields and kind.
    const bool account = report == QLatin1String("account");
    const QString option = account ? QStringLiteral("account") : QStringLiteral("vendor");
    if (!parser.isSet(option))
        throw DataError(QStringLiteral("this report needs --%1 NAME").arg(option));
    const QString name = parser.value(option);
    Table &names = account ? data.tbContas : data.tbFornecedores;
    // The user may type a name or a code, and the report is selected by the code found here.
    const qint64 code = data.codeNamed(names, name);
    names.Locate(account ? QStringLiteral("Acc_Codigo") : QStringLiteral("For_Codigo"), code);
    // Reads the row that Locate has just moved to, so the heading shows the stored name even when
    // a code was typed.
    const QString heading = (account ? data.tbContasAcc_Name : data.tbFornecedoresFor_Razao)->AsString();
    const auto kind = account ? RelTransaction::Kind::Account : RelTransaction::Kind::Vendor;
    RelTransaction::select(query, kind, code, from, to);
    return RelTransaction::layout(kind, Format::date(from), Format::date(to), heading, logo).run(query, now);
}

int report(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("report"), QString());
    // The value name makes each of these options take a value; without one the parser would treat
    // it as a plain switch.
    for (const char *option : {"from", "to", "account", "vendor", "pdf", "csv"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    // True whenever the optional holds a code, 0 included, so help ends the command here too.
    if (const auto done = parse(parser, arguments))
        return *done;
    const QStringList names = parser.positionalArguments();
    // what each report takes beside its file
    const QMap<QString, QStringList> reports{{QStringLiteral("cashflow"), {"from", "to"}},
                                             {QStringLiteral("account"), {"from", "to", "account"}},
                                             {QStringLiteral("vendor"), {"from", "to", "vendor"}},
                                             {QStringLiteral("accounts"), {}},
                                             {QStringLiteral("vendors"), {}}};
    // names[0] is the word report itself, so the report's name is names[1]. value(1) gives an
    // empty text when there is none, where names[1] would be out of range. QMap keeps its keys
    // sorted, so the message lists the reports alphabetically.
    if (names.size() < 2 || !reports.contains(names[1]))
        return fail(QStringLiteral("unknown report '%1'; the reports are: %2")
                        .arg(names.value(1), QStringList(reports.keys()).join(QStringLiteral(", "))));
    if (names.size() > 2)
        return fail(QStringLiteral("unexpected argument '%1'").arg(names[2]));
    // optionNames holds only what the user typed. An option that the report would ignore is
    // refused: accounts with --from ends here, so nobody takes the whole list for one of a period.
    for (const QString &option : parser.optionNames())
        if (option != QLatin1String("pdf") && option != QLatin1String("csv") && !reports[names[1]].contains(option))
            return fail(QStringLiteral("the report %1 takes no --%2").arg(names[1], option));
    const bool pdf = parser.isSet(QStringLiteral("pdf"));
    // Equal when both options are given or neither is; either way the target is unclear. Past this
    // line exactly one is set.
    if (pdf == parser.isSet(QStringLiteral("csv")))
        return fail(QStringLiteral("say where the report goes: --pdf FILE or --csv FILE"));
    const QString file = parser.value(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    try {
        const QString path = Book::path();
        Book::checkAbsolute(path);
        // Checked before the comparison below: canonicalFilePath gives an empty text for a file
        // that does not exist, so with the book known to exist, a new output file cannot match it.
        if (!QFileInfo::exists(path))
            throw DataError(QStringLiteral("There is no book at %1.").arg(path));
        // a report written there (or through a link to it) would take the book's place
        if (QFileInfo(file).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
            throw DataError(QStringLiteral("%1 is the book itself: the report would be written over it. "
                                           "Please name another file.").arg(file));
        // dm has to be cleared on every way out, since it points at this local object: once after
        // the report is written, and once in the catch.
        Tdm data(path);
        dm = &data;
        // An empty text means the tables opened. A reason is thrown, so that it leaves through the
        // same catch that clears dm.
        if (const QString failure = data.DataModuleCreate(); !failure.isEmpty())
            throw DataError(failure);
        Query query(data.BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fluxo"));
        // All pages are laid out before the output file is touched, so a bad date or name writes
        // nothing over an existing file.
        const QList<Report::Page> pages = pagesOf(names[1], parser, data, query);
        if (!(pdf ? Report::writePdf(pages, file) : Report::writeCsv(pages, file)))
            throw DataError(QStringLiteral("The report cannot be written to %1.").arg(file));
        dm = nullptr;
        // The path is the command's only output on success, which lets a script pick it up.
        std::printf("%s\n", qPrintable(file));
        return 0;
    } catch (const DataError &e) {
        // Unwinding has already destroyed data at this point, so dm would point at an object that
        // is gone.
        dm = nullptr;
        return fail(e.message());
    }
}

void print(const QString &line)
{
    // fputs and not printf, because a payee or file name with a percent sign would be read as a
    // format.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

QString lineNumber(const StatementLine &line)
{
    // Numbers start at 1; a line without a known place is simply called a line.
    return line.lineNumber > 0 ? QStringLiteral("line %1").arg(line.lineNumber) : QStringLiteral("a line");
}

// One statement line as the listing shows it: its place, date, payee, amount and account.
QString listed(const ImportPlan &plan, int i)
{
    const ImportPlan::Line &line = plan.lines()[i];
    // Shows the amount as the ledger will keep it, not as the file gives it, since amounts are
    // rounded to whole cents. The account is looked up by its code in the plan's names.
    QString text = QStringLiteral("  %1  %2  %3  %4  %5")
                       .arg(lineNumber(line.source), Format::date(line.source.date), line.vendor,
                            plan.storedAmount(i).text(), plan.accountNames()[line.account]);
    // The note is added only when there is one, such as the remark about a rounded amount that the
    // help text promises.
    if (const QString note = plan.note(i); !note.isEmpty())
        text += QStringLiteral("  (%1)").arg(note);
    return text;
}

// Works in three steps: options, then the whole statement file, then the book. A file that cannot
// be read, or whose dates are unclear, is therefore refused before the book is opened or locked.
// The plan decides what happens to each line; this function writes it, unless it is a dry run, and
// prints the outcome.
int import(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("import"), QString());
    for (const char *option : {"debit-account", "credit-account", "format", "date-format"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    // No value name here, so this one is a switch.
    parser.addOption({QStringLiteral("dry-run"), QString()});
    if (const auto done = parse(parser, arguments))
        return *done;
    const QStringList names = parser.positionalArguments();
    // names[0] is the word import, so the file is names[1].
    if (names.size() < 2)
        return fail(QStringLiteral("say which statement to import: tillbook import FILE --debit-account NAME "
                                   "--credit-account NAME"));
    if (names.size() > 2)
        return fail(QStringLiteral("unexpected argument '%1'").arg(names[2]));
    // Both accounts are required even if the statement has money going one way only, as the plan
    // takes the two codes together.
    for (const char *needed : {"debit-account", "credit-account"})
        if (!parser.isSet(QString::fromLatin1(needed)))
            return fail(QStringLiteral("import needs --%1 NAME").arg(QString::fromLatin1(needed)));
    const QString file = names[1];
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("there is no file %1").arg(file));
    // The format found from the file is the default; --format replaces it below, and an unknown
    // name there is an error, not a return to the default.
    Statement::Kind kind = StatementReader::detect(file);
    if (parser.isSet(QStringLiteral("format"))) {
        const auto chosen = StatementReader::kindOfName(parser.value(QStringLiteral("format")));
        if (!chosen)
            return fail(QStringLiteral("unknown format '%1'; the formats are: ofx, qif, csv").arg(parser.value(QStringLiteral("format"))));
        kind = *chosen;
    }
    // Without the option an empty text is passed, and orderOfFormat has to accept it, or every
    // import without --date-format would stop here.
    const auto order = StatementText::orderOfFormat(parser.value(QStringLiteral("date-format")));
    if (!order)
        return fail(QStringLiteral("'%1' is not a date format; give MM/dd/yyyy, dd/MM/yyyy or yyyy-MM-dd")
                        .arg(parser.value(QStringLiteral("date-format"))));
    // Refused and not ignored, so the user does not believe the option changed how the dates were
    // read.
    if (kind == Statement::Kind::Ofx && parser.isSet(QStringLiteral("date-format")))
        return fail(QStringLiteral("an OFX file writes its dates in one way: it takes no --date-format"));

    Statement statement;
    if (kind == Statement::Kind::Ofx) {
        statement = StatementReader::readOfx(file);
    } else if (kind == Statement::Kind::Qif) {
        statement = StatementReader::readQif(file, *order);
    } else {
        CsvOptions options;
        // The same order goes to the QIF and the CSV reader; the OFX reader takes none.
        options.dateOrder = *order;
        statement = StatementReader::readCsv(file, options);
    }
    // a guess could write every entry in the wrong month, and a second import in the right order
    // would add them all again
    if (statement.datesAmbiguous)
        return fail(QStringLiteral("the dates of %1 can be read month first or day first. "
                                   "Give --date-format MM/dd/yyyy or --date-format dd/MM/yyyy.").arg(file));
    // Looked at after the unclear dates, so that a statement with both problems gets the message
    // that names the option to add.
    if (!statement.failure.isEmpty())
        return fail(statement.failure);
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    try {
        const QString path = Book::path();
        Book::checkAbsolute(path);
        if (!QFileInfo::exists(path))
            throw DataError(QStringLiteral("There is no book at %1.").arg(path));
        Tdm data(path);
        dm = &data;
        // The lock is taken before the tables are opened, so that the plan is made from a book
        // already held for writing. A text back means it could not be had, and says why. A dry run
        // never reaches the writer and asks for no lock.
        if (!dryRun)
            if (const QString held = data.LockBook(); !held.isEmpty())
                throw DataError(held);
        if (const QString failure = data.DataModuleCreate(); !failure.isEmpty())
            throw DataError(failure);
        // Made after the tables are open, because both account names are looked up in them. The
        // debit code comes before the credit code, and both are plain numbers, so the compiler
        // would not notice a swap.
        const ImportPlan plan(data, statement, data.codeNamed(data.tbContas, parser.value(QStringLiteral("debit-account"))),
                              data.codeNamed(data.tbContas, parser.value(QStringLiteral("credit-account"))));
        // Indexed by the number of the kind, so the order must follow that of Statement::Kind.
        const char *const kinds[] = {"OFX", "QIF", "CSV"};
        print(QStringLiteral("%1 (%2): %3 lines").arg(file, QLatin1String(kinds[int(kind)])).arg(statement.lines.size()));
        for (const QString &note : std::as_const(statement.notes))
            print(QStringLiteral("Note: ") + note);
        const ImportPlan::Totals totals = plan.totals();
        ImportWriter::Result written;
        // The writer runs only when the plan has something to add and at least one line was read;
        // otherwise written stays as it was made.
        if (!dryRun && totals.added > 0 && statement.readRight() > 0)
            written = ImportWriter::write(data, plan);
        // The work on the book ends here. What follows prints from the plan and the writer's
        // result, while data stays alive until the end of the block.
        dm = nullptr;

        const QList<ImportPlan::Line> &lines = plan.lines();
        // Prints the lines of one state under a title. The title waits for the first match:
        // exchange returns false once and true from then on, so a state with no lines prints
        // nothing at all. The last parameter is a function that turns a line's index into its
        // text.
        auto section = [&](ImportPlan::State state, const QString &title, auto line) {
            bool any = false;
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].state != state)
                    continue;
                if (!std::exchange(any, true))
                    print(title);
                print(line(i));
            }
        };
        section(ImportPlan::State::New, dryRun ? QStringLiteral("Would add:") : QStringLiteral("Added:"),
                [&](int i) { return listed(plan, i); });
        // Shows the amount as the file has it, since these lines are not stored, followed by the
        // reason for skipping.
        section(ImportPlan::State::AlreadyImported, QStringLiteral("Skipped:"), [&](int i) {
            return QStringLiteral("  %1  %2  %3  %4: %5")
                .arg(lineNumber(lines[i].source), Format::date(lines[i].source.date), lines[i].vendor,
                     lines[i].source.amount.text(), lines[i].reason);
        });
        section(ImportPlan::State::Refused, QStringLiteral("Refused:"),
                [&](int i) { return QStringLiteral("  %1: %2").arg(lineNumber(lines[i].source), lines[i].reason); });
        // A dry run has only the names from the plan. After a real import the vendors come from
        // the writer, with the codes they were given.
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
        // The counts come from the plan in a dry run, and otherwise from what the writer reports
        // it did, which can differ from the plan.
        const int added = dryRun ? totals.added : written.added;
        const int vendors = dryRun ? totals.newVendors : int(written.vendorsMade.size());
        // Lines skipped by the plan and by the writer are added together: 8 already imported and 1
        // passed over while writing print as skipped 9. One vendor is printed as 1 vendor, and
        // none as 0 vendors.
        print(QStringLiteral("%1 %2, skipped %3, refused %4; %5 %6 %7.")
                  .arg(dryRun ? QStringLiteral("Would add") : QStringLiteral("Added"))
                  .arg(added)
                  .arg(totals.already + written.skipped)
                  .arg(totals.refused)
                  .arg(vendors)
                  .arg(vendors == 1 ? QStringLiteral("vendor") : QStringLiteral("vendors"),
                       dryRun ? QStringLiteral("to make") : QStringLiteral("made")));
        if (dryRun)
            print(QStringLiteral("Dry run: nothing was written."));
        // Comes after the listing, so the user sees why each line was refused before the command
        // ends with 2. A statement with a readable line ends with 0 even when nothing was added.
        if (statement.readRight() == 0)
            return fail(QStringLiteral("no line of %1 could be read; nothing was written").arg(file));
        return 0;
    } catch (const DataError &e) {
        // As in report: data is gone once the exception arrives here, and its pointer must not
        // stay behind.
        dm = nullptr;
        return fail(e.message());
    }
}
}

// Returns the exit code of the command, or -1 when there are no arguments. No command returns -1,
// so the caller can tell that none was given.
int runCommandLine(int argc, char *argv[])
{
    if (argc < 2)
        return -1;
    const QString first = QString::fromLocal8Bit(argv[1]);
    // Help, the version and unknown words are answered before an application object exists, so
    // they need nothing from Qt's platform plugins.
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == QLatin1String("--version")) {
        std::printf("Tillbook %s\n", qPrintable(Version::text()));
        return 0;
    }
    if (first != QLatin1String("report") && first != QLatin1String("import"))
        return fail(QStringLiteral("unknown argument '%1'; see tillbook --help").arg(first));
    // no display is needed: the report is painted off the screen
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the command returns, because painting text and images needs it. The variable
    // above has to be set by now, as the platform is chosen in this constructor.
    QGuiApplication app(argc, argv);
    // The list from Qt includes the program's name, which the parser expects first, and the
    // command's word, which both functions declare as a positional argument.
    if (first == QLatin1String("import"))
        return import(QGuiApplication::arguments());
    return report(QGuiApplication::arguments());
}
