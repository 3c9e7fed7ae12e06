#include "core/MoneyAccounts.h"

#include "core/Connection.h"
#include "core/Counter.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <QStringList>
#include <sqlite3.h>

namespace {
const char *const kKindNames[] = {"Bank", "Savings", "Cash", "Card"};

// a text as an SQL value: the number is the user's, it can only ever be a value (and, as a "%1"
// in it would be taken for a place to fill, it goes into a text with the rest in one arg()); a NUL,
// which would end the statement's text, is written as char(0)
QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''")).replace(QChar(0), QStringLiteral("' || char(0) || '"));
    return QStringLiteral("('%1')").arg(quoted);
}

bool tableExists(sqlite3 *db, const char *name)
{
    SqliteStatement find(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    find.bind(1, QString::fromLatin1(name));
    return find.step();
}
}

QString MoneyAccounts::kindName(MoneyAccountKind kind)
{
    return QString::fromLatin1(kKindNames[int(kind)]);
}

MoneyAccountKind MoneyAccounts::kindNamed(const QString &name)
{
    for (MoneyAccountKind kind : kinds())
        if (kindName(kind).compare(name, Qt::CaseInsensitive) == 0)
            return kind;
    return MoneyAccountKind::Bank;
}

QList<MoneyAccountKind> MoneyAccounts::kinds()
{
    return {MoneyAccountKind::Bank, MoneyAccountKind::Savings, MoneyAccountKind::Cash, MoneyAccountKind::Card};
}

namespace {
QList<MoneyAccount> read(sqlite3 *db, bool own)
{
    SqliteStatement read(
        db,
        QStringLiteral("SELECT Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount, %1 "
                       "FROM Savings %2 ORDER BY Sav_Code, Savings.rowid")
            .arg(own ? QStringLiteral("Mac_Kind, Mac_Closed") : QStringLiteral("NULL, NULL"),
                 own ? QStringLiteral("LEFT JOIN %1 USING (Sav_Code)").arg(QLatin1String(MoneyAccounts::kOwnTable)) : QString()));
    QList<MoneyAccount> accounts;
    while (read.step()) {
        const auto value = [&read](int column) { return SqliteValues::column(read.get(), column); };
        accounts.append({value(0).toLongLong(), value(1).toString(), value(2).toString(),
                         Money::fromStored(value(3)).value_or(Money()), MoneyAccounts::kindNamed(value(4).toString()),
                         value(5).toLongLong() != 0});
    }
    return accounts;
}
}

QList<MoneyAccount> MoneyAccounts::all(sqlite3 *db)
{
    QList<MoneyAccount> accounts;
    if (tableExists(db, "Savings"))
        accounts = read(db, tableExists(db, kOwnTable));
    if (accounts.isEmpty())
        accounts.append({0, QStringLiteral("Main account"), QString(), Money(), MoneyAccountKind::Bank, false});
    return accounts;
}

QString MoneyAccounts::title(const MoneyAccount &account)
{
    return account.number.isEmpty() ? account.name : QStringLiteral("%1 (%2)").arg(account.name, account.number);
}

std::optional<MoneyAccount> MoneyAccounts::withNumber(const QList<MoneyAccount> &accounts, const QString &number)
{
    for (const MoneyAccount &a : accounts)
        if (a.number == number)
            return a;
    return std::nullopt;
}

std::optional<MoneyAccount> MoneyAccounts::withCode(const QList<MoneyAccount> &accounts, qint64 code)
{
    for (const MoneyAccount &a : accounts)
        if (a.code == code)
            return a;
    return std::nullopt;
}

MoneyAccount MoneyAccounts::ofEntry(const QList<MoneyAccount> &accounts, const QString &number)
{
    // an empty number names the first account, even where another account has none either
    return number.isEmpty() ? accounts.first() : withNumber(accounts, number).value_or(accounts.first());
}

Money MoneyAccounts::openings(const QList<MoneyAccount> &accounts)
{
    Money total;
    for (const MoneyAccount &a : accounts)
        total += a.opening;
    return total;
}

QString MoneyAccounts::sqlAccountOf(const QList<MoneyAccount> &accounts, const QString &numberColumn)
{
    // the first account takes every number that names no other, and the empty one; where two
    // accounts share a number, the first of them
    QString cases;
    for (qsizetype i = 1; i < accounts.size(); ++i)
        if (!accounts[i].number.isEmpty() && accounts[i].number != accounts.first().number)
            cases += QStringLiteral(" WHEN %1 THEN %2").arg(literal(accounts[i].number), QString::number(accounts[i].code));
    const QString first = QString::number(accounts.first().code);
    return cases.isEmpty() ? first : QStringLiteral("(CASE %1%2 ELSE %3 END)").arg(numberColumn, cases, first);
}

QString MoneyAccounts::sqlBelongsTo(const QList<MoneyAccount> &accounts, qint64 code, const QString &numberColumn)
{
    return QStringLiteral("%1 = %2").arg(sqlAccountOf(accounts, numberColumn), QString::number(code));
}

QList<MoneyAccountBalance> MoneyAccounts::balancesOn(Connection &db, const QDate &day)
{
    const QList<MoneyAccount> accounts = all(db.handle());
    // summed by the number as the entries hold it, which the program's index answers alone (a
    // million entries in a fraction of the time of summing them by account), and each number then
    // given its account as sqlAccountOf gives it; "before the next day" also takes a due date
    // stored with a time of day
    SqliteStatement sums(db.handle(), QStringLiteral("SELECT %1, sum(%2) FROM Fluxo WHERE Flx_Data IS NULL OR "
                                                     "Flx_Data COLLATE NOCASE < ?1 GROUP BY 1")
                                          .arg(LedgerColumn::savingsAccountNumber, Money::sqlCents(LedgerColumn::amount)));
    sums.bind(1, Format::storedDate(day.addDays(1)));
    QList<MoneyAccountBalance> balances;
    for (const MoneyAccount &a : accounts)
        balances.append({a, a.opening});
    while (sums.step()) {
        const QString number = SqliteValues::column(sums.get(), 0).toString();
        const std::optional<MoneyAccount> named = number.isEmpty() ? std::nullopt : withNumber(accounts, number);
        const qint64 code = named ? named->code : accounts.first().code;
        for (MoneyAccountBalance &b : balances)
            if (b.account.code == code) {
                b.balance += Money::fromCents(sqlite3_column_int64(sums.get(), 1));
                break;
            }
    }
    return balances;
}

void MoneyAccounts::ensureIndex(Connection &db)
{
    SqliteSchema::keepIndex(db.handle(), QStringLiteral("tillbook_money_Fluxo"),
                            QStringLiteral("CREATE INDEX tillbook_money_Fluxo ON Fluxo(%1, Flx_Data COLLATE NOCASE, %2)")
                                .arg(LedgerColumn::savingsAccountNumber, Money::sqlCents(LedgerColumn::amount)));
}

void MoneyAccounts::addFirst(Connection &db)
{
    SqliteStatement bank(db.handle(), QStringLiteral("SELECT Par_NomedoBanco, Par_NumeroConta FROM Parametros "
                                                     "ORDER BY rowid LIMIT 1"));
    MoneyAccount first;
    if (bank.step()) {
        first.name = SqliteValues::column(bank.get(), 0).toString().trimmed();
        first.number = SqliteValues::column(bank.get(), 1).toString().trimmed();
    }
    if (first.name.isEmpty())
        first.name = QStringLiteral("Main account");
    add(db, first);
}

qint64 MoneyAccounts::add(Connection &db, const MoneyAccount &account)
{
    const qint64 code = Counter::raise(db, QStringLiteral("Inf_Banco"), 1);
    SqliteStatement add(db.handle(), QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, "
                                                    "Sav_SavingsAmount) VALUES (?1, ?2, ?3, ?4)"));
    add.bind(1, code);
    add.bind(2, account.name);
    add.bind(3, account.number);
    add.bind(4, account.opening.toStored());
    add.step();
    SqliteStatement own(db.handle(), QStringLiteral("INSERT OR REPLACE INTO %1 (Sav_Code, Mac_Kind, Mac_Closed) "
                                                    "VALUES (?1, ?2, 0)")
                                         .arg(QLatin1String(kOwnTable)));
    own.bind(1, code);
    own.bind(2, kindName(account.kind));
    own.step();
    return code;
}
