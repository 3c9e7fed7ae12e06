/*
 * Exercises what is done to several ledger entries at once: making copies, changing the rest of a
 * series and marking entries paid. Most tests start from one rent entry due on the last day of
 * January, let RecurringCopies write its copies, and then read the tables directly to see what was
 * stored. Entry codes follow from the order in which copies are made, so the expected rows depend
 * on that order.
 */
#include "core/BookData.h"
#include "core/DataError.h"
#include "core/MarkPaid.h"
#include "core/RecurringCopies.h"
#include "core/Series.h"
#include "TestBook.h"

// The copies of an entry make a series that can be counted to an end date and changed from an
// entry on; Mark Paid pays several entries at once.
class TestSeries : public QObject {
    Q_OBJECT
    using Step = RecurringCopies::Step;

    // The rent on the payable account Mortgage: entry 1 due 01/31/2027, -800.00.
    void rent(TestBook &book)
    {
        // Adds vendors and the entry but no accounts, so the account Mortgage must already be in
        // the book for the subquery to find its code. The due date on the 31st makes monthly
        // copies meet shorter months.
        book.sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Rent Co'), (2, 'Ace')"),
                  QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_PR, Flx_Valor, Flx_Debito, "
                                 "Flx_Destinatario, Flx_DestinatarioCodigo, Flx_AccName, Flx_AccCodigo) VALUES "
                                 "(1, '2027-01-31', '01', 'D', 'P', -800.0, 800.0, 'Rent Co', 1, 'Mortgage', "
                                 "(SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Mortgage'))"),
                  QStringLiteral("UPDATE Informativo SET Inf_Fluxo = 1")});
    }
    // Moves the ledger to the entry and reads it from there, so each call changes the ledger's
    // current row. A code not found ends the whole run, as later checks would make no sense.
    LedgerEntry entry(BookData &data, qint64 code)
    {
        data.ledger.refresh(); // the copies made since
        if (!data.ledger.locate(LedgerColumn::code, code))
            qFatal("no entry %lld", code);
        return LedgerEntry::current(data);
    }
    // Reads through bookData and not through a parameter, so the book must be open first, and the
    // name must be one that Contas holds.
    AccountChoice account(TestBook &book, const QString &name)
    {
        const QString code = book.value(QStringLiteral("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = '%1'").arg(name));
        return *AccountChoice::read(bookData->accounts, code.toLongLong());
    }
    // The rent and three monthly copies of it (codes 2 to 4, 02/28 to 04/30/2027).
    BookData &rentSeries(TestBook &book)
    {
        rent(book);
        BookData &data = book.open();
        RecurringCopies(entry(data, 1), QStringLiteral("3"), QString(), Step::Months).make(data.connection, 1);
        return data;
    }

private slots:
    // An end date gives the copies up to and including it; with Times as well, the fewer.
    void anEndDateCountsTheCopies_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("last");
        const auto months = int(Step::Months);
        QTest::newRow("month ends, on the last") << months << ""
                                                 << "" << QDate(2027, 4, 30) << 3 << QDate(2027, 4, 30);
        // The second copy falls on 03/31, not 03/28: each date is counted from the entry's own
        // 01/31 and not from the copy before, which February had shortened to 02/28.
        QTest::newRow("month ends, a day short") << months << ""
                                                 << "" << QDate(2027, 4, 29) << 2 << QDate(2027, 3, 31);
        // From 02/28/2027 to 02/29/2028 is 13 copies, and the last one takes the leap day.
        QTest::newRow("February of a leap year") << months << ""
                                                 << "" << QDate(2028, 2, 29) << 13 << QDate(2028, 2, 29);
        // The end date alone would allow 35 copies, so the 5 decides. In the next row it is the
        // other way round: 400 are asked for, but the second copy, 03/31, is past the end.
        QTest::newRow("times fewer") << months << "5"
                                     << "" << QDate(2030, 1, 1) << 5 << QDate(2027, 6, 30);
        QTest::newRow("end date fewer") << months << "400"
                                        << "" << QDate(2027, 3, 1) << 1 << QDate(2027, 2, 28);
        QTest::newRow("weeks") << int(Step::Weeks) << ""
                               << "" << QDate(2027, 2, 28) << 4 << QDate(2027, 2, 28);
        // The copies fall on 02/10 and 02/20; the next would be 03/02, a day past the end.
        QTest::newRow("days") << int(Step::Days) << ""
                              << "10" << QDate(2027, 3, 1) << 2 << QDate(2027, 2, 20);
        // With negative days the copies run back and the end date is the earliest day allowed:
        // 01/24 and 01/17 fit, 01/10 does not.
        QTest::newRow("days back") << int(Step::Days) << ""
                                   << "-7" << QDate(2027, 1, 16) << 2 << QDate(2027, 1, 17);
    }
    void anEndDateCountsTheCopies()
    {
        QFETCH(int, step);
        QFETCH(QString, times);
        QFETCH(QString, days);
        QFETCH(QDate, until);
        TestBook book;
        rent(book);
        BookData &data = book.open();
        const RecurringCopies copies(entry(data, 1), times, days, Step(step), until);
        // QTEST fetches the expected column by its name, which is why count and last are not
        // fetched above.
        QTEST(copies.count(), "count");
        QTEST(copies.last(), "last");
        copies.make(data.connection, 1);
        // The entry itself is among the rows, hence the - 1. It is the earliest date when copies
        // run forward and the latest when they run back, so both ends are worked out with max and
        // min: "days back" gives 2|2027-01-31|2027-01-17.
        QCOMPARE(book.value(QStringLiteral("SELECT count(*) - 1, max(Flx_Data), min(Flx_Data) FROM Fluxo")),
                 QStringLiteral("%1|%2|%3")
                     .arg(copies.count())
                     .arg(std::max(copies.last(), QDate(2027, 1, 31)).toString(Qt::ISODate),
                          std::min(copies.last(), QDate(2027, 1, 31)).toString(Qt::ISODate)));
    }

    void anEndDateNoCopyReachesIsRefused_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("until");
        QTest::newRow("before the entry") << int(Step::Months) << "" << QDate(2026, 12, 31);
        // One day before the first copy, which falls on 02/28.
        QTest::newRow("before the first copy") << int(Step::Months) << "" << QDate(2027, 2, 27);
        // A step of 0 days never gets nearer to the end date, so counting up to it would not
        // finish.
        QTest::newRow("every 0 days") << int(Step::Days) << "0" << QDate(2027, 6, 1);
        QTest::newRow("days the other way") << int(Step::Days) << "-1" << QDate(2027, 6, 1);
    }
    void anEndDateNoCopyReachesIsRefused()
    {
        QFETCH(int, step);
        QFETCH(QString, days);
        QFETCH(QDate, until);
        TestBook book;
        rent(book);
        BookData &data = book.open();
        // The constructor itself must throw, so nothing has been written by the time the end date
        // is refused.
        QVERIFY_THROWS_EXCEPTION(DataError, RecurringCopies(entry(data, 1), QString(), days, Step(step), until));
    }

    // The source and its copies are one series, with how it repeats in the book's own columns;
    // copies of a member join its series.
    void theCopiesAreOneSeries()
    {
        TestBook book;
        BookData &data = rentSeries(book);
        // The LEFT JOIN keeps an entry that is in no series in the result, so a missing membership
        // shows as a difference in its row.
        QCOMPARE(book.rows(QStringLiteral("SELECT f.Flx_Codigo, Ser_Code, Flx_Recurrance, Flx_Intervalo, Flx_NrVezes FROM "
                                          "Fluxo f LEFT JOIN tillbook_series USING (Flx_Codigo) ORDER BY 1")),
                 (QStringList{"1|1|Months|1|3", "2|1|Months|1|3", "3|1|Months|1|3", "4|1|Months|1|3"}));
        // Copying entry 4 writes the new step into entry 4 and its copies 5 and 6, and copying 6
        // then does the same to 6 and 7. The series code stays 1 throughout, while entry 5 keeps
        // the weekly step.
        RecurringCopies(entry(data, 4), QStringLiteral("2"), QString(), Step::Weeks).make(data.connection, 4);
        RecurringCopies(entry(data, 6), QStringLiteral("1"), QStringLiteral("3"), Step::Days).make(data.connection, 6);
        QCOMPARE(book.rows(QStringLiteral("SELECT f.Flx_Codigo, Ser_Code, Flx_Recurrance, Flx_Intervalo, Flx_NrVezes FROM "
                                          "Fluxo f JOIN tillbook_series USING (Flx_Codigo) WHERE Flx_Codigo > 3 ORDER BY 1")),
                 (QStringList{"4|1|Weeks|7|2", "5|1|Weeks|7|2", "6|1|Days|3|1", "7|1|Days|3|1"}));
    }

    // The rest of a series: those due after an entry, in ledger order, with or without it.
    void theRestOfASeries()
    {
        TestBook book;
        BookData &data = rentSeries(book);
        // Entry 4 is paid to give the count of paid ones something to find. Entry 9 is due between
        // entries 3 and 4 but belongs to no series, so a search by date alone would wrongly bring
        // it in.
        book.sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2027-04-01' WHERE Flx_Codigo = 4"),
                  QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data) VALUES (9, '2027-04-01')")});
        Series::Members later = Series::after(data.connection, 2, false);
        QCOMPARE(later.codes, (QList<qint64>{3, 4}));
        QCOMPARE(later.first, QDate(2027, 3, 31));
        QCOMPARE(later.last, QDate(2027, 4, 30));
        // Paid entries are counted but stay in the list; it is the change itself that passes over
        // them.
        QCOMPARE(later.paid, 1);
        QCOMPARE(Series::after(data.connection, 2, true).codes, (QList<qint64>{2, 3, 4}));
        QVERIFY(Series::after(data.connection, 4, false).codes.isEmpty());
        QVERIFY(Series::after(data.connection, 9, true).codes.isEmpty()); // in no series
    }

    // A change of the rest writes the sign the new account's kind gives, and leaves paid entries
    // as they were.
    void aChangeOfTheRestFollowsTheSignRule_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("stored"); // Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC
        // The same amount of 950.00 is given both times. The payable account stores Flx_Valor as
        // negative with D, the receivable one as positive with C and moves the amount from the
        // debit to the credit column.
        QTest::newRow("payable") << "Grocery"
                                 << "-950|-950|<null>|D";
        QTest::newRow("to receivable") << "Salary"
                                       << "950|<null>|950|C";
    }
    void aChangeOfTheRestFollowsTheSignRule()
    {
        QFETCH(QString, account);
        TestBook book;
        BookData &data = rentSeries(book);
        book.sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2027-03-01', Flx_Status = 1 WHERE Flx_Codigo = 3")});
        // Entry 1 is not in the list to change and entry 3 is paid, so both must keep every
        // column.
        const QStringList paid = book.rows(QStringLiteral("SELECT * FROM Fluxo WHERE Flx_Codigo IN (1, 3)"));
        // this-> is needed because the fetched variable account hides the method of that name.
        const Series::Changed done = Series::change(
            data.connection, {2, 3, 4}, {Money::fromCents(95000), this->account(book, account), {2, QStringLiteral("Ace")}});
        QCOMPARE(done.changed, 2);
        QCOMPARE(done.left, 1);
        QCOMPARE(book.rows(QStringLiteral("SELECT * FROM Fluxo WHERE Flx_Codigo IN (1, 3)")), paid);
        QFETCH(QString, stored);
        const QString changed = QStringLiteral("%1|Ace|2|%2").arg(stored, account);
        QCOMPARE(book.rows(QStringLiteral("SELECT Flx_Valor, Flx_Debito, Flx_Credito, Flx_DC, Flx_Destinatario, "
                                          "Flx_DestinatarioCodigo, Flx_AccName FROM Fluxo WHERE Flx_Codigo IN (2, 4)")),
                 (QStringList{changed, changed}));
    }

    // Mark Paid gives the due entries the date and the status paid; paid ones keep theirs. A paid
    // date of blanks alone (a tab, a no-break space) is none, as the lists of what is due read it.
    void markPaidPaysTheDueOnes()
    {
        TestBook book;
        BookData &data = rentSeries(book);
        // Entry 2 has a real paid date, and its status 3 must survive. Entry 3 has status 1 but an
        // empty date and still counts as due, so the date decides and not the status.
        book.sql({QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '2027-02-01', Flx_Status = 3 WHERE Flx_Codigo = 2"),
                  QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = '', Flx_Status = 1 WHERE Flx_Codigo = 3"),
                  QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = char(9, 160) WHERE Flx_Codigo = 4")});
        // Code 99 has no entry and appears in neither count: 2 paid and 1 already paid out of four
        // codes.
        const MarkPaid::Marked marked = MarkPaid::mark(data.connection, {2, 3, 4, 99}, QDate(2027, 1, 15));
        QCOMPARE(marked.paid, 2);
        QCOMPARE(marked.alreadyPaid, 1);
        QCOMPARE(book.rows(QStringLiteral("SELECT Flx_Codigo, Flx_DataPagto, Flx_Status FROM Fluxo ORDER BY 1")),
                 (QStringList{"1|<null>|<null>", "2|2027-02-01|3", "3|2027-01-15|1", "4|2027-01-15|1"}));
    }
    void markPaidRefusesWithoutChanging()
    {
        TestBook book;
        BookData &data = rentSeries(book);
        const QStringList before = book.rows(QStringLiteral("SELECT * FROM Fluxo"));
        // A default QDate is invalid, and marking with it is refused even though entry 1 is due.
        QVERIFY_THROWS_EXCEPTION(DataError, MarkPaid::mark(data.connection, {1, 2}, QDate()));
        // An unknown code beside known ones is passed over, but a list in which no code has an
        // entry is refused.
        QVERIFY_THROWS_EXCEPTION(DataError, MarkPaid::mark(data.connection, {98, 99}, QDate(2027, 1, 15)));
        QCOMPARE(book.rows(QStringLiteral("SELECT * FROM Fluxo")), before);
    }
};

QTEST_MAIN(TestSeries)
#include "test_series.moc"
