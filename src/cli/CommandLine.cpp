/*
 * Decides from the first argument whether the program runs in the terminal or opens its window.
 * One table of commands serves both the lookup of a name and the help text, so a new row reaches
 * both. --help and --version are answered before a Qt application exists; a command gets an
 * offscreen one, and the result of its run function is returned as the exit code.
 */
#include "cli/CommandLine.h"

#include "cli/BalancesCommand.h"
#include "cli/CommandSupport.h"
#include "cli/DueCommand.h"
#include "cli/EntriesCommand.h"
#include "cli/ImportCommand.h"
#include "cli/ReconcileCommand.h"
#include "cli/ReportCommand.h"
#include "core/Version.h"

#include <QGuiApplication>
#include <cstdio>

namespace {
// A new command is a file of its own and a row here.
const Command kCommands[] = {
    {"report", ReportCommand::usage, ReportCommand::help, ReportCommand::run},
    {"import", ImportCommand::usage, ImportCommand::help, ImportCommand::run},
    {"due", DueCommand::usage, DueCommand::help, DueCommand::run},
    {"balances", BalancesCommand::usage, BalancesCommand::help, BalancesCommand::run},
    {"reconcile", ReconcileCommand::usage, ReconcileCommand::help, ReconcileCommand::run},
    {"entries", EntriesCommand::usage, EntriesCommand::help, EntriesCommand::run},
};

// Matches the whole name with its case, so Due or du finds nothing and gives null.
const Command *commandNamed(const QString &name)
{
    for (const Command &command : kCommands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}
}

std::span<const Command> commands()
{
    return kCommands;
}

QByteArray commandLineUsage()
{
    QByteArray text = "Usage: tillbook [--help] [--version]\n";
    // A usage of two lines is split so that each gets the same indent as a usage of one.
    for (const Command &command : kCommands)
        for (const QByteArray &line : QByteArray(command.usage).split('\n'))
            text += "       " + line + '\n';
    text += "\nWithout arguments Tillbook opens its window on your book.\n\n";
    for (const Command &command : kCommands)
        text += QByteArray(command.help) + '\n';
    text += "An amount another program stored in the book that is no amount (text such as 12,50, or a\n"
            "value beyond 99,999,999,999.99) counts as none in every figure; a report's line prints\n"
            "\"unreadable\" or \"out of range\" for it, and report and due name its entry on standard error.\n"
            "\n"
            "The book is tillbook.db in $TILLBOOK_HOME, or in $XDG_DATA_HOME/Tillbook (~/.local/share/Tillbook).\n";
    return text;
}

int runCommandLine(int argc, char *argv[])
{
    if (argc < 2)
        return -1;
    // No application object exists yet, so the raw argument is decoded here from the locale's
    // encoding.
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        std::fputs(commandLineUsage().constData(), stdout);
        return 0;
    }
    if (first == QLatin1String("--version")) {
        std::printf("Tillbook %s\n", qPrintable(Version::text()));
        return 0;
    }
    const Command *command = commandNamed(first);
    if (!command)
        return CommandSupport::fail(QStringLiteral("unknown argument '%1'; see tillbook --help").arg(first));
    // no display is needed: the report is painted off the screen
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // a terminal command prints its own words only, not Qt's notes on the session it runs in
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "tillbook: %s\n", qPrintable(message));
    });
    // Constructed after the platform is set, because Qt reads that variable while the application
    // is being created.
    QGuiApplication app(argc, argv);
    // Qt has taken its own options out of this list; the program name is still first, and the
    // command name follows it.
    return command->run(QGuiApplication::arguments());
}
