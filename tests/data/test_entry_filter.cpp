// The criteria of a search, as SQL over the book, held against the same search worked out in C++
// over a small ledger.
#include "EntryFixture.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

namespace {
using State = EntryFilter::State;

// Runs the criteria as a WHERE clause and returns the codes in ascending order. The order matters,
// because the result is compared as a list with the one from fixtureFound. The money accounts come
// from the same book, as the clause is built against them.
QList<qint64> foundInBook(Connection &db, const EntryFilter &f)
{
    const EntryFilter::Sql sql = f.sql(MoneyAccounts::all(db.handle()));
    SqliteStatement q(db.handle(), QStringLiteral("SELECT Flx_Codigo FROM Fluxo WHERE %1 ORDER BY Flx_Codigo").arg(sql.text));
    // The map holds parameter names without their colon, so filterText has to be looked up as
    // :filterText to get its index.
    for (auto it = sql.parameters.cbegin(); it != sql.parameters.cend(); ++it)
        q.bind(q.parameterIndex(QLatin1Char(':') + it.key()), it.value());
    QList<qint64> codes;
    while (q.step())
        codes << sqlite3_column_int64(q.get(), 0);
    return codes;
}
}

// Each data row is answered twice, by fixtureFound in C++ and by foundInBook in SQL, and both
// answers must agree with each other and with the count written in the row.
class TestEntryFilter : public QObject {
    Q_OBJECT

private slots:
    void findsWhatTheCriteriaSay_data()
    {
        QTest::addColumn<EntryFilter>("criteria");
        QTest::addColumn<int>("count"); // what the fixture gives, so that a row never compares nothing with nothing
        QTest::newRow("nothing asked") << EntryFilter() << 7;
        // This row and the next find 5 and 4 of the 7 entries. That makes 9, so at least two
        // entries lie on 2026-02-01 itself and both bounds include their day.
        QTest::newRow("from a day, its entry with a time included")
            << filter([](EntryFilter &f) { f.from = QDate(2026, 2, 1); }) << 5;
        QTest::newRow("up to a day, its entry with a time included")
            << filter([](EntryFilter &f) { f.to = QDate(2026, 2, 1); }) << 4;
        QTest::newRow("one day") << filter([](EntryFilter &f) { f.from = f.to = QDate(2026, 3, 15); }) << 1;
        QTest::newRow("40 finds money out and in of 40.00") << filter([](EntryFilter &f) { f.amountCents = 4000; }) << 2;
        QTest::newRow("from 40.00 to 800.00") << filter([](EntryFilter &f) {
            f.leastCents = 4000;
            f.mostCents = 80000;
        }) << 4;
        QTest::newRow("at least 1,500.00") << filter([](EntryFilter &f) { f.leastCents = 150000; }) << 1;
        // Code 11 finds 2 entries, while the name search for "aCE" below finds 3: a code tells
        // apart vendors that a name cannot.
        QTest::newRow("one vendor of two named alike") << filter([](EntryFilter &f) { f.vendorCodes = {11}; }) << 2;
        QTest::newRow("vendors by code") << filter([](EntryFilter &f) { f.vendorCodes = {12, 14}; }) << 2;
        QTest::newRow("vendor name in another case") << filter([](EntryFilter &f) { f.vendorName = "aCE"; }) << 3;
        // In a LIKE pattern % and _ are wildcards, so typed ones must be escaped to count as plain
        // characters. The row with "_of" checks the other one.
        QTest::newRow("a % in a vendor name is a letter") << filter([](EntryFilter &f) { f.vendorName = "100%"; }) << 2;
        QTest::newRow("accounts by code") << filter([](EntryFilter &f) { f.accountCodes = {21, 23}; }) << 3;
        QTest::newRow("account name contained") << filter([](EntryFilter &f) { f.accountName = "groc"; }) << 4;
        // Entries whose account number is unknown count for the first account, so the two accounts
        // share out the whole fixture: 5 and 2 make 7.
        QTest::newRow("the first money account, unknown numbers in it")
            << filter([](EntryFilter &f) { f.moneyAccount = 1; }) << 5;
        QTest::newRow("the second money account") << filter([](EntryFilter &f) { f.moneyAccount = kSecondMoneyAccount; }) << 2;
        QTest::newRow("a word of the notes, any case") << filter([](EntryFilter &f) { f.text = "SALARY"; }) << 1;
        QTest::newRow("notes or invoice") << filter([](EntryFilter &f) { f.text = "inv-"; }) << 2;
        QTest::newRow("a _ in the text is a letter") << filter([](EntryFilter &f) { f.text = "_of"; }) << 1;
        // Unpaid and paid split the fixture without a gap, 4 and 3 of 7. A paid date of blanks
        // falls on the unpaid side.
        QTest::newRow("unpaid, blanks being no paid date") << filter([](EntryFilter &f) { f.state = State::Unpaid; }) << 4;
        QTest::newRow("paid") << filter([](EntryFilter &f) { f.state = State::Paid; }) << 3;
        QTest::newRow("reconciled needs a paid date") << filter([](EntryFilter &f) { f.state = State::Reconciled; }) << 1;
        // Criteria narrow each other: "ace" alone finds 3 and unpaid alone 4, but together with
        // the dates 2 remain.
        QTest::newRow("dates, vendor name and unpaid") << filter([](EntryFilter &f) {
            f.from = QDate(2026, 1, 1);
            f.to = QDate(2026, 3, 31);
            f.vendorName = "ace";
            f.state = State::Unpaid;
        }) << 2;
        QTest::newRow("amount, money account and paid") << filter([](EntryFilter &f) {
            f.leastCents = 1000;
            f.moneyAccount = kSecondMoneyAccount;
            f.state = State::Paid;
        }) << 1;
        QTest::newRow("text, account and amount, nothing found") << filter([](EntryFilter &f) {
            f.text = "food";
            f.accountCodes = {22};
            f.amountCents = 4002;
        }) << 0;
    }
    void findsWhatTheCriteriaSay()
    {
        QFETCH(EntryFilter, criteria);
        QFETCH(int, count);
        TestBook book;
        addFixtureEntries(book);
        BookData &data = book.open();
        const qint64 first = MoneyAccounts::all(data.connection.handle()).first().code;
        // The rows above write the first money account as the plain number 1, which holds only
        // while the book gives it that code.
        QCOMPARE(first, 1);
        const QList<qint64> expected = fixtureFound(criteria, first);
        QCOMPARE(expected.size(), count);
        QCOMPARE(foundInBook(data.connection, criteria), expected);
    }

    // What is typed is bound, never written into the statement: a quote is a letter too.
    void typedTextStaysOutOfTheStatement()
    {
        EntryFilter f;
        // Pasted into the statement, this text would close the quoted string and the parenthesis
        // and add a condition true for every row. Bound, it is only a text that no entry contains,
        // so the search at the end finds nothing.
        f.text = QStringLiteral("x') OR 1=1 --");
        f.vendorName = QStringLiteral("O'Brien");
        f.from = QDate(2026, 1, 1);
        const EntryFilter::Sql sql = f.sql({MoneyAccount{}});
        QVERIFY(!sql.text.contains(QStringLiteral("1=1")));
        QVERIFY(!sql.text.contains(QStringLiteral("Brien")));
        // The percent signs at both ends are added by the filter to match the text anywhere in a
        // field.
        QCOMPARE(sql.parameters.value(QStringLiteral("filterText")), QStringLiteral("%x') OR 1=1 --%"));
        TestBook book;
        addFixtureEntries(book);
        BookData &data = book.open();
        QCOMPARE(foundInBook(data.connection, f), QList<qint64>());
    }
};

QTEST_GUILESS_MAIN(TestEntryFilter)
#include "test_entry_filter.moc"
