// tillbook entries over the small ledger of EntryFixture.h: what it finds against the same search
// worked out in C++, the CSV it writes, the exit codes and the refusals.
#include "Command.h"
#include "EntryFixture.h"

#include <QFile>
#include <QtTest>

namespace {
using State = EntryFilter::State;

// The codes of the table's lines, after its header and before the count.
QList<qint64> codesListed(const QString &output)
{
    // Each value is the line's first field; a line that doesn't start with a number gives 0, so
    // stray output shows up as a mismatch instead of being dropped.
    QList<qint64> codes;
    // Blank lines are skipped so that the first and last lines left are the header and the count.
    // With nothing found just those two remain, mid(1, 0) is empty and so is the result.
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1, lines.size() - 2))
        codes << line.simplified().section(QLatin1Char(' '), 0, 0).toLongLong();
    return codes;
}

// The quoting expected of the program, worked out here on its own: Refund, "late" becomes "Refund,
// ""late""", and text without a comma, quote or line break is left as it is.
QString csvQuoted(const QString &text)
{
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
               ? QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"')
               : text;
}
}

// Qt Test runs init and cleanup around every data row, so each search gets a newly filled book and
// the rows writesTheCsv changes never reach another test.
class TestEntriesCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

private slots:
    void init()
    {
        book = std::make_unique<TestBook>();
        addFixtureEntries(*book);
    }
    // Destroys the old book before the next init; otherwise make_unique would build the new one
    // while the old still existed.
    void cleanup() { book.reset(); }

    // Each row gives the same search twice, as typed options and as the filter they should amount
    // to, with the number of entries it must find.
    void findsWhatTheOptionsSay_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<EntryFilter>("criteria");
        QTest::addColumn<int>("count");
        QTest::newRow("every entry") << QStringList() << EntryFilter() << 7;
        QTest::newRow("from and to, a time of day included")
            << QStringList{"--from", "01/20/2026", "--to", "02/01/2026"} << filter([](EntryFilter &f) {
                   f.from = QDate(2026, 1, 20);
                   f.to = QDate(2026, 2, 1);
               })
            << 3;
        // One name stands for both codes, 22 and 23, and is typed in lower case where writesTheCsv
        // types Grocery.
        QTest::newRow("an account name two accounts share") << QStringList{"--account", "grocery"} << filter([](EntryFilter &f) {
            f.accountCodes = {22, 23};
        }) << 4;
        QTest::newRow("an account by code") << QStringList{"--account", "21"}
                                            << filter([](EntryFilter &f) { f.accountCodes = {21}; }) << 2;
        QTest::newRow("a vendor name two vendors share") << QStringList{"--vendor", "Ace"} << filter([](EntryFilter &f) {
            f.vendorCodes = {11, 12};
        }) << 3;
        QTest::newRow("a vendor by code") << QStringList{"--vendor", "13"} << filter([](EntryFilter &f) { f.vendorCodes = {13}; })
                                          << 2;
        QTest::newRow("a money account") << QStringList{"--money-account", "222"}
                                         << filter([](EntryFilter &f) { f.moneyAccount = kSecondMoneyAccount; }) << 2;
        // The case differs on purpose: the notes of entries 1 and 5 hold "food".
        QTest::newRow("text") << QStringList{"--text", "FOOD"} << filter([](EntryFilter &f) { f.text = "food"; }) << 2;
        QTest::newRow("an amount without its sign")
            << QStringList{"--amount", "40"} << filter([](EntryFilter &f) { f.amountCents = 4000; }) << 2;
        // The upper bound, 4001 cents, is the size of entry 5's -40.01, so it falls on an entry's
        // figure and not between two.
        QTest::newRow("a range") << QStringList{"--min", "12.34", "--max", "40.01"} << filter([](EntryFilter &f) {
            f.leastCents = 1234;
            f.mostCents = 4001;
        }) << 4;
        QTest::newRow("unpaid") << QStringList{"--unpaid"} << filter([](EntryFilter &f) { f.state = State::Unpaid; }) << 4;
        // Options narrow one another: four unpaid entries and three of the Ace vendors come down
        // to one.
        QTest::newRow("unpaid, a vendor and a date")
            << QStringList{"--unpaid", "--vendor", "ace", "--from", "02/01/2026"} << filter([](EntryFilter &f) {
                   f.state = State::Unpaid;
                   f.vendorCodes = {11, 12};
                   f.from = QDate(2026, 2, 1);
               })
            << 1;
        QTest::newRow("nothing found") << QStringList{"--text", "food", "--amount", "800"} << filter([](EntryFilter &f) {
            f.text = "food";
            f.amountCents = 80000;
        }) << 0;
    }
    void findsWhatTheOptionsSay()
    {
        QFETCH(QStringList, options);
        QFETCH(EntryFilter, criteria);
        QFETCH(int, count);
        // The count is checked before the command runs, so a changed fixture or a wrong filter
        // fails here and isn't blamed on the program.
        const QList<qint64> expected = fixtureFound(criteria, 1); // the ledger's order is the codes' here
        QCOMPARE(expected.size(), count);
        const CommandRun run = runTillbook(QStringList{"entries"} + options);
        // Finding nothing is exit code 1 with no error text; 2 is kept for refusals.
        QCOMPARE(run.exitCode, count > 0 ? 0 : 1);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
        QCOMPARE(codesListed(run.output), expected);
        // The cut-off word matches both "entry" and "entries".
        QVERIFY2(run.output.contains(QStringLiteral("%1 entr").arg(count)), qPrintable(run.output));
    }

    // Each value as stored, dates as on screen, amounts signed without groups, quoted where a
    // comma, a quote or a line break would break the row.
    void writesTheCsv()
    {
        // Entry 2's note holds a comma, quotes and a line break at once. Entry 1's 1234.5 must
        // come out as 1234.50, with two decimals and no thousands comma, and --vendor Ace must
        // still find it under its changed vendor text.
        book->sql({QStringLiteral("UPDATE Fluxo SET Flx_Obs = 'Refund, \"late\"' || char(10) || 'twice' WHERE Flx_Codigo = 2"),
                   QStringLiteral("UPDATE Fluxo SET Flx_Valor = 1234.5, Flx_Destinatario = 'Ace, Inc.' WHERE Flx_Codigo = 1")});
        const QString file = book->folder() + QStringLiteral("/found.csv");
        const CommandRun run = runTillbook({"entries", "--account", "Grocery", "--vendor", "Ace", "--csv", file});
        QCOMPARE(run.exitCode, 0);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The first money account's name is read from the book, not assumed, and may itself need
        // quoting.
        const QString main = book->value(QStringLiteral("SELECT Sav_SavingsAccName FROM Savings WHERE Sav_Code = 1"));
        QCOMPARE(QString::fromUtf8(csv.readAll()),
                 QStringLiteral("Code,Due Date,Vendor,Account,Money account,Amount,Paid Date,Invoice,Notes\n"
                                "1,01/05/2026,\"Ace, Inc.\",Grocery,%1,1234.50,01/05/2026,A-1,weekly food\n"
                                "5,03/15/2026,Ace,Grocery,Savings,-40.01,,,food again\n")
                     .arg(csvQuoted(main)));
        // Entry 2 is not a Grocery entry, so the first search leaves it out and its note needs a
        // second file.
        const QString notes = book->folder() + QStringLiteral("/notes.csv");
        QCOMPARE(runTillbook({"entries", "--vendor", "12", "--csv", notes}).exitCode, 0);
        QFile second(notes);
        QVERIFY(second.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(second.readAll());
        // Notes are the last column, so the closing quote and newline end the file; the note's own
        // line break stays raw inside the quotes.
        QVERIFY2(written.endsWith(QStringLiteral(",40.00,,,\"Refund, \"\"late\"\"\ntwice\"\n")), qPrintable(written));
    }

    // Each refusal is matched by a fragment of its message.
    void refusesWhatItCannotSearch_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("said");
        QTest::newRow("an unknown account") << QStringList{"--account", "Travel"} << "--account: no account named 'Travel'";
        QTest::newRow("an unknown vendor code") << QStringList{"--vendor", "99"} << "--vendor: no vendor named '99'";
        // Well formed, but February has no 30th day.
        QTest::newRow("a bad date") << QStringList{"--from", "02/30/2026"} << "'02/30/2026' is not a valid date (--from";
        QTest::newRow("dates the wrong way")
            << QStringList{"--from", "03/01/2026", "--to", "02/01/2026"} << "--from 03/01/2026 is after --to 02/01/2026";
        // A third decimal can't be held in whole cents.
        QTest::newRow("a bad amount") << QStringList{"--amount", "12.345"} << "--amount takes an amount";
        QTest::newRow("an amount and a range") << QStringList{"--amount", "4", "--max", "5"} << "give one or the other";
        QTest::newRow("a range the wrong way") << QStringList{"--min", "5", "--max", "4"} << "--min 5.00 is more than --max 4.00";
        QTest::newRow("an unknown money account")
            << QStringList{"--money-account", "555"} << "there is no money account numbered '555'";
        QTest::newRow("an unknown option") << QStringList{"--paid"} << "paid";
    }
    void refusesWhatItCannotSearch()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, said);
        const CommandRun run = runTillbook(QStringList{"entries"} + options);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(said), qPrintable(run.errors));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEntriesCommand)
#include "test_entries_command.moc"
