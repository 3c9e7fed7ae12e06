// Bank payee texts as vendors' names: what cleaning leaves of the texts banks write, and which
// texts are taken for one payee.
#include "import/Payees.h"

#include <QtTest>

// Checks Payees in two tables of rows: one takes a bank text apart, the other compares two texts.
// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row. In the first table a text goes through clean(), which yields a name and a cheque number,
// and separately through key(), which yields the folded form used for comparing. In the second a
// pair of texts goes through alike() and then, as keys, through keysAlike(), and both must give
// the row's answer. No state passes from row to row, so a row can be added or moved freely.
class TestPayees : public QObject {
    Q_OBJECT

private slots:
    // Values are streamed into a row in the order of these columns, and cleaned() fetches them by
    // these names, so a renamed or reordered column has to change in the rows and in the fetches
    // too.
    void cleaned_data()
    {
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("checkNumber");
        QTest::addColumn<QString>("key");
        // Three things go here, "#1234", "POS" and "03/01", and the key is what is left in small
        // letters.
        QTest::newRow("store number, POS and day") << "ACME GROCERY #1234 POS 03/01"
                                                   << "ACME GROCERY"
                                                   << ""
                                                   << "acme grocery";
        // The star ends the processor's prefix, so "SQ *" goes and what follows is the name. 4471
        // goes from the middle, while the city and state stay in both name and key.
        QTest::newRow("Square, terminal, city and state") << "SQ *COFFEE BAR 4471 SEATTLE WA"
                                                          << "COFFEE BAR SEATTLE WA"
                                                          << ""
                                                          << "coffee bar seattle wa";
        // The reference is a letter with digits and has no mark in front, and "CARD 4471" goes as
        // a pair, word and number.
        QTest::newRow("purchase authorized, reference, card")
            << "PURCHASE AUTHORIZED ON 03/01 ACME GROCERY SEATTLE WA S386060573849472 CARD 4471"
            << "ACME GROCERY SEATTLE WA"
            << ""
            << "acme grocery seattle wa";
        QTest::newRow("debit card purchase, masked card") << "DEBIT CARD PURCHASE XXXX1234 SHELL OIL 57444 HOUSTON TX"
                                                          << "SHELL OIL HOUSTON TX"
                                                          << ""
                                                          << "shell oil houston tx";
        QTest::newRow("card purchase, date and time") << "CARD PURCHASE 03-01-2026 12:45 PM TARGET 00012345"
                                                      << "TARGET"
                                                      << ""
                                                      << "target";
        QTest::newRow("Toast") << "TST* JOES DINER 0042 PORTLAND OR"
                               << "JOES DINER PORTLAND OR"
                               << ""
                               << "joes diner portland or";
        QTest::newRow("PayPal") << "PAYPAL *NETFLIX"
                                << "NETFLIX"
                                << ""
                                << "netflix";
        // The telephone number is cut out from between two parts that stay, and they are joined by
        // one space.
        QTest::newRow("PayPal with a telephone number") << "PAYPAL *EBAY INC 402-935-7733 CA"
                                                        << "EBAY INC CA"
                                                        << ""
                                                        << "ebay inc ca";
        QTest::newRow("ACH debit") << "ACH DEBIT OAK STREET PROPERTIES"
                                   << "OAK STREET PROPERTIES"
                                   << ""
                                   << "oak street properties";
        QTest::newRow("ACH credit with a long number") << "ACH CREDIT ACME PAYROLL 031526"
                                                       << "ACME PAYROLL"
                                                       << ""
                                                       << "acme payroll";
        // Here the part after the star goes and the part before it stays, the reverse of "PAYPAL
        // *NETFLIX". The name keeps the bank's mixed case, "Mktp".
        QTest::newRow("order reference after a star") << "AMZN Mktp US*2K4L93QW3"
                                                      << "AMZN Mktp US"
                                                      << ""
                                                      << "amzn mktp us";
        // CHECKCARD in one word must not be read as a cheque with the number 0301: the number is
        // dropped and checkNumber stays empty. STORE stays although its number goes.
        QTest::newRow("check card") << "CHECKCARD 0301 STARBUCKS STORE 12345"
                                    << "STARBUCKS STORE"
                                    << ""
                                    << "starbucks store";
        // Dropping every number would spoil this name: the 1 stays and "#0123" goes.
        QTest::newRow("a name's own short number") << "PIER 1 IMPORTS #0123"
                                                   << "PIER 1 IMPORTS"
                                                   << ""
                                                   << "pier 1 imports";
        QTest::newRow("a name's own dash") << "7-ELEVEN 35082"
                                           << "7-ELEVEN"
                                           << ""
                                           << "7-eleven";
        QTest::newRow("ampersand kept") << "SMITH & SONS #12"
                                        << "SMITH & SONS"
                                        << ""
                                        << "smith & sons";
        // Outer spaces go and the inner run of three becomes one. The name keeps its accents and
        // capitals, since folding belongs to the key.
        QTest::newRow("accents and case kept, folded in the key")
            << QStringLiteral("  Café   Crème ") << QStringLiteral("Café Crème") << ""
            << "cafe creme";
        // The key drops the apostrophe without leaving a space, "joes" and not "joe s", so it
        // matches a bank's "JOES".
        QTest::newRow("apostrophe") << "JOE'S PIZZA"
                                    << "JOE'S PIZZA"
                                    << ""
                                    << "joes pizza";
        // Cleaning would take away both words, so the whole text comes back as the name. Only the
        // cheque rows and the empty text end with an empty name.
        QTest::newRow("nothing of a name left: the text") << "POS 03/01"
                                                          << "POS 03/01"
                                                          << ""
                                                          << "pos 03/01";
        // A cheque without a payee is the exception to keeping the text: name and key are empty
        // and the number is in checkNumber.
        QTest::newRow("a cheque") << "CHECK 1043"
                                  << ""
                                  << "1043"
                                  << "";
        QTest::newRow("a cheque, British") << "CHEQUE 1043"
                                           << ""
                                           << "1043"
                                           << "";
        // The number is given without its "#".
        QTest::newRow("a cheque, short") << "CHK #1043"
                                         << ""
                                         << "1043"
                                         << "";
        QTest::newRow("a cheque, as the reader names one") << "Check 1000"
                                                           << ""
                                                           << "1000"
                                                           << "";
        // A cheque number and a name can come from one text, and the number is in neither the name
        // nor the key.
        QTest::newRow("a cheque with its payee") << "CHECK #1043 OAK STREET PROPERTIES"
                                                 << "OAK STREET PROPERTIES"
                                                 << "1043"
                                                 << "oak street properties";
        // CHECK followed by CARD belongs to the bank's wording, so it goes with PURCHASE and no
        // cheque number is set.
        QTest::newRow("a check card is no cheque") << "CHECK CARD PURCHASE ACME"
                                                   << "ACME"
                                                   << ""
                                                   << "acme";
        // CHECK counts as a whole word only; as a mere beginning it would cut CHECKING apart.
        QTest::newRow("checking is no cheque") << "CHECKING TRANSFER"
                                               << "CHECKING TRANSFER"
                                               << ""
                                               << "checking transfer";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }
    void cleaned()
    {
        QFETCH(QString, payee);
        QFETCH(QString, name);
        QFETCH(QString, checkNumber);
        QFETCH(QString, key);
        const Payees::Cleaned cleaned = Payees::clean(payee);
        QCOMPARE(cleaned.name, name);
        QCOMPARE(cleaned.checkNumber, checkNumber);
        // The key is asked of the raw payee, not of cleaned.name, so key() has to drop the bank's
        // words itself: "PAYPAL *NETFLIX" gives "netflix".
        QCOMPARE(Payees::key(payee), key);
    }

    // The rows that expect true come first and those that expect false after them. The false ones
    // share a word, a beginning or some letters on purpose, to catch a comparison that is too
    // generous.
    void alike_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("alike");
        QTest::newRow("a company's suffix") << "ACME GROCERY"
                                            << "Acme Grocery Inc." << true;
        QTest::newRow("a company's suffix, three words") << "OAK STREET PROPERTIES"
                                                         << "Oak Street Properties LLC" << true;
        QTest::newRow("as the bank writes it") << "ACME GROCERY #1234 POS 03/01"
                                               << "Acme Grocery" << true;
        QTest::newRow("accents") << QStringLiteral("Café Crème") << "CAFE CREME" << true;
        QTest::newRow("apostrophe") << "TST* JOES DINER"
                                    << "Joe's Diner" << true;
        QTest::newRow("the same first word that names it") << "THE HOME DEPOT #6543"
                                                           << "Home Depot" << true;
        // "blue bottle" is the beginning of "blue bottle coffee" in whole words, which is enough.
        QTest::newRow("the start of the name") << "SQ *BLUE BOTTLE COFFEE"
                                               << "Blue Bottle" << true;
        QTest::newRow("a web address") << "AMAZON.COM*2K4L93"
                                       << "Amazon" << true;
        QTest::newRow("a bank's words before the name") << "ONLINE TRANSFER TO SAVINGS"
                                                        << "Savings account" << true;
        // A text that leaves an empty key is alike to any name here: without a payee there is
        // nothing to contradict. The empty text in the next row follows the same rule.
        QTest::newRow("a cheque names no payee") << "CHECK 1043"
                                                 << "Oak Street Properties" << true;
        QTest::newRow("empty") << ""
                               << "ACME" << true;
        // The two share their first four letters, AMAZ, which is not enough.
        QTest::newRow("a longer word") << "AMAZON"
                                       << "AMAZING GRACE" << false;
        // SHELL is the whole beginning of SHELLEY, yet a word has to match as a word.
        QTest::newRow("a longer name") << "SHELL OIL"
                                       << "SHELLEY'S BAKERY" << false;
        // Two leading words in common, BANK OF, do not make one payee when the words that tell
        // them apart differ.
        QTest::newRow("one bank's word in both") << "BANK OF AMERICA"
                                                 << "BANK OF THE WEST" << false;
        QTest::newRow("the same words in another order") << "CITY OF SEATTLE"
                                                         << "SEATTLE CITY LIGHT" << false;
        QTest::newRow("payment") << "PAYMENT THANK YOU"
                                 << "PAYMENT TO OAK STREET" << false;
        QTest::newRow("three letters alike") << "ACME GROCERY"
                                             << "ACE HARDWARE" << false;
        // Unlike "CHECK 1043" alone, this cheque leaves the key "oak street", so it is compared
        // and can differ.
        QTest::newRow("another cheque's payee") << "CHECK 1043 OAK STREET"
                                                << "Maple Avenue Rentals" << false;
    }
    void alike()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, alike);
        QCOMPARE(Payees::alike(a, b), alike);
        // The answer may not depend on which text comes first. The rows give each pair in one
        // order, so the other is tried here.
        QCOMPARE(Payees::alike(b, a), alike);
        // Comparing ready-made keys must agree with comparing the texts, so a caller may keep keys
        // and compare those.
        QCOMPARE(Payees::keysAlike(Payees::key(a), Payees::key(b)), alike);
    }
};

// Runs without a GUI application, as nothing here needs a window.
QTEST_GUILESS_MAIN(TestPayees)
#include "test_payees.moc"
