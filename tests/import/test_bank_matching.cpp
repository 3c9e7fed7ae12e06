// The import held against what the book knows: a line that pays an entry typed ahead, a line
// that completes a transfer, a likely double, the vendor chosen for a payee, the money account of
// an OFX statement's number and its closing balance against the book's. Read back with SQL.
#include "TestBook.h"

#include "core/BookUpgrade.h"
#include "core/DataError.h"
#include "core/EntryStatus.h"
#include "core/MoneyAccounts.h"
#include "core/Transfers.h"
#include "import/ImportPlan.h"
#include "import/Statement.h"

#include <QtTest>

namespace {
// The sign of cents is the direction: -4510 is 45.10 out, 1234 is 12.34 in. The bankId is what the
// later plans tell lines apart by, so two exports of one payment get different ids on purpose. The
// date must be ISO, as QDate::fromString gives an invalid date for anything else.
StatementLine line(const QString &date, qint64 cents, const QString &payee, const QString &bankId)
{
    StatementLine l;
    // A placeholder: statementOf numbers the lines anew by their place.
    l.lineNumber = 1;
    l.date = QDate::fromString(date, Qt::ISODate);
    l.amount = Money::fromCents(cents);
    l.payee = payee;
    l.bankId = bankId;
    return l;
}

// Copies the lines and numbers them from 1, while the plan's own calls, such as outcome(0) or
// setMatchUsed(1, false), count from 0.
Statement statementOf(const QList<StatementLine> &lines)
{
    Statement s;
    s.lines = lines;
    for (int i = 0; i < s.lines.size(); ++i)
        s.lines[i].lineNumber = i + 1;
    return s;
}

// The name must be one that the opened book has in its accounts, so this is called after open().
qint64 code(BookData &data, const char *account)
{
    return data.codeNamed(data.accounts, QString::fromLatin1(account));
}

// Grocery and Salary are the fallback accounts for money out and money in. The plan is worked out
// against the book as it stands now, so a test that wants to see what an import changed has to
// build a new plan after the write.
ImportPlan planOf(BookData &data, const Statement &s)
{
    return ImportPlan(data, s, code(data, "Grocery"), code(data, "Salary"));
}

// An entry typed ahead: unpaid unless a paid date is given.
QString typed(int code, const QString &due, double amount, const QString &vendor, const QString &number = QString(),
              const QString &paid = QString())
{
    // The arg() calls depend on their order, since each fills the lowest markers left: the code
    // takes %1, due and vendor %2 and %3, the amount both places of %4, then number and paid date
    // %5 and %6. The paid date brings its own quotes because an unpaid entry needs a bare NULL,
    // not the text 'NULL'. The amount is in whole units, so -1200 here meets a line of -120000
    // cents.
    return QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_AccName, Flx_AccCodigo, Flx_DC, "
                          "Flx_Valor, Flx_Debito, Flx_Obs, Flx_SavingsAccNr, Flx_DataPagto) VALUES (%1, '%2', '%3', 'Mortgage', "
                          "(SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Mortgage'), 'D', %4, %4, 'March', '%5', %6)")
        .arg(code)
        .arg(due, vendor)
        .arg(amount)
        .arg(number, paid.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + paid + QLatin1Char('\''));
}

// A second money account beside the book's own Main account. Entries belong to it by carrying its
// number, 222, in Flx_SavingsAccNr. With no column list, the values must follow the table's column
// order.
const char *const kSavings = "INSERT INTO Savings VALUES (7, 'Savings', '222', 0.0)";
}

// The tests that need a book make their own TestBook, once per data row, so nothing carries over
// from one to the next. Rows typed with sql() go in before open(), which hands out the BookData
// that plans and writes work on.
class TestBankMatching : public QObject {
    Q_OBJECT

private slots:
    // The paid date outweighs the stored status: without one the entry is due, even when 2 is
    // stored. With one, 2 and 3 give their own states, and null or an unknown number such as 9
    // falls back to plain Paid.
    void anEntrysState_data()
    {
        // A QVariant column, because the rows need a null, numbers and text in the same place.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("state");
        QTest::newRow("another program's, paid") << QVariant() << true << "Paid";
        QTest::newRow("another program's, due") << QVariant() << false << "Due";
        QTest::newRow("due, as stored") << QVariant(0) << false << "Due";
        QTest::newRow("cleared") << QVariant(2) << true << "Cleared";
        QTest::newRow("reconciled") << QVariant(3) << true << "Reconciled";
        QTest::newRow("cleared, its paid date taken away") << QVariant(2) << false << "Due";
        QTest::newRow("a value of no state") << QVariant(9) << true << "Paid";
        // A status that comes back as text must count as its number, so "2" is Cleared and does
        // not drop to Paid like an unknown value.
        QTest::newRow("text") << QVariant("2") << true << "Cleared";
    }
    void anEntrysState()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, paid);
        QFETCH(QString, state);
        QCOMPARE(EntryStatus::text(EntryStatus::of(stored, paid)), state);
    }

    // The rows are held against one entry of -1200 due on 2026-03-01. Those that pay differ from
    // it in a few days, in letter case, in a trailing LLC or in having no payee at all; those that
    // don't pay differ in one thing that rules the match out.
    void aLinePaysWhatIsDue_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("moneyAccount"); // the typed entry's
        QTest::addColumn<bool>("pays");
        QTest::newRow("two days later") << "2026-03-03" << qint64(-120000) << "OAK STREET PROPERTIES LLC"
                                        << "" << true;
        QTest::newRow("two days early") << "2026-02-27" << qint64(-120000) << "Oak Street Properties"
                                        << "" << true;
        QTest::newRow("no payee") << "2026-03-02" << qint64(-120000) << ""
                                  << "" << true;
        // Ten days is past the default reach; matchDaysCanBeSet widens it and gets a payment from
        // the same distance.
        QTest::newRow("ten days off") << "2026-03-11" << qint64(-120000) << "OAK STREET PROPERTIES"
                                      << "" << false;
        // One cent more than the entry's 1,200.00 is enough to refuse the match, so amounts are
        // compared exactly.
        QTest::newRow("another amount") << "2026-03-02" << qint64(-120001) << "OAK STREET PROPERTIES"
                                        << "" << false;
        QTest::newRow("another payee") << "2026-03-02" << qint64(-120000) << "CITY WATER"
                                       << "" << false;
        // The typed entry sits in account 222 while the plan is for Main account, so the line may
        // not pay it although date, amount and payee all fit.
        QTest::newRow("another money account") << "2026-03-02" << qint64(-120000) << "OAK STREET PROPERTIES"
                                               << "222" << false;
    }
    // Follows one line through the plan, the write and a second plan. Either way one entry ends up
    // carrying the line: the typed one, now paid, or a new one.
    void aLinePaysWhatIsDue()
    {
        QFETCH(QString, date);
        QFETCH(qint64, cents);
        QFETCH(QString, payee);
        QFETCH(QString, moneyAccount);
        QFETCH(bool, pays);
        TestBook book;
        book.sql({kSavings, typed(1, "2026-03-01", -1200, "Oak Street Properties", moneyAccount)});
        BookData &data = book.open();
        ImportPlan plan = planOf(data, statementOf({line(date, cents, payee, "B1")}));
        QCOMPARE(plan.outcome(0), pays ? ImportPlan::Outcome::Pay : ImportPlan::Outcome::Add);
        // The 03/01 in the text is the entry's due date, not the date of the bank's line.
        if (pays)
            QCOMPARE(plan.lines()[0].match.text, QStringLiteral("pays: 03/01 Mortgage, Oak Street Properties"));
        const ImportWriter::Result r = ImportWriter::write(data, plan);
        // Paid and added are counted apart, so a line that pays an entry must not show up as an
        // added one too.
        QCOMPARE(r.paid, pays ? 1 : 0);
        QCOMPARE(r.added, pays ? 0 : 1);
        // the typed entry keeps its account, vendor and notes; the bank's date is its paid date
        QCOMPARE(book.rows("SELECT Flx_Codigo, Flx_Data, coalesce(Flx_DataPagto, ''), coalesce(Flx_Status, ''), "
                           "Flx_AccName, Flx_Obs FROM Fluxo WHERE Flx_Codigo = 1"),
                 QStringList{QStringLiteral("1|2026-03-01|%1|%2|Mortgage|March")
                                 .arg(pays ? date : QString(), pays ? QStringLiteral("2") : QString())});
        // a line that pays nothing is added, paid on the bank's date and cleared
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo WHERE Flx_DataPagto = Flx_Data AND Flx_Status = 2 AND Flx_Codigo <> 1"),
                 pays ? QStringLiteral("0") : QStringLiteral("1"));
        // imported again, the line is known
        QCOMPARE(planOf(data, statementOf({line(date, cents, payee, "B1")})).outcome(0), ImportPlan::Outcome::Already);
    }

    // A known vendor's line takes the account of its latest entry, unless that account's kind would
    // turn the line's money around: a refund stays money in, and the book keeps the bank's balance.
    void aRefundStaysMoneyIn()
    {
        TestBook book;
        // The vendor's latest entry is money out on Mortgage. It is already paid, so it serves as
        // history and cannot be paid by the new lines.
        book.sql({"INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (5, 'Corner Shop')",
                  typed(1, "2026-02-01", -30, "Corner Shop", QString(), "2026-02-01")});
        BookData &data = book.open();
        ImportPlan plan = planOf(
            data, statementOf({line("2026-03-02", -1000, "Corner Shop", "A"), line("2026-03-03", 1234, "Corner Shop", "B")}));
        QCOMPARE(plan.accounts()[plan.lines()[0].account].name, QStringLiteral("Mortgage"));
        // Following the history would put the 12.34 refund on Mortgage and turn it into money out,
        // so the line takes the fallback for money in.
        QCOMPARE(plan.accounts()[plan.lines()[1].account].name, QStringLiteral("Salary"));
        // An empty note means that the chosen account leaves the sign of the line as the bank gave
        // it.
        QVERIFY(plan.signNote(1).isEmpty());
        ImportWriter::write(data, plan);
        QCOMPARE(book.rows("SELECT Flx_AccName, Flx_Valor FROM Fluxo WHERE Flx_Codigo > 1 ORDER BY Flx_Codigo"),
                 QStringList({"Mortgage|-10", "Salary|12.34"}));
    }

    void eachEntryIsPaidOnceAndTheMatchCanBeUndone()
    {
        TestBook book;
        // Both entries are equal but for their due dates, 1 and 8 March, so the days between are
        // what decides. Line A is one day from entry 1 and takes it; B is left with entry 2, five
        // days away; C finds nothing to pay.
        book.sql(
            {typed(1, "2026-03-01", -1200, "Oak Street Properties"), typed(2, "2026-03-08", -1200, "Oak Street Properties")});
        BookData &data = book.open();
        ImportPlan plan = planOf(data, statementOf({line("2026-03-02", -120000, "OAK STREET PROPERTIES", "A"),
                                                    line("2026-03-03", -120000, "OAK STREET PROPERTIES", "B"),
                                                    line("2026-03-04", -120000, "OAK STREET PROPERTIES", "C")}));
        // the nearest first; an entry is paid by one line only
        QCOMPARE(plan.lines()[0].match.entry, 1);
        QCOMPARE(plan.lines()[1].match.entry, 2);
        QCOMPARE(plan.outcome(2), ImportPlan::Outcome::Add);
        // Refusing the match turns line B into a new entry and leaves entry 2 unpaid. Line C does
        // not pick up the freed entry, as the totals show: one paid, two added.
        plan.setMatchUsed(1, false);
        QCOMPARE(plan.outcome(1), ImportPlan::Outcome::Add);
        const ImportPlan::Totals t = plan.totals();
        QCOMPARE(t.paid, 1);
        QCOMPARE(t.added, 2);
        ImportWriter::write(data, plan);
        QCOMPARE(book.rows("SELECT Flx_Codigo, coalesce(Flx_DataPagto, '') FROM Fluxo WHERE Flx_Codigo IN (1, 2)"),
                 QStringList({"1|2026-03-02", "2|"}));
        // Two typed entries and two added lines; the payment by line A updated its entry and made
        // no row.
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("4"));
    }

    void matchDaysCanBeSet()
    {
        TestBook book;
        book.sql({typed(1, "2026-03-01", -1200, "Oak Street Properties")});
        BookData &data = book.open();
        // From 1 to 11 March is exactly ten days, so this fails under the default and passes at
        // 10: the limit itself counts as near enough.
        ImportPlan plan = planOf(data, statementOf({line("2026-03-11", -120000, "OAK STREET PROPERTIES", "A")}));
        QCOMPARE(plan.outcome(0), ImportPlan::Outcome::Add);
        // The plan matches its lines again on the spot; it need not be rebuilt.
        plan.setMatchDays(10);
        QCOMPARE(plan.outcome(0), ImportPlan::Outcome::Pay);
    }

    void aLineCompletesATransfer()
    {
        TestBook book;
        book.sql({kSavings});
        BookData &data = book.open();
        // the savings statement came first: the money came in from checking
        ImportPlan savings = planOf(data, statementOf({line("2026-03-05", 50000, "ONLINE TRANSFER FROM CHK 0001", "S1")}));
        // A plan made without an account number in its statement is for Main account, so the
        // savings side has to be set by hand before the write. The lookup is dereferenced at once,
        // which relies on kSavings having put 222 in the book.
        savings.setMoneyAccount(*MoneyAccounts::withNumber(MoneyAccounts::all(data.connection.handle()), "222"));
        ImportWriter::write(data, savings);
        // then checking's own line of the same money, a day later
        ImportPlan checking = planOf(data, statementOf({line("2026-03-06", -50000, "ONLINE TRANSFER TO SAVINGS", "C1"),
                                                        line("2026-03-06", -50000, "CORNER SHOP", "C2")}));
        // The 500.00 out of checking is the mirror of the 500.00 that came into savings a day
        // before, and the payee speaks of a transfer. The second line has the same date and
        // amount, so its text is what sets it apart.
        QCOMPARE(checking.outcome(0), ImportPlan::Outcome::CompleteTransfer);
        QCOMPARE(checking.lines()[0].match.text, QStringLiteral("completes the transfer to Savings"));
        QCOMPARE(checking.outcome(1), ImportPlan::Outcome::Add); // says nothing of a transfer
        const ImportWriter::Result r = ImportWriter::write(data, checking);
        // A completed transfer has its own count and is not among the added lines.
        QCOMPARE(r.transfers, 1);
        QCOMPARE(r.added, 1);
        // two sides of one transfer on the program's transfer accounts, each in its money account
        QCOMPARE(book.rows("SELECT f.Flx_Data, f.Flx_Valor, coalesce(f.Flx_SavingsAccNr, ''), f.Flx_Destinatario, c.Acc_Sistema, "
                           "f.Flx_CodTransacao IS NOT NULL FROM Fluxo f JOIN Contas c ON c.Acc_Codigo = f.Flx_AccCodigo "
                           "WHERE f.Flx_Destinatario <> 'CORNER SHOP' ORDER BY f.Flx_Valor"),
                 QStringList({"2026-03-06|-500||To Savings|T|1", "2026-03-05|500|222|From Main account|T|1"}));
        QCOMPARE(book.value("SELECT count(DISTINCT Flx_CodTransacao) FROM Fluxo WHERE Flx_CodTransacao IS NOT NULL"),
                 QStringLiteral("1"));
        // the money moved: out of checking (with the shop), into savings
        QStringList balances;
        // Checking is down 500.00 for the transfer and 500.00 for the shop, hence -1,000.00. Had
        // the transfer been booked as two separate payments, the balances would look the same,
        // which is why the shared Flx_CodTransacao is checked first.
        for (const MoneyAccountBalance &b : MoneyAccounts::balancesOn(data.connection, QDate(2026, 3, 31)))
            balances << b.account.name + QLatin1Char('=') + b.balance.text();
        QCOMPARE(balances, QStringList({"Main account=-1,000.00", "Savings=500.00"}));
    }

    void aLineOfATransferTypedInTheBookClearsIt()
    {
        TestBook book;
        book.sql({kSavings});
        BookData &data = book.open();
        // Main account comes first and Savings last in the list, so this moves 500.00 from Main to
        // Savings and writes both sides on 5 March.
        Transfers::make(data.connection, Transfer{MoneyAccounts::all(data.connection.handle()).first(),
                                                  MoneyAccounts::all(data.connection.handle()).last(), QDate(2026, 3, 5),
                                                  Money::fromCents(50000), QString()});
        ImportPlan plan = planOf(data, statementOf({line("2026-03-06", -50000, "WEB XFER", "C1")}));
        QCOMPARE(plan.outcome(0), ImportPlan::Outcome::CompleteTransfer);
        ImportWriter::write(data, plan);
        // Still the two sides that were typed: the bank's line was joined to one of them and made
        // no third entry.
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("2"));
        // The negative side is the one in Main account, whose statement this is. It takes the
        // bank's date, a day after the typed one, and becomes cleared.
        QCOMPARE(book.value("SELECT Flx_DataPagto || '|' || Flx_Status FROM Fluxo WHERE Flx_Valor < 0"),
                 QStringLiteral("2026-03-06|2"));
    }

    void aLikelyDoubleIsLeftOutUnlessSaid()
    {
        TestBook book;
        BookData &data = book.open();
        // The ids differ between the exports, so the later lines cannot be known by id and have to
        // be recognised by amount, date and payee.
        ImportWriter::write(data, planOf(data, statementOf({line("2026-03-01", -4510, "ACME GROCERY", "first export")})));
        const Statement again = statementOf({line("2026-03-02", -4510, "ACME GROCERY #1234 POS 03/01", "second export"),
                                             line("2026-03-06", -4510, "ACME GROCERY #1234 POS 03/05", "a week later")});
        ImportPlan plan = planOf(data, again);
        // One day apart, with the book's payee at the start of the longer text, is close enough to
        // hold the line back.
        QCOMPARE(plan.outcome(0), ImportPlan::Outcome::LeaveOut);
        QCOMPARE(plan.lines()[0].match.text, QStringLiteral("probably in the book: 03/01 ACME GROCERY"));
        QCOMPARE(plan.outcome(1), ImportPlan::Outcome::Add); // five days away
        // The double is counted in the totals so that a line left out is still reported.
        QCOMPARE(plan.totals().likelyDoubles, 1);
        ImportWriter::write(data, plan);
        // The first import's entry and the line of 6 March; the line held back wrote nothing.
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("2"));
        // left out, the line is not taken for known: it can still be added later
        QCOMPARE(planOf(data, again).outcome(0), ImportPlan::Outcome::LeaveOut);

        ImportPlan added = planOf(data, statementOf({line("2026-03-02", -4510, "ACME GROCERY STORE", "third export")}));
        QCOMPARE(added.outcome(0), ImportPlan::Outcome::LeaveOut);
        // The same switch that undoes a payment also overrules a suspected double: with its match
        // unused, the line becomes an ordinary added one.
        added.setMatchUsed(0, false);
        QCOMPARE(ImportWriter::write(data, added).added, 1);
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("3"));
    }

    // Cheques name no payee: two of one amount a day apart are two cheques when their numbers differ.
    void aChequeOfAnotherNumberIsNoDouble_data()
    {
        // The outcome travels as an int, a type QtTest can already store and print, and is cast
        // back the same way in the comparison.
        QTest::addColumn<QString>("payee"); // of the second export's line
        QTest::addColumn<int>("outcome");
        QTest::newRow("the same cheque") << "CHECK 1043" << int(ImportPlan::Outcome::LeaveOut);
        QTest::newRow("another cheque") << "CHECK 1044" << int(ImportPlan::Outcome::Add);
    }
    void aChequeOfAnotherNumberIsNoDouble()
    {
        QFETCH(QString, payee);
        QFETCH(int, outcome);
        TestBook book;
        BookData &data = book.open();
        // Amount and distance are alike in both rows, 80.00 and one day, which leaves the cheque
        // number to decide.
        ImportWriter::write(data, planOf(data, statementOf({line("2026-03-02", -8000, "CHECK 1043", "first export")})));
        const ImportPlan plan = planOf(data, statementOf({line("2026-03-03", -8000, payee, "second export")}));
        QCOMPARE(int(plan.outcome(0)), outcome);
    }

    // A line that paid an entry due days later is in the book on the bank's date: the bank's
    // second export of it is a likely double, not a second payment.
    void aLineThatPaidAnEntryIsALikelyDoubleAgain()
    {
        TestBook book;
        // Due on 8 March but paid by the line of 3 March. A search by due date would find the
        // second export five days away, too far for a double, and would add the payment again; the
        // 03/03 in the text shows that the paid date is used.
        book.sql({typed(1, "2026-03-08", -1200, "Oak Street Properties")});
        BookData &data = book.open();
        ImportWriter::write(data, planOf(data, statementOf({line("2026-03-03", -120000, "OAK STREET PROPERTIES", "first")})));
        const ImportPlan again = planOf(data, statementOf({line("2026-03-03", -120000, "OAK STREET PROPERTIES", "second")}));
        QCOMPARE(again.outcome(0), ImportPlan::Outcome::LeaveOut);
        QCOMPARE(again.lines()[0].match.text, QStringLiteral("probably in the book: 03/03 Oak Street Properties"));
    }

    void aPayeeGoesToTheVendorChosenOnce()
    {
        TestBook book;
        book.sql({"INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Cidade) VALUES (41, 'Blue Bottle Coffee', 'Oakland'), "
                  "(42, 'Blue Bottle Coffee', 'Seattle')"});
        BookData &data = book.open();
        ImportPlan plan = planOf(data, statementOf({line("2026-03-02", -450, "SQ *BLUE BTL 4471", "A")}));
        // The bank's shortened text resembles neither vendor's name closely enough, so at first
        // the line would make a new vendor.
        QVERIFY(plan.lines()[0].newVendor);
        // two vendors of one name are told apart by their city
        QStringList titles;
        for (const ImportPlan::Vendor &v : plan.vendors())
            titles << v.title;
        QVERIFY2(titles.contains("Blue Bottle Coffee (Seattle)") && titles.contains("Blue Bottle Coffee (Oakland)"),
                 qPrintable(titles.join(", ")));
        // The first argument is the line's index, the second the vendor's code. The code is needed
        // because the name alone fits two vendors.
        plan.setVendor(0, 42);
        QCOMPARE(plan.totals().newVendors, 0);
        ImportWriter::write(data, plan);
        // The entry carries the chosen vendor's name in place of the bank's text.
        QCOMPARE(book.value("SELECT Flx_DestinatarioCodigo || '|' || Flx_Destinatario FROM Fluxo"),
                 QStringLiteral("42|Blue Bottle Coffee"));
        // the next statement's line of that payee goes there by itself
        ImportPlan next = planOf(data, statementOf({line("2026-04-02", -450, "SQ *BLUE BTL 4471", "B")}));
        QCOMPARE(next.lines()[0].vendorCode, 42);
        QVERIFY(!next.lines()[0].newVendor);
    }

    // A cheque's text names no payee: the vendor chosen for one cheque is not the next cheque's.
    void aChequesVendorIsNotTheNextChequesVendor()
    {
        TestBook book;
        book.sql({"INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (42, 'Oak Street Properties')"});
        BookData &data = book.open();
        ImportPlan plan = planOf(data, statementOf({line("2026-03-02", -120000, "CHECK 1043", "A")}));
        plan.setVendor(0, 42);
        ImportWriter::write(data, plan);
        // The number in the payee text is also stored as the entry's cheque number.
        QCOMPARE(book.value("SELECT Flx_DestinatarioCodigo || '|' || Flx_NrCheque FROM Fluxo"), QStringLiteral("42|1043"));
        // Another amount a week later, so neither a double nor a payment can interfere with the
        // choice of vendor.
        ImportPlan next = planOf(data, statementOf({line("2026-03-09", -3000, "CHECK 1044", "B")}));
        QCOMPARE(next.lines()[0].vendor, QStringLiteral("CHECK 1044"));
        QVERIFY(next.lines()[0].newVendor);
    }

    // A new book has one money account, code 1, with no number. The rows cover the three ways a
    // statement for 12345 can find its account, and the last column is the whole account table
    // after the import.
    void anOfxStatementGoesToTheAccountOfItsNumber_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("accounts"); // afterwards: code|name|number
        QTest::newRow("the only account, not numbered, takes the number")
            << QStringList() << int(ImportPlan::AccountSource::TakeNumber) << "1|Main account|12345";
        // An account with the right number wins over the unnumbered one, which stays without a
        // number.
        QTest::newRow("the account of that number")
            << QStringList{"INSERT INTO Savings VALUES (7, 'Checking', '12345', 0.0)"} << int(ImportPlan::AccountSource::OfNumber)
            << "1|Main account|;7|Checking|12345";
        // Main account already has another number and cannot take this one. The new account is
        // named from the bank, the kind of account and the last four digits: Big Bank, Checking,
        // 2345.
        QTest::newRow("none of that number: one is made")
            << QStringList{"UPDATE Savings SET Sav_SavingsAccNr = '999'"} << int(ImportPlan::AccountSource::Make)
            << "1|Main account|999;2|Big Bank Checking 2345|12345";
    }
    void anOfxStatementGoesToTheAccountOfItsNumber()
    {
        QFETCH(QStringList, setup);
        QFETCH(int, source);
        QFETCH(QString, accounts);
        TestBook book;
        if (!setup.isEmpty())
            book.sql(setup);
        BookData &data = book.open();
        Statement s = statementOf({line("2026-03-02", -4510, "ACME GROCERY", "A"), line("2026-03-03", 250000, "PAYROLL", "B")});
        s.kind = Statement::Kind::Ofx;
        s.account = StatementAccount{"021000021", "12345", "Checking", "Big Bank"};
        // The two lines add up to this: 2,500.00 in less 45.10 out is 2,454.90.
        s.closingBalance = StatementBalance{Money::fromCents(245490), QDate(2026, 3, 31)};
        ImportPlan plan = planOf(data, s);
        QCOMPARE(int(plan.accountSource()), source);
        const ImportWriter::Result r = ImportWriter::write(data, plan);
        QCOMPARE(book.rows("SELECT Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr FROM Savings ORDER BY Sav_Code").join(';'),
                 accounts);
        // DISTINCT gives a single row only if both entries went to the same account.
        QCOMPARE(book.value("SELECT DISTINCT Flx_SavingsAccNr FROM Fluxo"), QStringLiteral("12345"));
        // The user is told about the account when it was given a number or made, and not when it
        // was simply found.
        QCOMPARE(r.accountSaid.isEmpty(), source == int(ImportPlan::AccountSource::OfNumber));
        // the bank's closing balance is what the book now holds
        QCOMPARE(r.agreement, QStringLiteral("The book agrees with the bank: 2,454.90 on 03/31/2026."));
        QVERIFY(r.agrees);
        // The bank's balance is kept in cents under its own date, apart from the entries.
        QCOMPARE(book.rows(QStringLiteral("SELECT Stb_Date, Stb_Cents FROM %1").arg(BookUpgrade::kStatementBalances)),
                 QStringList{"2026-03-31|245490"});
    }

    // The book's balance the bank's closing one is held against counts each entry on the day the
    // money moved: a line that pays an entry due after the statement's date counts within it, an
    // entry paid after that date does not.
    void theBookIsHeldAgainstTheBankOnTheDaysTheMoneyMoved()
    {
        TestBook book;
        // Going by due dates, the book would stand at -50.00 on 31 March: entry 2 inside, entry 1
        // outside. Going by the days the money moved it is the other way round, which gives the
        // bank's -1,200.00.
        book.sql({typed(1, "2026-04-01", -1200, "Oak Street Properties"),
                  typed(2, "2026-03-30", -50, "City Power", QString(), "2026-04-02")});
        BookData &data = book.open();
        Statement s = statementOf({line("2026-03-30", -120000, "OAK STREET PROPERTIES", "A")});
        s.closingBalance = StatementBalance{Money::fromCents(-120000), QDate(2026, 3, 31)};
        ImportPlan plan = planOf(data, s);
        // Due on 1 April and paid on 30 March, two days apart across the statement's closing date.
        QCOMPARE(plan.outcome(0), ImportPlan::Outcome::Pay);
        const ImportWriter::Result r = ImportWriter::write(data, plan);
        QCOMPARE(r.agreement, QStringLiteral("The book agrees with the bank: -1,200.00 on 03/31/2026."));
        QVERIFY(r.agrees);
    }

    void theBookDiffersFromTheBankByACent()
    {
        TestBook book;
        BookData &data = book.open();
        Statement s = statementOf({line("2026-03-02", -4510, "ACME GROCERY", "A")});
        s.account = StatementAccount{"", "4111", "Credit card", ""};
        // One cent below the book's -45.10, the smallest difference there can be, so a comparison
        // with tolerance or rounding would fail here.
        s.closingBalance = StatementBalance{Money::fromCents(-4511), QDate(2026, 3, 31)};
        // The comparison comes after the entries are written, so the book's side already includes
        // this statement's line.
        const ImportWriter::Result r = ImportWriter::write(data, planOf(data, s));
        QVERIFY(!r.agrees);
        QCOMPARE(r.agreement,
                 QStringLiteral("The book differs from the bank by 0.01 on 03/31/2026 (the bank says -45.11, the book -45.10)."));
    }
};

// The guiless main starts a QCoreApplication, so the tests run without a display. The class is
// declared in a .cpp file with Q_OBJECT, so its moc output has to be included below it.
QTEST_GUILESS_MAIN(TestBankMatching)
#include "test_bank_matching.moc"
