// Money accounts: each entry's balance within its account and each account's balance on a day,
// against an independent walk over the file; transfers; books of no version, of a newer one, and
// old backups.
#include "BookFile.h"
#include "LedgerWalk.h"
#include "core/BookCopy.h"
#include "core/BookUpgrade.h"
#include "core/DataError.h"
#include "core/MoneyAccounts.h"
#include "core/RunningBalance.h"
#include "core/Transfers.h"

#include <QMap>

namespace {
QString entry(qint64 code, const char *date, double amount, const char *number)
{
    return QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_SavingsAccNr) "
                          "VALUES (%1, '%2', '%3', '%4', %5, %6)")
        .arg(code)
        .arg(QString::fromLatin1(date), QString::fromLatin1(date).mid(5, 2), amount < 0 ? "D" : "C")
        .arg(amount, 0, 'f', 2)
        .arg(number ? QStringLiteral("'%1'").arg(QString::fromLatin1(number)) : QStringLiteral("NULL"));
}

// Three accounts: the first (no number), savings and a card, each with an opening balance.
const QMap<QString, double> kOpenings{{"", 100.00}, {"SAV-1", 1000.00}, {"CARD-9", -50.00}};

void threeAccounts(TestBook &book)
{
    book.sql({"UPDATE Savings SET Sav_SavingsAmount = 100.0",
              "INSERT INTO Savings VALUES (7, 'Savings', 'SAV-1', 1000.0), (8, 'Card', 'CARD-9', -50.0)",
              "UPDATE Informativo SET Inf_Banco = 8", entry(1, "2026-03-01", 2500.00, nullptr),
              entry(2, "2026-03-01", -80.25, "CARD-9"), entry(3, "2026-03-02", -1200.00, ""),
              entry(4, "2026-03-02", 12.34, "SAV-1"),
              // a number that names no account belongs to the first
              entry(5, "2026-03-03", -19.99, "GONE-1"), entry(6, "2026-03-04", -0.01, "CARD-9"),
              entry(7, "2026-04-01", -500.00, "SAV-1")});
}

// The walk: every entry in ledger order, the number of its account as the test maps it, and each
// account's sum from its opening balance, in cents.
struct Walked {
    QStringList stored, walked;      // per entry "code:balance:bank"
    QMap<QString, qint64> onLastDay; // per account number, through the day asked
};

Walked walk(TestBook &book, const QString &through = QStringLiteral("9999"))
{
    Walked w;
    QMap<QString, qint64> banks;
    for (auto it = kOpenings.begin(); it != kOpenings.end(); ++it)
        banks[it.key()] = qRound64(it.value() * 100);
    w.onLastDay = banks;
    qint64 total = 0;
    for (const QString &row : book.rows("SELECT Flx_Codigo, Flx_Valor, coalesce(Flx_SavingsAccNr, ''), Flx_ValorPrevisto, "
                                        "Flx_BankBalance, Flx_Data FROM Fluxo ORDER BY Flx_Data COLLATE NOCASE, "
                                        "Flx_Mes COLLATE NOCASE, Flx_DC COLLATE NOCASE, Flx_Codigo, rowid")) {
        const QStringList v = row.split('|');
        QString number = v[2];
        if (!kOpenings.contains(number))
            number.clear();
        const qint64 cents = qRound64(v[1].toDouble() * 100);
        total += cents;
        banks[number] += cents;
        if (v[5] <= through)
            w.onLastDay[number] = banks[number];
        const auto figure = [](double value) { return QString::number(value, 'g', 17); };
        w.stored << QStringLiteral("%1:%2:%3").arg(v[0], figure(v[3].toDouble()), figure(v[4].toDouble()));
        w.walked << QStringLiteral("%1:%2:%3").arg(v[0], figure(double(total) / 100.0), figure(double(banks[number]) / 100.0));
    }
    return w;
}

// A transfer of 300.00 on 03/10/2026 from the first account to Savings, and one of its sides (the
// money out, or in) as the ledger holds it.
struct OneSide {
    TransferLegs legs;
    std::optional<TransferSides> sides;
    LedgerEntry entry;
};

OneSide transferSide(BookData &data, bool out)
{
    const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
    OneSide side;
    side.legs = Transfers::make(data.connection, {accounts[0], accounts[1], QDate(2026, 3, 10), Money::fromCents(30000), "a"});
    data.ledger.refresh();
    data.ledger.locate(LedgerColumn::code, out ? side.legs.out : side.legs.in);
    side.sides = Transfers::sidesOf(data.connection, data.ledger.code->asLargeInt(), data.ledger.transactionCode->value());
    side.entry = LedgerEntry::current(data);
    return side;
}

// A book as another program makes it: the seven tables and nothing of this program's.
void noVersionBook(TestBook &book, const QString &bankName, const QString &accountNumber)
{
    book.sql([&] {
        QStringList sql;
        for (const TableDef &t : Schema::tables())
            sql << Schema::createStatement(t);
        sql << QStringLiteral("INSERT INTO Parametros (Par_FirstTime, Par_NomedoBanco, Par_NumeroConta) VALUES (1, '%1', '%2')")
                   .arg(bankName, accountNumber)
            << "INSERT INTO Informativo (Inf_Fluxo) VALUES (3)"
            << "INSERT INTO Representantes (Repr_Code, Repr_Name, Repr_nivel, Repr_Locked) VALUES (1, 'Administrator', '9', 0)"
            // the balances as the other program keeps them
            << "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_ValorPrevisto) VALUES "
               "(1, '2026-01-05', '01', 'C', 1000.0, 1000.0), (2, '2026-01-06', '01', 'D', -250.5, 749.5), "
               "(3, '2026-02-01', '02', 'D', -49.5, 700.0)";
        return sql;
    }());
}
}

class TestMoneyAccounts : public QObject {
    Q_OBJECT
private slots:
    void eachEntrysBalanceIsThatOfItsAccount()
    {
        TestBook book;
        threeAccounts(book);
        BookData &data = book.open();
        RunningBalance balance(data.ledger);
        balance.recomputeAll();
        Walked w = walk(book);
        QCOMPARE(w.stored, w.walked);

        // an entry moved to another account and another's amount changed: the pass from that day on
        book.sql({"UPDATE Fluxo SET Flx_SavingsAccNr = 'SAV-1' WHERE Flx_Codigo = 5",
                  "UPDATE Fluxo SET Flx_Valor = -7.77 WHERE Flx_Codigo = 6"});
        balance.recomputeFrom(QStringLiteral("2026-03-03"));
        w = walk(book);
        QCOMPARE(w.stored, w.walked);

        // from a day before which savings holds nothing (the others do): it starts from its opening balance
        book.sql({"UPDATE Fluxo SET Flx_Valor = 99.99 WHERE Flx_Codigo = 4"});
        balance.recomputeFrom(QStringLiteral("2026-03-02"));
        w = walk(book);
        QCOMPARE(w.stored, w.walked);
    }

    // An account's number is the user's text: whatever it holds, it only ever names its account.
    void aNumberIsOnlyAValue_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("a quote") << "O'Neil's 1";
        QTest::newRow("a placeholder") << "%1";
        QTest::newRow("the placeholder after it") << "X%2";
        QTest::newRow("a NUL, as another program may write") << QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    }
    void aNumberIsOnlyAValue()
    {
        QFETCH(QString, number);
        TestBook book;
        const QString stored = QString(number).replace('\'', "''").replace(QChar(0), "' || char(0) || '");
        book.sql({QStringLiteral("INSERT INTO Savings VALUES (7, 'Odd', '%1', 10.0)").arg(stored),
                  QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_SavingsAccNr) "
                                 "VALUES (1, '2026-03-01', '03', 'C', 5.0, '%1')")
                      .arg(stored),
                  entry(2, "2026-03-02", -2.0, nullptr)});
        BookData &data = book.open();
        QStringList balances;
        for (const MoneyAccountBalance &b : MoneyAccounts::balancesOn(data.connection, QDate(2026, 12, 31)))
            balances << b.balance.text();
        QCOMPARE(balances, (QStringList{"-2.00", "15.00"}));
        RunningBalance(data.ledger).recomputeAll();
        QCOMPARE(book.rows("SELECT Flx_ValorPrevisto, Flx_BankBalance FROM Fluxo ORDER BY Flx_Codigo"),
                 (QStringList{"5|15", "3|-2"}));
    }

    // The account the program names for an entry is the one the SQL counts it in, for every
    // number an entry may hold: the first account's empty one, another's, one that names no
    // account, and an empty one where a later account has no number either.
    void anEntrysAccountIsTheOneItIsCountedIn_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("none") << "";
        QTest::newRow("savings") << "SAV-1";
        QTest::newRow("card") << "CARD-9";
        QTest::newRow("names no account") << "GONE-1";
        QTest::newRow("the first account's, another's too") << "1001";
    }
    void anEntrysAccountIsTheOneItIsCountedIn()
    {
        QFETCH(QString, number);
        TestBook book;
        threeAccounts(book);
        book.sql({"INSERT INTO Savings VALUES (9, 'Cash', '', 0.0), (10, 'Main again', '1001', 0.0)",
                  "UPDATE Savings SET Sav_SavingsAccNr = '1001' WHERE Sav_Code < 7"});
        BookData &data = book.open();
        const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
        QVERIFY(!MoneyAccounts::withCode(accounts, 11));
        const QString counted = book.value(QStringLiteral("SELECT %1 FROM (SELECT '%2' AS number)")
                                               .arg(MoneyAccounts::sqlAccountOf(accounts, "number"), number));
        const qint64 first = accounts.first().code;
        QCOMPARE(QString::number(MoneyAccounts::ofEntry(accounts, number).code), counted);
        QCOMPARE(MoneyAccounts::withCode(accounts, counted.toLongLong())->code, counted.toLongLong());
        QCOMPARE(counted == QString::number(first), number != "SAV-1" && number != "CARD-9");
    }

    void eachAccountsBalanceOnADay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("before every entry") << QDate(2026, 2, 28);
        QTest::newRow("a day with two entries") << QDate(2026, 3, 2);
        QTest::newRow("after every entry") << QDate(2026, 12, 31);
    }
    void eachAccountsBalanceOnADay()
    {
        QFETCH(QDate, day);
        TestBook book;
        threeAccounts(book);
        BookData &data = book.open();
        const QMap<QString, qint64> expected = walk(book, day.toString(Qt::ISODate)).onLastDay;
        const QList<MoneyAccountBalance> balances = MoneyAccounts::balancesOn(data.connection, day);
        QCOMPARE(balances.size(), 3);
        Money total;
        for (const MoneyAccountBalance &b : balances) {
            QCOMPARE(b.balance.cents(), expected.value(b.account.number));
            total += b.balance;
        }
        qint64 walkedTotal = 0;
        for (qint64 cents : expected)
            walkedTotal += cents;
        QCOMPARE(total.cents(), walkedTotal);
    }

    // A transfer moves money between two accounts and leaves their total as it was; each side
    // finds the other.
    void aTransferMovesMoneyBetweenAccounts()
    {
        TestBook book;
        threeAccounts(book);
        BookData &data = book.open();
        const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
        const QDate day(2026, 3, 10);
        const auto totalOn = [&] {
            Money total;
            for (const MoneyAccountBalance &b : MoneyAccounts::balancesOn(data.connection, day))
                total += b.balance;
            return total;
        };
        const Money before = totalOn();
        const TransferLegs legs =
            Transfers::make(data.connection, {accounts[0], accounts[1], day, Money::fromCents(30000), "rainy day"});
        QCOMPARE(totalOn(), before);
        QCOMPARE(book.rows(QStringLiteral("SELECT f.Flx_Valor, f.Flx_SavingsAccNr, f.Flx_Destinatario, f.Flx_DataPagto, "
                                          "c.Acc_Name, c.Acc_Sistema, f.Flx_Obs FROM Fluxo f JOIN Contas c ON c.Acc_Codigo = "
                                          "f.Flx_AccCodigo WHERE f.Flx_Codigo IN (%1, %2) ORDER BY f.Flx_Codigo")
                               .arg(legs.out)
                               .arg(legs.in)),
                 (QStringList{"-300||To Savings|2026-03-10|Transfer out|T|rainy day",
                              "300|SAV-1|From Main account|2026-03-10|Transfer in|T|rainy day"}));
        const QString code = book.value(QStringLiteral("SELECT Flx_CodTransacao FROM Fluxo WHERE Flx_Codigo = %1").arg(legs.out));
        QCOMPARE(book.value(QStringLiteral("SELECT Inf_CodTransacao FROM Informativo")), code);
        QCOMPARE(Transfers::otherLeg(data.connection, legs.out, code), std::optional<qint64>(legs.in));
        QCOMPARE(Transfers::otherLeg(data.connection, legs.in, code), std::optional<qint64>(legs.out));
        QCOMPARE(Transfers::otherLeg(data.connection, 1, QVariant()), std::nullopt);

        // a second transfer uses the same two accounts
        Transfers::make(data.connection, {accounts[2], accounts[0], day, Money::fromCents(1), QString()});
        QCOMPARE(book.value("SELECT count(*) FROM Contas WHERE Acc_Sistema = 'T'"), QStringLiteral("2"));
        QCOMPARE(book.value(QStringLiteral("SELECT count(*) FROM Fluxo WHERE %1").arg(Transfers::sqlNoTransfer("Flx_AccCodigo"))),
                 QStringLiteral("7"));
    }

    void aTransferThatCannotBeIsRefused_data()
    {
        QTest::addColumn<int>("to");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("says");
        QTest::newRow("one account twice") << 0 << QDate(2026, 3, 1) << qint64(100) << "choose two different accounts";
        QTest::newRow("nothing moved") << 1 << QDate(2026, 3, 1) << qint64(0) << "Amount";
        QTest::newRow("less than nothing") << 1 << QDate(2026, 3, 1) << qint64(-100) << "Amount";
        QTest::newRow("no date") << 1 << QDate() << qint64(100) << "Date";
        QTest::newRow("too much") << 1 << QDate(2026, 3, 1) << Money::kLargestCents + 1 << "too large";
    }
    void aTransferThatCannotBeIsRefused()
    {
        QFETCH(int, to);
        QFETCH(QDate, date);
        QFETCH(qint64, cents);
        QFETCH(QString, says);
        TestBook book;
        threeAccounts(book);
        BookData &data = book.open();
        const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
        const QByteArray before = digest(book.path());
        try {
            Transfers::make(data.connection, {accounts[0], accounts[to], date, Money::fromCents(cents), QString()});
            QFAIL("the transfer was made");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
        QCOMPARE(digest(book.path()), before);
    }

    // One side of a transfer changed (as the ledger's Save passes it): the other side takes the
    // same dates and notes and the amount moved with its own sign, and names the account the
    // changed side is now in; the changed side itself is the caller's to write.
    void oneSideChangedTheOtherFollows_data()
    {
        QTest::addColumn<bool>("changeOut"); // the side changed is the money out (else the money in)
        QTest::addColumn<QString>("number"); // the money account the side is in then
        QTest::addColumn<double>("typed");   // its amount as the window passes it
        QTest::addColumn<QString>("other");  // date|month|paid|notes|amount|debit|credit|vendor
        QTest::newRow("the money out, later and more")
            << true << "" << -450.5 << "2026-04-02|04|2026-04-03|rent|450.5|<null>|450.5|From Main account";
        QTest::newRow("the money out, typed without its minus")
            << true << "" << 450.5 << "2026-04-02|04|2026-04-03|rent|450.5|<null>|450.5|From Main account";
        QTest::newRow("the money in") << false << "SAV-1" << 450.5
                                      << "2026-04-02|04|2026-04-03|rent|-450.5|-450.5|<null>|To Savings";
        QTest::newRow("the money out, from another account")
            << true << "CARD-9" << -450.5 << "2026-04-02|04|2026-04-03|rent|450.5|<null>|450.5|From Card";
        QTest::newRow("the money in, to another account")
            << false << "CARD-9" << 450.5 << "2026-04-02|04|2026-04-03|rent|-450.5|-450.5|<null>|To Card";
    }
    void oneSideChangedTheOtherFollows()
    {
        QFETCH(bool, changeOut);
        QFETCH(QString, number);
        QFETCH(double, typed);
        QFETCH(QString, other);
        TestBook book;
        threeAccounts(book);
        BookData &data = book.open();
        OneSide one = transferSide(data, changeOut);
        const qint64 changed = changeOut ? one.legs.out : one.legs.in, follows = changeOut ? one.legs.in : one.legs.out;
        const std::optional<TransferSides> &sides = one.sides;
        QVERIFY(sides);
        QCOMPARE(sides->other, follows);
        QCOMPARE(sides->otherIsOut, !changeOut);
        QCOMPARE(sides->from.name + '>' + sides->to.name, QStringLiteral("Main account>Savings"));

        LedgerEntry &side = one.entry;
        side.due = QDate(2026, 4, 2);
        side.paid = QDate(2026, 4, 3);
        side.notes = QStringLiteral("rent");
        side.amount = Money::fromStored(typed);
        side.moneyAccountNumber = number;
        const auto stored = [&](qint64 code) {
            return book.value(QStringLiteral("SELECT Flx_Data, Flx_Mes, Flx_DataPagto, Flx_Obs, Flx_Valor, Flx_Debito, "
                                             "Flx_Credito, Flx_Destinatario FROM Fluxo WHERE Flx_Codigo = %1")
                                  .arg(code));
        };
        const QString changedBefore = stored(changed);
        data.connection.inOneTransaction([&] { Transfers::follow(data.connection, *sides, side); });
        QCOMPARE(stored(follows), other);
        QCOMPARE(stored(changed), changedBefore);
    }

    // A change that would leave no transfer is refused, saying why, and nothing is written.
    void aChangeThatLeavesNoTransferIsRefused_data()
    {
        QTest::addColumn<bool>("changeOut");
        QTest::addColumn<QString>("change"); // account (an ordinary one), number, amount, none (no amount)
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("says");
        QTest::newRow("an ordinary account") << true << "account"
                                             << ""
                                             << "stays on its account";
        QTest::newRow("both sides in one account") << true << "number"
                                                   << "SAV-1"
                                                   << "choose two different accounts";
        QTest::newRow("nothing moved") << true << "amount"
                                       << "0"
                                       << "Amount moved";
        QTest::newRow("no amount") << false << "none"
                                   << ""
                                   << "Amount moved";
        QTest::newRow("less than nothing coming in") << false << "amount"
                                                     << "-20"
                                                     << "Amount moved";
    }
    void aChangeThatLeavesNoTransferIsRefused()
    {
        QFETCH(bool, changeOut);
        QFETCH(QString, change);
        QFETCH(QString, value);
        QFETCH(QString, says);
        TestBook book;
        threeAccounts(book);
        BookData &data = book.open();
        OneSide one = transferSide(data, changeOut);
        QVERIFY(one.sides);
        LedgerEntry &side = one.entry;
        if (change == "account")
            side.accountCode = book.value("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Grocery'").toLongLong();
        else if (change == "number")
            side.moneyAccountNumber = value;
        else if (change == "amount")
            side.amount = Money::typed(value);
        else
            side.amount.reset();
        const QByteArray before = digest(book.path());
        try {
            data.connection.inOneTransaction([&] { Transfers::follow(data.connection, *one.sides, side); });
            QFAIL("the change was taken");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
        QCOMPARE(digest(book.path()), before);
    }

    // Deleting the other side takes that entry only: another transfer, and an entry another
    // program gave the same code, stay.
    void theOtherSideIsDeletedAlone()
    {
        TestBook book;
        threeAccounts(book);
        BookData &data = book.open();
        const QList<MoneyAccount> accounts = MoneyAccounts::all(data.connection.handle());
        const TransferLegs first =
            Transfers::make(data.connection, {accounts[0], accounts[1], QDate(2026, 3, 10), Money::fromCents(100), {}});
        const TransferLegs second =
            Transfers::make(data.connection, {accounts[1], accounts[2], QDate(2026, 3, 11), Money::fromCents(200), {}});
        book.sql(
            {QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor) VALUES (%1, '2026-03-12', 5.0)").arg(first.in)});
        const QString code =
            book.value(QStringLiteral("SELECT Flx_CodTransacao FROM Fluxo WHERE Flx_Codigo = %1").arg(first.out));
        const std::optional<TransferSides> sides = Transfers::sidesOf(data.connection, first.out, code);
        QVERIFY(sides);
        data.connection.inOneTransaction([&] { Transfers::removeOther(data.connection, *sides); });
        QCOMPARE(
            book.rows(
                QStringLiteral("SELECT Flx_Codigo, Flx_Valor FROM Fluxo WHERE Flx_Codigo >= %1 ORDER BY rowid").arg(first.out)),
            (QStringList{QStringLiteral("%1|-1").arg(first.out), QStringLiteral("%1|-2").arg(second.out),
                         QStringLiteral("%1|2").arg(second.in), QStringLiteral("%1|5").arg(first.in)}));
    }

    // A book of no version (another program's, or one from before versions) is taken forward when
    // it opens: it gets its first money account, and every balance it showed stays as it was.
    void aBookOfNoVersionIsUpgraded_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("version");
        QTest::newRow("named after the bank") << "First Bank"
                                              << "12-345"
                                              << "First Bank|12-345|0|Bank|0" << 0;
        QTest::newRow("no bank named") << ""
                                       << ""
                                       << "Main account||0|Bank|0" << 0;
        // another program's mark, below any version this program gives
        QTest::newRow("a version below any") << ""
                                             << ""
                                             << "Main account||0|Bank|0" << -1;
    }
    void aBookOfNoVersionIsUpgraded()
    {
        QFETCH(QString, bank);
        QFETCH(QString, number);
        QFETCH(QString, account);
        QFETCH(int, version);
        TestBook book(TestBook::NoFile);
        noVersionBook(book, bank, number);
        book.sql({QStringLiteral("PRAGMA user_version = %1").arg(version)});
        const QStringList balancesBefore = book.rows("SELECT Flx_Codigo, Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Codigo");
        BookData &data = book.open();
        QCOMPARE(book.openError(), QString());
        QVERIFY(!data.connection.isReadOnly());
        QCOMPARE(book.value("PRAGMA user_version"), QString::number(BookUpgrade::latestVersion()));
        QCOMPARE(book.rows("SELECT Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount, Mac_Kind, Mac_Closed FROM Savings "
                           "JOIN tillbook_money_accounts USING (Sav_Code)"),
                 QStringList{account});
        QCOMPARE(book.value("SELECT Inf_Banco FROM Informativo"), book.value("SELECT Sav_Code FROM Savings"));
        QCOMPARE(book.value("SELECT count(*) FROM sqlite_master WHERE name IN ('tillbook_covering_Fluxo', "
                            "'tillbook_unpaid_Fluxo', 'tillbook_transfers_Fluxo', 'TillbookImported')"),
                 QStringLiteral("4"));
        RunningBalance(data.ledger).recomputeAll();
        QCOMPARE(book.rows("SELECT Flx_Codigo, Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Codigo"), balancesBefore);
        QCOMPARE(book.rows("SELECT Flx_Codigo, Flx_BankBalance FROM Fluxo ORDER BY Flx_Codigo"), balancesBefore);

        // opened again, nothing is added twice
        book.close();
        book.open();
        QCOMPARE(book.value("SELECT count(*) FROM Savings"), QStringLiteral("1"));
    }

    // A book whose Savings table is missing opens its other tables, as before: its entries are of
    // one account, and their balances are still kept.
    void aBookWithoutSavingsKeepsOneAccount()
    {
        TestBook book;
        book.sql({"DROP TABLE Savings", entry(1, "2026-03-01", 10.0, nullptr), entry(2, "2026-03-02", -2.5, "X")});
        BookData &data = book.open();
        QVERIFY(!book.openError().isEmpty());
        QCOMPARE(MoneyAccounts::all(data.connection.handle()).size(), 1);
        RunningBalance(data.ledger).recomputeAll();
        QCOMPARE(book.rows("SELECT Flx_ValorPrevisto, Flx_BankBalance FROM Fluxo ORDER BY Flx_Codigo"),
                 (QStringList{"10|10", "7.5|7.5"}));
    }

    // A book of a newer version opens for reading only, saying why, and is not written; a backup
    // of one is not restored.
    void aBookOfANewerVersionIsOnlyRead_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("whole") << true;
        QTest::newRow("without its Savings table") << false;
    }
    void aBookOfANewerVersionIsOnlyRead()
    {
        QFETCH(bool, whole);
        TestBook book;
        // its counters behind its codes, as the newer program may keep them
        book.sql({QStringLiteral("PRAGMA user_version = %1").arg(BookUpgrade::latestVersion() + 1),
                  entry(1, "2026-03-01", 10.0, nullptr), "UPDATE Informativo SET Inf_Fluxo = 0"});
        if (!whole)
            book.sql({"DROP TABLE Savings"});
        const QByteArray before = digest(book.path());
        BookData &data = book.open();
        QVERIFY(data.connection.isReadOnly());
        QVERIFY2(data.connection.readOnlyReason().contains(QStringLiteral("newer Tillbook")),
                 qPrintable(data.connection.readOnlyReason()));
        QVERIFY(data.ledger.isActive());
        RunningBalance(data.ledger).recomputeAll(); // the ledger's first showing: nothing is written
        book.close();
        QCOMPARE(digest(book.path()), before);
        if (!whole)
            return; // a file without its tables is no backup at all

        TestBook current;
        BookData &open = current.open();
        try {
            BookCopy::restore(open, book.path());
            QFAIL("a newer book was restored");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("newer Tillbook")), qPrintable(e.message()));
        }
        QCOMPARE(current.value("PRAGMA user_version"), QString::number(BookUpgrade::latestVersion()));
    }

    // A backup from before versions is restored as a book of this version.
    void anOldBackupIsRestoredAndUpgraded()
    {
        TestBook current;
        BookData &data = current.open();
        TestBook old(TestBook::NoFile);
        noVersionBook(old, QStringLiteral("Old Bank"), QStringLiteral("99"));
        BookCopy::restore(data, old.path());
        QCOMPARE(current.value("PRAGMA user_version"), QString::number(BookUpgrade::latestVersion()));
        QCOMPARE(current.value("SELECT Sav_SavingsAccName || '|' || Sav_SavingsAccNr FROM Savings"),
                 QStringLiteral("Old Bank|99"));
        QCOMPARE(data.ledger.recordCount(), 3);
        QVERIFY(!data.connection.isReadOnly());
        QCOMPARE(old.value("PRAGMA user_version"), QStringLiteral("0")); // the backup itself is not changed
    }
};

QTEST_MAIN(TestMoneyAccounts)
#include "test_money_accounts.moc"
