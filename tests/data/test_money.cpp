// Money in whole cents: what is taken as typed or as a bank writes it, how it reads back from the
// book, and how it is shown.
#include "core/DataError.h"
#include "core/Money.h"
#include "core/Sqlite.h"

#include <QRandomGenerator>
#include <QTest>
#include <sqlite3.h>
#include <limits>
#include <memory>

namespace {
// An in-memory book of one amount column, declared as another program may have declared it:
// without a type (each value keeps the kind it is written with), as the book's REAL, or as text.
const QStringList kDeclared{QString(), QStringLiteral("DOUBLE"), QStringLiteral("VARCHAR(20)")};

// A connection with one table and two prepared statements that are reused for value after value.
// It owns all three, and with its own destructor and unique_ptr members it can be neither copied
// nor moved.
struct StoredColumn {
    sqlite3 *db = nullptr;
    std::unique_ptr<SqliteStatement> select, insert;
    explicit StoredColumn(const QString &declared)
    {
        // Each :memory: connection is a database of its own, so several columns can exist at once,
        // each with its table t.
        sqlite3_open(":memory:", &db);
        // The declared type decides what SQLite does to a value on insert. DOUBLE turns text that
        // looks like a number into a REAL, VARCHAR turns numbers into text, and no type leaves the
        // value as it came.
        sqlite3_exec(db, qPrintable(QStringLiteral("CREATE TABLE t (v %1)").arg(declared)), nullptr, nullptr, nullptr);
        // The three SQL readings and the raw value come from one row in one step, so they cannot
        // speak of different values. A NULL from the quick filter counts as not kept.
        select = std::make_unique<SqliteStatement>(db, QStringLiteral("SELECT %1, coalesce(%2, 0), %3, v FROM t")
                                                           .arg(Money::sqlCents(QStringLiteral("v")),
                                                                Money::sqlMaybeUnreadable(QStringLiteral("v")),
                                                                Money::sqlUnreadable(QStringLiteral("v"))));
        insert = std::make_unique<SqliteStatement>(db, QStringLiteral("INSERT INTO t VALUES (?1)"));
    }
    // Both statements must be finalized before the close: sqlite3_close refuses with SQLITE_BUSY
    // while a prepared statement is left, and the connection would stay open.
    ~StoredColumn()
    {
        select.reset();
        insert.reset();
        sqlite3_close(db);
    }

    // What SQL counts of the stored value, whether SQL keeps it among the values that may be no
    // amount, and the value as the program reads it back.
    struct Read {
        qint64 sqlCents;
        bool maybeUnreadable, unreadable;
        QVariant stored;
    };
    // Expects a row in the table. The reset starts the query afresh, since the statement still
    // stands on the row of the previous call.
    Read read()
    {
        select->reset();
        select->step();
        return {sqlite3_column_int64(select->get(), 0), sqlite3_column_int(select->get(), 1) != 0,
                sqlite3_column_int(select->get(), 2) != 0, SqliteValues::column(select->get(), 3)};
    }
    // Stores the value as the table's only row and reads it back, after the column's type has had
    // its effect on it.
    Read holding(const QVariant &value)
    {
        sqlite3_exec(db, "DELETE FROM t", nullptr, nullptr, nullptr);
        // SQLite refuses to bind to a statement that has been stepped and not reset, so this must
        // come before the bind.
        insert->reset();
        insert->bind(1, value);
        insert->step();
        return read();
    }
};

// The program and SQL read one stored value alike: the same cents, the same verdict that it is no
// amount, and SQL's quick filter keeps every value the program cannot count.
void compareReadings(const StoredColumn::Read &read)
{
    const StoredAmount program = Money::readStored(read.stored);
    QCOMPARE(read.sqlCents, program.money.cents());
    QVERIFY2(read.unreadable == program.isUnreadable(), qPrintable(read.stored.toString()));
    // Checked in one direction only: the quick filter may keep a readable value, as the exact test
    // sorts it out, but an unreadable one it drops would be missed.
    if (program.isUnreadable())
        QVERIFY2(read.maybeUnreadable, qPrintable(read.stored.toString()));
}
}

// Parsing is checked against the two ways of treating extra decimals, reading against SQL on fixed
// and random values, and display by its exact text. Amounts are compared as whole cents, so no
// tolerance is involved.
class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("round"); // as a bank's file holds it, else as a person types it
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<QString>("error"); // empty: taken
        QTest::newRow("grouped") << "1,234.56" << false << qint64(123456) << false << "";
        QTest::newRow("plain, signed") << "-1234.5" << false << qint64(-123450) << false << "";
        QTest::newRow("no whole part") << ".5" << false << qint64(50) << false << "";
        QTest::newRow("trailing zeros") << "12.500" << false << qint64(1250) << false << "";
        // The limit is 9,999,999,999,999 cents and is itself accepted. The next row is one cent
        // more and is refused.
        QTest::newRow("the largest") << "99,999,999,999.99" << false << qint64(9'999'999'999'999) << false << "";
        QTest::newRow("beyond the largest") << "100000000000.00" << false << qint64(0) << false
                                            << "'100000000000.00' is too large an amount: the largest is 99,999,999,999.99";
        QTest::newRow("a part of a cent, typed")
            << "0.005" << false << qint64(0) << false << "'0.005' has more than two decimals: amounts are kept in whole cents";
        // Halves round away from zero: 0.005 becomes 1 cent, and -0.005 in the next row becomes
        // -1.
        QTest::newRow("a half cent, imported") << "0.005" << true << qint64(1) << true << "";
        QTest::newRow("a half cent out, imported") << "-0.005" << true << qint64(-1) << true << "";
        // Rounding happens once, from all the digits. Going by way of 12.345 would end at 1235
        // instead of 1234.
        QTest::newRow("under a half cent, imported") << "12.3449" << true << qint64(1234) << true << "";
        // The limit applies to the rounded amount: this text is below 100,000,000,000.00 but
        // rounds up to it. A refused amount does not report itself as rounded.
        QTest::newRow("rounded over the largest") << "99999999999.995" << true << qint64(0) << false
                                                  << "'99999999999.995' is too large an amount: the largest is 99,999,999,999.99";
        // In cents this is about 9e16, beyond 2^53, where a double no longer holds every whole
        // number and the 7 cents could be lost.
        QTest::newRow("900 trillion and 7 cents")
            << "900,000,000,000,000.07" << true << qint64(0) << false
            << "'900,000,000,000,000.07' is too large an amount: the largest is 99,999,999,999.99";
        // With the comma taken for grouping this would be 500.00, though it may well be a half
        // written with a decimal comma, so it is refused.
        QTest::newRow("a first group of 0") << "0,500" << false << qint64(0) << false
                                            << "'0,500' is not a valid floating point value";
        QTest::newRow("groups of two") << "12,34" << false << qint64(0) << false << "'12,34' is not a valid floating point value";
        QTest::newRow("an exponent") << "1e3" << false << qint64(0) << false << "'1e3' is not a valid floating point value";
        QTest::newRow("nothing") << "-" << false << qint64(0) << false << "'-' is not a valid floating point value";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, round);
        QFETCH(qint64, cents);
        QFETCH(bool, rounded);
        QFETCH(QString, error);
        const ParsedMoney parsed = Money::parse(text, round ? Money::Decimals::RoundMore : Money::Decimals::RefuseMore);
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.money.has_value(), error.isEmpty());
        // A refused text has no money, and the default Money stands in for it; that is why rows
        // with an error expect 0 cents.
        QCOMPARE(parsed.money.value_or(Money()).cents(), cents);
        QCOMPARE(parsed.rounded, rounded);
        // Money::typed is compared only on rows parsed as typed, since it throws where RefuseMore
        // gives an error. Rows parsed with RoundMore say nothing about it.
        if (!round && !error.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DataError, Money::typed(text));
        }
    }

    // A stored REAL reads as its nearest cent; sums of cents carry no binary leftover, and what
    // is stored back is the double nearest those cents.
    void storedValues()
    {
        // As a double, 0.29 * 100 is 28.999999999999996, so cutting off the decimals would give
        // 28. The negative amount must round to its nearest cent too.
        QCOMPARE(Money::fromStored(QVariant(0.29)).value().cents(), 29);
        QCOMPARE(Money::fromStored(QVariant(-0.29)).value().cents(), -29);
        QCOMPARE(Money::fromStored(QVariant(QStringLiteral("7.25"))).value().cents(), 725);
        QCOMPARE(Money::fromStored(QVariant(QStringLiteral("-1,234.50"))).value().cents(), -123450);
        // Blank text and NULL give no amount at all, which callers can tell from an amount of
        // zero.
        QVERIFY(!Money::fromStored(QVariant(QStringLiteral(" "))).has_value());
        QVERIFY(!Money::fromStored(QVariant()).has_value());
        // In doubles 0.30 - 0.10 - 0.20 leaves about -2.8e-17, and a test for zero would fail. In
        // cents it is 30 - 10 - 20 = 0.
        const Money sum = Money::fromStored(0.30) - Money::fromStored(0.10) - Money::fromStored(0.20);
        QVERIFY(sum.isZero());
        QCOMPARE(sum.toStored(), 0.0);
        QCOMPARE(Money::fromCents(1).toStored(), 0.01);
        QCOMPARE(Money::largest().toStored(), 99999999999.99);
    }

    // Every figure reads a stored amount one way: the program (grid, reports, copies) and the
    // book's SQL sums (balances, totals, what is due).
    void storedAmountsReadOneWay_data()
    {
        using State = StoredAmount::State;
        QTest::addColumn<QString>("literal"); // as SQL writes the stored value
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("cents");
        // The cents default to 0 because a value that is no amount, or too large a one, must add
        // nothing to a sum.
        const auto row = [](const char *name, const char *literal, State state, qint64 cents = 0) {
            QTest::newRow(name) << QString::fromLatin1(literal) << int(state) << cents;
        };
        row("a REAL", "12.5", State::Amount, 1250);
        row("an integer", "-12", State::Amount, -1200);
        row("half a cent of a REAL, as SQLite rounds", "0.005", State::Amount, 1);
        row("the largest", "99999999999.99", State::Amount, Money::kLargestCents);
        row("a REAL just beyond the largest", "99999999999.995", State::BeyondLargest);
        row("a REAL far beyond", "1e300", State::BeyondLargest);
        // SQLite reads a literal beyond the range of a double as infinity.
        row("infinity", "9e999", State::BeyondLargest);
        // The largest 64-bit integer: multiplied by 100 for cents it would overflow, so its size
        // has to be judged without that product.
        row("a huge integer", "9223372036854775807", State::BeyondLargest);
        row("NULL", "NULL", State::Nothing);
        row("blanks", "' \t '", State::Nothing);
        row("numeric text", "' -12.5 '", State::Amount, -1250);
        // Stored text with more than two decimals is rounded, not refused as typed text is: .891
        // becomes 89 cents.
        row("grouped text", "'-1,234,567.891'", State::Amount, -123456789);
        row("text with a sign and no whole part", "'+.5'", State::Amount, 50);
        row("text with leading zeros", "'0012.'", State::Amount, 1200);
        row("the largest as text", "'99,999,999,999.99'", State::Amount, Money::kLargestCents);
        row("text beyond the largest", "'100,000,000,000.00'", State::BeyondLargest);
        // A comma only groups three digits. Dropping it regardless would read twelve and a half as
        // 1,250.00.
        row("a comma for the decimals", "'12,50'", State::Unreadable);
        row("a space for the thousands", "'1 234,56'", State::Unreadable);
        row("a number and letters", "'12abc'", State::Unreadable);
        row("letters", "'abc'", State::Unreadable);
        row("a half written 0,500", "'0,500'", State::Unreadable);
        row("a first group of four", "'1234,567'", State::Unreadable);
        row("dots for the thousands", "'12.345,67'", State::Unreadable);
        row("two signs", "'+-5'", State::Unreadable);
        row("a point alone", "'.'", State::Unreadable);
        row("an exponent within the largest", "'1e3'", State::Unreadable);
        row("an exponent beyond the largest", "'1e400'", State::BeyondLargest);
        // SQL's trim() strips only spaces unless told otherwise, so the other blanks that the
        // program ignores must be named to it for both readings to agree.
        row("a vertical tab and a no-break space around", "char(11) || '12' || char(160)", State::Amount, 1200);
        // A reading that stops at the NUL, as C strings do, would take this for 1,234.00.
        row("a NUL within", "'1,234' || char(0) || '9'", State::Unreadable);
        row("binary", "X'3132'", State::Unreadable);
    }
    void storedAmountsReadOneWay()
    {
        QFETCH(QString, literal);
        QFETCH(int, state);
        QFETCH(qint64, cents);
        for (const QString &declared : kDeclared) {
            StoredColumn column(declared);
            // The literal is put into the statement as SQL, not bound, since some rows are
            // expressions such as char(11) || '12' || char(160).
            QCOMPARE(sqlite3_exec(column.db, qPrintable(QStringLiteral("INSERT INTO t VALUES (%1)").arg(literal)), nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            const StoredColumn::Read read = column.read();
            compareReadings(read);
            // Text that a DOUBLE column has turned into a number no longer has the state its row
            // expects. Such a value still has to pass compareReadings above; only the comparison
            // with the row is left out.
            const bool madeNumber = literal.startsWith(QLatin1Char('\'')) && read.stored.typeId() == QMetaType::Double;
            if (madeNumber && declared == QLatin1String("DOUBLE"))
                continue; // the column's type took '1e3' for the number 1000
            const StoredAmount program = Money::readStored(read.stored);
            QVERIFY2(int(program.state) == state, qPrintable(declared + QStringLiteral(": ") + read.stored.toString()));
            QCOMPARE(program.money.cents(), cents);
            QCOMPARE(program.reason.isEmpty(), !program.isUnreadable());
        }
    }

    // Text and numbers at random, close to the forms amounts take, read alike both ways.
    void randomStoredValuesReadOneWay()
    {
        // A fixed seed gives the same sequence in every run, so a failure can be repeated.
        QRandomGenerator random(20270103);
        const QString alphabet = QStringLiteral("0123456789,.+- e\t");
        // Held by pointer because a StoredColumn cannot be moved when the vector grows.
        std::vector<std::unique_ptr<StoredColumn>> columns;
        for (const QString &declared : kDeclared)
            columns.push_back(std::make_unique<StoredColumn>(declared));
        for (int i = 0; i < 20000; ++i) {
            // The rounds go through the three declared types in turn, about 6,667 for each, with
            // three values stored per round.
            StoredColumn &column = *columns[size_t(i) % columns.size()];
            QString text;
            // The length runs from 0 to 11, so empty text is among the values.
            const int length = random.bounded(12);
            for (int c = 0; c < length; ++c)
                text += alphabet[random.bounded(alphabet.size())];
            compareReadings(column.holding(text));
            // The exponent runs from -4 to 13, which gives values from fractions of a cent up to
            // about 5e12 either way, well past the largest amount.
            const double magnitude = std::pow(10.0, random.bounded(-4, 14));
            const double value = (random.generateDouble() - 0.5) * magnitude;
            compareReadings(column.holding(value));
            // A whole number of cents plus 0.005, such as 12.34 + 0.005 = 12.345, lies next to the
            // point where rounding turns, where two ways of rounding would most easily differ.
            compareReadings(column.holding(std::round(value * 100) / 100 + 0.005)); // half cents
            // A failed check inside compareReadings returns only from that function. Without this
            // test the loop would go on and report failure after failure.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void text_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << qint64(0) << "0.00"
                              << "0.00";
        // The whole part is 0 here, so the sign has to come from the cents: -1 / 100 is 0 in
        // integers and would lose it.
        QTest::newRow("one cent out") << qint64(-1) << "-0.01"
                                      << "-0.01";
        QTest::newRow("a million") << qint64(123456789) << "1,234,567.89"
                                   << "1234567.89";
        QTest::newRow("the largest out") << -Money::kLargestCents << "-99,999,999,999.99"
                                         << "-99999999999.99";
    }
    void text()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(Money::fromCents(cents).text(), text);
        QCOMPARE(Money::fromCents(cents).plainText(), plain);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
