#include "app/CommandLine.h"

#include "app/Version.h"
#include "data/Base.h"
#include "data/Book.h"
#include "data/DataError.h"
#include "data/Format.h"
#include "reports/RelFluxo.h"
#include "reports/engine/Painter.h"
#include "widgets/Pictures.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {
const char *const kUsage =
    "Usage: tillbook [--help] [--version]\n"
    "       tillbook report cashflow --from MM/dd/yyyy --to MM/dd/yyyy --pdf FILE\n"
    "\n"
    "Without arguments Tillbook opens its window on your book.\n"
    "\n"
    "report cashflow   writes the cash-flow report of the entries due from --from to --to (both\n"
    "                  included) as a PDF file, without opening a window.\n"
    "\n"
    "The book is tillbook.db in $TILLBOOK_HOME, or in ~/.local/share/Tillbook.\n";

int fail(const QString &why)
{
    std::fprintf(stderr, "tillbook: %s\n", qPrintable(why));
    return 2;
}

QDate dateArgument(const QCommandLineParser &parser, const QString &name)
{
    const QString typed = parser.value(name);
    const QDate day = QDate::fromString(typed, QString::fromLatin1(Format::kScreenDate));
    if (!day.isValid())
        throw DataError(QStringLiteral("'%1' is not a valid date (--%2 takes MM/dd/yyyy)").arg(typed, name));
    return day;
}

int report(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("report"), QString());
    parser.addPositionalArgument(QStringLiteral("name"), QString());
    parser.addOption({QStringLiteral("from"), QString(), QStringLiteral("date")});
    parser.addOption({QStringLiteral("to"), QString(), QStringLiteral("date")});
    parser.addOption({QStringLiteral("pdf"), QString(), QStringLiteral("file")});
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    const QStringList names = parser.positionalArguments();
    if (names.size() != 2 || names[1] != QLatin1String("cashflow"))
        return fail(QStringLiteral("unknown report '%1'; the reports are: cashflow").arg(names.value(1)));
    if (!parser.isSet(QStringLiteral("pdf")))
        return fail(QStringLiteral("say where the report goes: --pdf FILE"));
    try {
        const QDate from = dateArgument(parser, QStringLiteral("from"));
        const QDate to = dateArgument(parser, QStringLiteral("to"));
        const QString path = Book::path();
        Tdm data(path);
        dm = &data;
        if (!QFileInfo::exists(path))
            throw DataError(QStringLiteral("There is no book at %1.").arg(path));
        if (const QString failure = data.DataModuleCreate(); !data.tbFluxo.Active())
            throw DataError(failure);
        Query query(data.BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fluxo"));
        RelFluxo::select(query, from, to);
        Report::Layout layout = RelFluxo::layout(Format::date(from), Format::date(to),
                                                 Pictures::picture(Pictures::Logo, 120).toImage());
        const QString file = parser.value(QStringLiteral("pdf"));
        if (!Report::writePdf(layout.run(query, QDateTime::currentDateTime()), file))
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
