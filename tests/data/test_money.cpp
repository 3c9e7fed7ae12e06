// Money in whole cents: what is taken as typed or as a bank writes it, how it reads back from the
// book, and how it is shown.
#include "core/DataError.h"
#include "core/Money.h"

#include <QTest>

// Checks money at its three borders: text coming in through parse() and typed(), values going to
// and from the database through fromStored() and toStored(), and text going out through text() and
// plainText(). Cents as a whole number are the common measure in all three, so each test compares
// integers or exact strings. No book is opened, and the tests share no state.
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
        // Grouping and sign are taken off, and missing decimals are filled: "-1234.5" is -123450
        // cents. Zeros past the second decimal hold no part of a cent, so "12.500" is taken even
        // as typed.
        QTest::newRow("grouped") << "1,234.56" << false << qint64(123456) << false << "";
        QTest::newRow("plain, signed") << "-1234.5" << false << qint64(-123450) << false << "";
        QTest::newRow("no whole part") << ".5" << false << qint64(50) << false << "";
        QTest::newRow("trailing zeros") << "12.500" << false << qint64(1250) << false << "";
        QTest::newRow("the largest") << "99,999,999,999.99" << false << qint64(9'999'999'999'999) << false << "";
        QTest::newRow("beyond the largest") << "100000000000.00" << false << qint64(0) << false
                                            << "'100000000000.00' is too large an amount: the largest is 99,999,999,999.99";
        // The same text is refused from a person and rounded from a bank's file. Halves go away
        // from zero, so 0.005 gives 1 and -0.005 gives -1.
        QTest::newRow("a part of a cent, typed")
            << "0.005" << false << qint64(0) << false << "'0.005' has more than two decimals: amounts are kept in whole cents";
        QTest::newRow("a half cent, imported") << "0.005" << true << qint64(1) << true << "";
        QTest::newRow("a half cent out, imported") << "-0.005" << true << qint64(-1) << true << "";
        // Rounded once from the whole text: 1234.49 cents is 1234. Rounding digit by digit would
        // pass through 12.345 and end at 1235.
        QTest::newRow("under a half cent, imported") << "12.3449" << true << qint64(1234) << true << "";
        // The limit is applied after rounding: 9,999,999,999,999.5 cents would become one cent
        // more than the largest. A refused amount does not report itself as rounded.
        QTest::newRow("rounded over the largest") << "99999999999.995" << true << qint64(0) << false
                                                  << "'99999999999.995' is too large an amount: the largest is 99,999,999,999.99";
        // This many cents is past 2^53, where a double no longer holds each whole number, though a
        // qint64 still does.
        QTest::newRow("900 trillion and 7 cents")
            << "900,000,000,000,000.07" << true << qint64(0) << false
            << "'900,000,000,000,000.07' is too large an amount: the largest is 99,999,999,999.99";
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
        // A refused text has no money, and the default Money stands in for it to match the 0 its
        // rows give.
        QCOMPARE(parsed.money.value_or(Money()).cents(), cents);
        QCOMPARE(parsed.rounded, rounded);
        // typed() takes no choice of decimals and throws where parse() returns an error, so it is
        // tried only on the rows refused as typed.
        if (!round && !error.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DataError, Money::typed(text));
        }
    }

    // A stored REAL reads as its nearest cent; sums of cents carry no binary leftover, and what
    // is stored back is the double nearest those cents.
    void storedValues()
    {
        // In doubles 0.29 * 100 is 28.999999999999996, which cutting off would make 28. The
        // negative must come out the same way.
        QCOMPARE(Money::fromStored(QVariant(0.29)).value().cents(), 29);
        QCOMPARE(Money::fromStored(QVariant(-0.29)).value().cents(), -29);
        QCOMPARE(Money::fromStored(QVariant(QStringLiteral("7.25"))).value().cents(), 725);
        QCOMPARE(Money::fromStored(QVariant(QStringLiteral("-1,234.50"))).value().cents(), -123450);
        // Blank text and NULL give no amount at all, which differs from an amount of zero.
        QVERIFY(!Money::fromStored(QVariant(QStringLiteral(" "))).has_value());
        QVERIFY(!Money::fromStored(QVariant()).has_value());
        // In doubles this leaves about -2.8e-17; in cents it is 30 - 10 - 20 = 0.
        const Money sum = Money::fromStored(0.30) - Money::fromStored(0.10) - Money::fromStored(0.20);
        QVERIFY(sum.isZero());
        QCOMPARE(sum.toStored(), 0.0);
        QCOMPARE(Money::fromCents(1).toStored(), 0.01);
        QCOMPARE(Money::largest().toStored(), 99999999999.99);
    }

    void text_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << qint64(0) << "0.00"
                              << "0.00";
        // The sign has to be kept apart from the whole part: -1 / 100 is 0 in integer division and
        // would lose it.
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
        // text() groups the thousands for reading and plainText() leaves the commas out; both keep
        // two decimals.
        QCOMPARE(Money::fromCents(cents).text(), text);
        QCOMPARE(Money::fromCents(cents).plainText(), plain);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
