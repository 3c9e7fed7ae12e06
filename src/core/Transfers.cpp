/*
 * Records money moved between two money accounts as two ledger entries, one out and one in, that
 * share a transaction code and stand on accounts marked as transfer accounts. Such a pair is
 * either written whole by make or completed by join, which turns an existing entry into one side
 * and adds the other. For a later change, sidesOf finds the pair, and its result is handed to
 * follow or removeOther, which touch only the other side: the edited entry itself is the caller's
 * to write. Of these, only make opens a transaction here.
 */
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
    // Found by mark and kind, not by name, so a renamed account is still recognised. If there are
    // several, the lowest code is used each time.
    SqliteStatement find(db.handle(), QStringLiteral("SELECT Acc_Codigo, Acc_Name FROM Contas WHERE Acc_Sistema = ?1 AND "
                                                     "Acc_DC = ?2 ORDER BY Acc_Codigo LIMIT 1"));
    find.bind(1, QString::fromLatin1(Transfers::kMark));
    find.bind(2, StoredKind::textOf(kind));
    if (find.step())
        return {sqlite3_column_int64(find.get(), 0), SqliteValues::column(find.get(), 1).toString(), kind};
    const bool out = kind == AccountKind::Payable;
    TransferAccount made{Counter::raise(db, CounterColumn::accounts, 1),
                         out ? QStringLiteral("Transfer out") : QStringLiteral("Transfer in"), kind};
    // Runs on the caller's connection, so within make the new account belongs to the same
    // transaction as the two entries.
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

// What a side says in the place of a vendor: where the money goes to, or comes from.
QString sideText(AccountKind kind, const MoneyAccount &otherAccount)
{
    return (kind == AccountKind::Payable ? QStringLiteral("To %1") : QStringLiteral("From %1")).arg(otherAccount.name);
}

// The money account an entry belongs to by its number, as MoneyAccounts::sqlAccountOf reads it.
MoneyAccount accountOf(const QList<MoneyAccount> &accounts, const QString &number)
{
    // An empty number and one that no account has both lead to the first account, so the list must
    // not be empty.
    return number.isEmpty() ? accounts.first() : MoneyAccounts::withNumber(accounts, number).value_or(accounts.first());
}

// Builds one side; moneyAccount is its own and otherAccount only supplies the text. For 50.00 from
// Bank to Cash, the out leg lies on Bank and says "To Cash", the in leg lies on Cash and says
// "From Bank". Both are given the amount as a positive 50.00, and the kind decides the sign.
LedgerEntry leg(const Transfer &transfer, const TransferAccount &account, const MoneyAccount &moneyAccount,
                const MoneyAccount &otherAccount, qint64 transactionCode)
{
    LedgerEntry entry;
    entry.due = transfer.date;
    entry.vendor = sideText(account.kind, otherAccount);
    entry.accountCode = account.code;
    entry.account = account.name;
    entry.kind = account.kind;
    entry.pr = account.kind == AccountKind::Payable ? QStringLiteral("P") : QStringLiteral("R");
    entry.amount = transfer.amount; // the sign rule makes the money out a debit
    // Empty notes are passed as NULL, not as an empty text.
    entry.notes = transfer.notes.isEmpty() ? QVariant() : QVariant(transfer.notes);
    entry.paid = transfer.date; // moved when it is made: nothing is left due
    entry.moneyAccountNumber = moneyAccount.number;
    entry.moneyAccountName = moneyAccount.name;
    entry.transactionCode = transactionCode;
    return entry;
}
}

// Holds the rules for a new transfer and, through changed, for an edited one. It only throws and
// writes nothing, so it can run ahead of any change to the book.
void Transfers::check(const Transfer &transfer)
{
    if (transfer.from.code == transfer.to.code)
        throw DataError(QStringLiteral("Money moves from one money account to another: choose two different accounts."));
    if (!transfer.date.isValid())
        throw DataError(QStringLiteral("Please, inform the Date of the transfer!"));
    // The direction lies in from and to, so the amount itself must be above zero.
    if (transfer.amount.isNegative() || transfer.amount.isZero())
        throw DataError(QStringLiteral("Please, inform the Amount moved (above 0.00)!"));
    if (!transfer.amount.withinLargest())
        throw DataError(QStringLiteral("'%1' is too large an amount: the largest is %2")
                            .arg(transfer.amount.text(), Money::largest().text()));
}

TransferLegs Transfers::make(Connection &db, const Transfer &transfer)
{
    // Refused before the transaction starts, so a bad transfer uses up no codes and makes no
    // accounts.
    check(transfer);
    TransferLegs legs;
    db.inOneTransaction([&] {
        const TransferAccount out = transferAccount(db, AccountKind::Payable);
        const TransferAccount in = transferAccount(db, AccountKind::Receivable);
        const qint64 transaction = Counter::raise(db, CounterColumn::transactions, 1);
        // Takes two entry codes at once and counts on getting the first of them: if raise returns
        // 500, the legs are 500 and 501.
        legs.out = Counter::raise(db, CounterColumn::entries, 2);
        legs.in = legs.out + 1;
        LedgerWriter writer(db);
        writer.insert(legs.out, leg(transfer, out, transfer.from, transfer.to, transaction));
        // The accounts change places here: each leg belongs to the first one passed and names the
        // second.
        writer.insert(legs.in, leg(transfer, in, transfer.to, transfer.from, transaction));
    });
    return legs;
}

// The entry must already be in the book, while line is written here as a new entry under lineCode.
// Each keeps its own amount and money account; what changes is the account, the vendor text and
// the transaction code that ties them.
void Transfers::join(Connection &db, qint64 entryCode, const LedgerEntry &line, qint64 lineCode)
{
    const QList<MoneyAccount> accounts = MoneyAccounts::all(db.handle());
    SqliteStatement read(db.handle(), QStringLiteral("SELECT Flx_SavingsAccNr, %1 FROM Fluxo WHERE Flx_Codigo = ?1")
                                          .arg(Money::sqlCents(LedgerColumn::amount)));
    read.bind(1, entryCode);
    if (!read.step())
        throw DataError(QStringLiteral("The entry %1 is no longer in the book.").arg(entryCode));
    const MoneyAccount entryAccount = accountOf(accounts, SqliteValues::column(read.get(), 0).toString());
    const Money entryAmount = Money::fromCents(sqlite3_column_int64(read.get(), 1));
    const MoneyAccount lineAccount = accountOf(accounts, line.moneyAccountNumber);
    // The line's sign sets both directions: at -50.00 the line is the side out and the entry the
    // side in. A line without an amount counts as zero and so comes in.
    const bool lineIsOut = line.amount.value_or(Money()).isNegative();
    const TransferAccount lineSide = transferAccount(db, lineIsOut ? AccountKind::Payable : AccountKind::Receivable);
    const TransferAccount entrySide = transferAccount(db, lineIsOut ? AccountKind::Receivable : AccountKind::Payable);
    const qint64 transaction = Counter::raise(db, CounterColumn::transactions, 1);

    LedgerEntry added = line;
    added.accountCode = lineSide.code;
    added.account = lineSide.name;
    added.kind = lineSide.kind;
    added.otherKind.clear();
    added.pr = lineIsOut ? QStringLiteral("P") : QStringLiteral("R");
    // Code 0 marks the vendor text as the program's own, which is what lets follow rewrite it
    // later.
    added.vendorCode = 0;
    added.vendor = sideText(lineSide.kind, entryAccount);
    added.transactionCode = transaction;
    LedgerWriter(db).insert(lineCode, added);

    // A blank paid date is filled with the entry's own date, since moved money is not left due; a
    // date already there stays.
    SqliteStatement move(db.handle(), QStringLiteral("UPDATE Fluxo SET Flx_AccCodigo = ?1, Flx_AccName = ?2, Flx_DC = ?3, "
                                                     "Flx_PR = ?4, Flx_DestinatarioCodigo = 0, Flx_Destinatario = ?5, "
                                                     "Flx_CodTransacao = ?6, Flx_Debito = ?7, Flx_Credito = ?8, "
                                                     "Flx_DataPagto = coalesce(nullif(trim(Flx_DataPagto), ''), Flx_Data) "
                                                     "WHERE Flx_Codigo = ?9"));
    const bool entryIsOut = entrySide.kind == AccountKind::Payable;
    move.bind(1, entrySide.code);
    move.bind(2, entrySide.name);
    move.bind(3, StoredKind::textOf(entrySide.kind));
    move.bind(4, entryIsOut ? QStringLiteral("P") : QStringLiteral("R"));
    move.bind(5, sideText(entrySide.kind, lineAccount));
    move.bind(6, transaction);
    // One of debit and credit gets the amount and the other is set to NULL, so nothing remains in
    // the column of the entry's former direction.
    move.bind(7, entryIsOut ? entryAmount.toVariant() : QVariant());
    move.bind(8, entryIsOut ? QVariant() : entryAmount.toVariant());
    move.bind(9, entryCode);
    move.step();
}

std::optional<qint64> Transfers::otherLeg(Connection &db, qint64 entryCode, const QVariant &transactionCode)
{
    // Ordinary entries may have no transaction code, and NULL equals nothing in SQL, so the query
    // is spared.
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

std::optional<TransferSides> Transfers::sidesOf(Connection &db, qint64 entryCode, const QVariant &transactionCode)
{
    const std::optional<qint64> other = otherLeg(db, entryCode, transactionCode);
    if (!other)
        return std::nullopt;
    const QList<MoneyAccount> accounts = MoneyAccounts::all(db.handle());
    // Both sides come from one query in no set order; the first column is 1 for the other side and
    // 0 for the entry asked about.
    SqliteStatement read(db.handle(), QStringLiteral("SELECT Flx_Codigo = ?2, Flx_DC, Flx_SavingsAccNr, Flx_AccCodigo, Flx_Data "
                                                     "FROM Fluxo WHERE Flx_Codigo IN (?1, ?2) AND Flx_CodTransacao = ?3"));
    read.bind(1, entryCode);
    read.bind(2, *other);
    read.bind(3, transactionCode);
    TransferSides sides;
    sides.other = *other;
    sides.transactionCode = transactionCode;
    MoneyAccount own, others;
    while (read.step()) {
        const auto value = [&read](int column) { return SqliteValues::column(read.get(), column); };
        const MoneyAccount account = accountOf(accounts, value(2).toString());
        if (value(0).toBool()) {
            sides.otherIsOut = StoredKind::kindOf(value(1).toString()) == AccountKind::Payable;
            sides.otherDue = value(4).toString();
            others = account;
        } else {
            sides.accountCode = value(3).toLongLong();
            own = account;
        }
    }
    // The direction is read from the other side alone: if it is the side out, the money came from
    // its account and went to the entry's own.
    sides.from = sides.otherIsOut ? others : own;
    sides.to = sides.otherIsOut ? own : others;
    return sides;
}

// Rebuilds the whole transfer from one edited side: that side gives the date, amount, notes and
// its money account, while the opposite money account comes from sides. Choosing the opposite
// account for this side too is refused by check.
Transfer Transfers::changed(const QList<MoneyAccount> &accounts, const TransferSides &sides, const LedgerEntry &side)
{
    if (side.accountCode != sides.accountCode)
        throw DataError(QStringLiteral("This entry is one side of a transfer, so it stays on its account. To make it an "
                                       "ordinary entry, delete the transfer (both sides) and add the entry again."));
    const MoneyAccount own = accountOf(accounts, side.moneyAccountNumber);
    // the money out is stored negative; what comes in must come in as typed, above nothing
    const Money typed = side.amount.value_or(Money());
    // On the side out, a stored -50.00 becomes 50.00. On the side in, -50.00 stays negative and
    // check refuses it.
    Transfer transfer{sides.otherIsOut ? sides.from : own, sides.otherIsOut ? own : sides.to, side.due,
                      sides.otherIsOut ? typed : typed.abs(), side.notes.toString()};
    check(transfer);
    return transfer;
}

void Transfers::follow(Connection &db, const TransferSides &sides, const LedgerEntry &side)
{
    // Checks the edit again and throws before the other side is touched.
    const Transfer moved = changed(MoneyAccounts::all(db.handle()), sides, side);
    LedgerEntry other;
    other.due = moved.date;
    other.kind = sides.otherIsOut ? AccountKind::Payable : AccountKind::Receivable;
    other.amount = moved.amount; // the sign rule makes the money out a debit
    other.paid = side.paid;
    other.notes = side.notes;
    // other is filled only in part, yet columns() also lists fields not set here; this list keeps
    // their blanks from overwriting the other side's account, money account and codes.
    const QList<QLatin1String> followed{LedgerColumn::dueDate, LedgerColumn::month, LedgerColumn::paidDate, LedgerColumn::notes,
                                        LedgerColumn::amount,  LedgerColumn::debit, LedgerColumn::credit};
    QStringList sets;
    QVariantList values;
    for (const auto &[column, value] : other.columns()) {
        if (!followed.contains(column))
            continue;
        values << value;
        // The value is added first, so the size is its 1-based mark: the third column kept gets
        // ?3.
        sets << QStringLiteral("%1 = ?%2").arg(column).arg(values.size());
    }
    // a vendor the user gave the other side stays; the program's text names the side's account
    values << sideText(other.kind, sides.otherIsOut ? moved.to : moved.from) << sides.other << sides.transactionCode;
    // The last three marks follow the columns: with seven of them, the vendor text is ?8, the
    // entry ?9 and the transaction code ?10. A vendor code of 0 or NULL means the text is the
    // program's and may be replaced.
    SqliteStatement update(db.handle(), QStringLiteral("UPDATE Fluxo SET %1, Flx_Destinatario = CASE WHEN "
                                                       "coalesce(Flx_DestinatarioCodigo, 0) = 0 THEN ?%2 ELSE Flx_Destinatario "
                                                       "END WHERE Flx_Codigo = ?%3 AND Flx_CodTransacao = ?%4")
                                            .arg(sets.join(QStringLiteral(", ")))
                                            .arg(values.size() - 2)
                                            .arg(values.size() - 1)
                                            .arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        update.bind(i + 1, values[i]);
    update.step();
}

void Transfers::removeOther(Connection &db, const TransferSides &sides)
{
    // Matches the transaction code as well as the entry code, so an entry that has since left the
    // pair is not deleted. Finding nothing is no error.
    SqliteStatement remove(db.handle(), QStringLiteral("DELETE FROM Fluxo WHERE Flx_Codigo = ?1 AND Flx_CodTransacao = ?2"));
    remove.bind(1, sides.other);
    remove.bind(2, sides.transactionCode);
    remove.step();
}

QString Transfers::sqlNoTransfer(const QString &accountCodeColumn)
{
    // The NULL test is needed because NULL NOT IN a list with entries gives NULL, which WHERE
    // takes as false: entries without an account would drop out. The mark stands inside SQL
    // quotes, so it must not contain one.
    return QStringLiteral("(%1 IS NULL OR %1 NOT IN (SELECT Acc_Codigo FROM Contas WHERE Acc_Sistema = '%2'))")
        .arg(accountCodeColumn, QLatin1String(kMark));
}
