#include "app/CommandLine.h"

#include "app/Version.h"
#include "data/Base.h"
#include "data/Book.h"
#include "data/DataError.h"
#include "data/Format.h"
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

namespace {
const char *const kUsage =
    "Usage: tillbook [--help] [--version]\n"
    "       tillbook report cashflow --from MM/dd/yyyy --to MM/dd/yyyy (--pdf FILE | --csv FILE)\n"
    "       tillbook report account --from MM/dd/yyyy --to MM/dd/yyyy --account NAME (--pdf FILE | --csv FILE)\n"
    "       tillbook report vendor --from MM/dd/yyyy --to MM/dd/yyyy --vendor NAME (--pdf FILE | --csv FILE)\n"
    "       tillbook report (accounts | vendors) (--pdf FILE | --csv FILE)\n"
    "\n"
    "Without arguments Tillbook opens its window on your book.\n"
    "\n"
    "report writes a report to a PDF or CSV file without opening a window (no display needed):\n"
    "  cashflow   the entries due from --from to --to (both included), with their balances\n"
    "  account    the entries of the account --account NAME from --from to --to\n"
    "  vendor     the entries of the vendor --vendor NAME from --from to --to\n"
    "  accounts   the chart of accounts\n"
    "  vendors    the vendors\n"
    "It exits with 2, saying why, on a bad argument or a file that cannot be written.\n"
    "\n"
    "The book is tillbook.db in $TILLBOOK_HOME, or in $XDG_DATA_HOME/Tillbook (~/.local/share/Tillbook).\n";

int fail(const QString &why)
{
    std::fprintf(stderr, "tillbook: %s\n", qPrintable(why));
    return 2;
}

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
qint64 codeOf(Table &table, const QString &nameField, const QString &codeField, const QString &name, const char *what)
{
    if (!table.Locate(nameField, name))
        throw DataError(QStringLiteral("there is no %1 named '%2'").arg(QString::fromLatin1(what), name));
    return table.FieldByName(codeField)->AsLargeInt();
}

QList<Report::Page> pagesOf(const QString &report, const QCommandLineParser &parser, Tdm &data, Query &query)
{
    const QImage logo = Pictures::reportLogo();
    const QDateTime now = QDateTime::currentDateTime();
    if (report == QLatin1String("accounts"))
        return RelacionaContas::layout(logo).run(data.tbContas, now);
    if (report == QLatin1String("vendors"))
        return RelacionaVendors::layout(logo).run(data.tbFornecedores, now);
    const QDate from = dateArgument(parser, QStringLiteral("from"));
    const QDate to = dateArgument(parser, QStringLiteral("to"));
    if (report == QLatin1String("cashflow")) {
        RelFluxo::select(query, from, to);
        return RelFluxo::layout(Format::date(from), Format::date(to), logo).run(query, now);
    }
    const bool account = report == QLatin1String("account");
    const QString option = account ? QStringLiteral("account") : QStringLiteral("vendor");
    if (!parser.isSet(option))
        throw DataError(QStringLiteral("this report needs --%1 NAME").arg(option));
    const QString name = parser.value(option);
    const qint64 code = account ? codeOf(data.tbContas, QStringLiteral("Acc_Name"), QStringLiteral("Acc_Codigo"), name, "account")
                                : codeOf(data.tbFornecedores, QStringLiteral("For_Razao"), QStringLiteral("For_Codigo"), name, "vendor");
    const auto kind = account ? RelTransaction::Kind::Account : RelTransaction::Kind::Vendor;
    RelTransaction::select(query, kind, code, from, to);
    return RelTransaction::layout(kind, Format::date(from), Format::date(to), name, logo).run(query, now);
}

int report(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("report"), QString());
    for (const char *option : {"from", "to", "account", "vendor", "pdf", "csv"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const QStringList names = parser.positionalArguments();
    // what each report takes beside its file
    const QMap<QString, QStringList> reports{{QStringLiteral("cashflow"), {"from", "to"}},
                                             {QStringLiteral("account"), {"from", "to", "account"}},
                                             {QStringLiteral("vendor"), {"from", "to", "vendor"}},
                                             {QStringLiteral("accounts"), {}},
                                             {QStringLiteral("vendors"), {}}};
    if (names.size() < 2 || !reports.contains(names[1]))
        return fail(QStringLiteral("unknown report '%1'; the reports are: %2")
                        .arg(names.value(1), QStringList(reports.keys()).join(QStringLiteral(", "))));
    if (names.size() > 2)
        return fail(QStringLiteral("unexpected argument '%1'").arg(names[2]));
    for (const QString &option : parser.optionNames())
        if (option != QLatin1String("pdf") && option != QLatin1String("csv") && !reports[names[1]].contains(option))
            return fail(QStringLiteral("the report %1 takes no --%2").arg(names[1], option));
    const bool pdf = parser.isSet(QStringLiteral("pdf"));
    if (pdf == parser.isSet(QStringLiteral("csv")))
        return fail(QStringLiteral("say where the report goes: --pdf FILE or --csv FILE"));
    const QString file = parser.value(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    try {
        const QString path = Book::path();
        Book::checkAbsolute(path);
        if (!QFileInfo::exists(path))
            throw DataError(QStringLiteral("There is no book at %1.").arg(path));
        // a report written there (or through a link to it) would take the book's place
        if (QFileInfo(file).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
            throw DataError(QStringLiteral("%1 is the book itself: the report would be written over it. "
                                           "Please name another file.").arg(file));
        Tdm data(path);
        dm = &data;
        if (const QString failure = data.DataModuleCreate(); !failure.isEmpty())
            throw DataError(failure);
        Query query(data.BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fluxo"));
        const QList<Report::Page> pages = pagesOf(names[1], parser, data, query);
        if (!(pdf ? Report::writePdf(pages, file) : Report::writeCsv(pages, file)))
            throw DataError(QStringLiteral("The report cannot be written to %1.").arg(file));
        dm = nullptr;
        std::printf("%s\n", qPrintable(file));
        return 0;
    } catch (const DataError &e) {
        dm = nullptr;
        return fail(e.message());
    }
}
}

int runCommandLine(int argc, char *argv[])
{
    if (argc < 2)
        return -1;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == QLatin1String("--version")) {
        std::printf("Tillbook %s\n", qPrintable(Version::text()));
        return 0;
    }
    if (first != QLatin1String("report"))
        return fail(QStringLiteral("unknown argument '%1'; see tillbook --help").arg(first));
    // no display is needed: the report is painted off the screen
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return report(QGuiApplication::arguments());
}
