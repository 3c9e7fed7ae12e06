#include "core/Transfers.h"

#include "core/Clock.h"
#include "core/Connection.h"
#include "core/Counter.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

namespace {
struct TransferAccount {
    qint64 code = 0;
    QString name;
    AccountKind kind;
};

// The transfer account of that kind (payable for money out, receivable for money in), made when
// there is none.
TransferAccount transferAccount(Connection &db, AccountKind kind)
{
    SqliteStatement find(db.handle(), QStringLiteral("SELECT Acc_Codigo, Acc_Name FROM Contas WHERE Acc_Sistema = ?1 AND "
                                                     "Acc_DC = ?2 ORDER BY Acc_Codigo LIMIT 1"));
    find.bind(1, QString::fromLatin1(Transfers::kMark));
    find.bind(2, StoredKind::textOf(kind));
    if (find.step())
        return {sqlite3_column_int64(find.get(), 0), SqliteValues::column(find.get(), 1).toString(), kind};
    const bool out = kind == AccountKind::Payable;
    const TransferAccount made{Counter::raise(db, CounterColumn::accounts, 1),
                               out ? QStringLiteral("Transfer out") : QStringLiteral("Transfer in"), kind};
    SqliteStatement add(db.handle(), QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DataInclusao, Acc_DC, "
                                                    "Acc_Sistema, Acc_PR, Acc_Savings) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)"));
    add.bind(1, made.code);
    add.bind(2, made.name);
    add.bind(3, Format::storedDate(Clock::today()));
    add.bind(4, StoredKind::textOf(kind));
    add.bind(5, QString::fromLatin1(Transfers::kMark));
    add.bind(6, out ? QStringLiteral("P") : QStringLiteral("R"));
    add.step();
    return made;
}

LedgerEntry leg(const Transfer &transfer, const TransferAccount &account, const MoneyAccount &moneyAccount, const QString &vendor,
                qint64 transactionCode)
{
    LedgerEntry entry;
    entry.due = transfer.date;
    entry.vendor = vendor;
    entry.accountCode = account.code;
    entry.account = account.name;
    entry.kind = account.kind;
    entry.pr = account.kind == AccountKind::Payable ? QStringLiteral("P") : QStringLiteral("R");
    entry.amount = transfer.amount; // the sign rule makes the money out a debit
    entry.notes = transfer.notes.isEmpty() ? QVariant() : QVariant(transfer.notes);
    entry.paid = transfer.date; // moved when it is made: nothing is left due
    entry.moneyAccountNumber = moneyAccount.number;
    entry.moneyAccountName = moneyAccount.name;
    entry.transactionCode = transactionCode;
    return entry;
}
}

void Transfers::check(const Transfer &transfer)
{
    if (transfer.from.code == transfer.to.code)
        throw DataError(QStringLiteral("Money moves from one money account to another: choose two different accounts."));
    if (!transfer.date.isValid())
        throw DataError(QStringLiteral("Please, inform the Date of the transfer!"));
    if (transfer.amount.isNegative() || transfer.amount.isZero())
        throw DataError(QStringLiteral("Please, inform the Amount moved (above 0.00)!"));
    if (!transfer.amount.withinLargest())
        throw DataError(QStringLiteral("'%1' is too large an amount: the largest is %2")
                            .arg(transfer.amount.text(), Money::largest().text()));
}

TransferLegs Transfers::make(Connection &db, const Transfer &transfer)
{
    check(transfer);
    TransferLegs legs;
    db.inOneTransaction([&] {
        const TransferAccount out = transferAccount(db, AccountKind::Payable);
        const TransferAccount in = transferAccount(db, AccountKind::Receivable);
        const qint64 transaction = Counter::raise(db, CounterColumn::transactions, 1);
        legs.out = Counter::raise(db, CounterColumn::entries, 2);
        legs.in = legs.out + 1;
        LedgerWriter writer(db);
        writer.insert(legs.out, leg(transfer, out, transfer.from, QStringLiteral("To %1").arg(transfer.to.name), transaction));
        writer.insert(legs.in, leg(transfer, in, transfer.to, QStringLiteral("From %1").arg(transfer.from.name), transaction));
    });
    return legs;
}

std::optional<qint64> Transfers::otherLeg(Connection &db, qint64 entryCode, const QVariant &transactionCode)
{
    if (transactionCode.isNull())
        return std::nullopt;
    // both sides stand on transfer accounts: another program may use the code for something else
    SqliteStatement other(db.handle(), QStringLiteral("SELECT Flx_Codigo FROM Fluxo WHERE Flx_CodTransacao = ?1 AND "
                                                      "Flx_Codigo <> ?2 AND NOT %1 AND EXISTS (SELECT 1 FROM Fluxo WHERE "
                                                      "Flx_CodTransacao = ?1 AND Flx_Codigo = ?2 AND NOT %1) "
                                                      "ORDER BY Flx_Codigo LIMIT 1")
                                           .arg(sqlNoTransfer(LedgerColumn::accountCode)));
    other.bind(1, transactionCode);
    other.bind(2, entryCode);
    if (other.step())
        return sqlite3_column_int64(other.get(), 0);
    return std::nullopt;
}

QString Transfers::sqlNoTransfer(const QString &accountCodeColumn)
{
    return QStringLiteral("(%1 IS NULL OR %1 NOT IN (SELECT Acc_Codigo FROM Contas WHERE Acc_Sistema = '%2'))")
        .arg(accountCodeColumn, QLatin1String(kMark));
}
