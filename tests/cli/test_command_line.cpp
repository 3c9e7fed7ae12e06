// What a person learns of the terminal commands before running one: --help and each command's
// --help show every command of the program's table, and the manual names each of them.
#include "Command.h"
#include "TestBook.h"

#include "cli/CommandLine.h"

#include <QFile>
#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void theHelpShowsEveryCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        for (const Command &command : commands())
            QTest::newRow(command.name) << QStringList{QString::fromLatin1(command.name), QStringLiteral("--help")};
    }
    void theHelpShowsEveryCommand()
    {
        QFETCH(QStringList, arguments);
        const TestBook book(TestBook::NoFile); // a command that ran instead finds no book of the user's
        const CommandRun run = runTillbook(arguments);
        QVERIFY2(run.exitCode == 0 && run.errors.isEmpty(), qPrintable(run.output));
        QVERIFY(!QFile::exists(book.path()));
        QVERIFY2(run.output.startsWith(QLatin1String("Usage: tillbook [--help] [--version]\n")), qPrintable(run.output));
        for (const Command &command : commands()) {
            for (const QString &line : QString::fromUtf8(command.usage).split(QLatin1Char('\n')))
                QVERIFY2(run.output.contains(QStringLiteral("\n       %1\n").arg(line)), qPrintable(line));
            QVERIFY2(run.output.contains(QLatin1String(command.help)), command.name);
        }
    }

    // The manual's synopsis gives each command's usage and its COMMANDS section says what it does.
    void theManualNamesEveryCommand()
    {
        QFile manual(QStringLiteral(TILLBOOK_MAN_PAGE));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manual.readAll());
        const qsizetype description = text.indexOf(QLatin1String("\n.SH DESCRIPTION\n"));
        const qsizetype described = text.indexOf(QLatin1String("\n.SH COMMANDS\n"));
        QVERIFY(description > 0 && described > description);
        for (const Command &command : commands()) {
            const qsizetype synopsis = text.indexOf(QStringLiteral("\n.B tillbook %1").arg(QLatin1String(command.name)));
            QVERIFY2(synopsis > 0 && synopsis < description, command.name);
            QVERIFY2(text.indexOf(QStringLiteral("\n.TP\n.B %1\n").arg(QLatin1String(command.name)), described) > 0,
                     command.name);
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
