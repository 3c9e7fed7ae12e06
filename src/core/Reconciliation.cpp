/*
 * Works out which entries of a money account the bank's statement has yet to confirm, and records
 * a statement once it agrees. The SQL conditions are built on one another from a single test of
 * the paid date, so the list, the balances and the later lookups place an entry on the same bank
 * date. A caller reads the statement, lets entries be ticked and passes the ticked rowids to
 * finish, which reads everything again inside its transaction before it writes. The row finish
 * keeps is what last and statementOf look up afterwards.
 */
#include "core/Reconciliation.h"

#include "core/BookUpgrade.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/DueSummary.h"
#include "core/Format.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

namespace {
QString hasPaidDate()
{
    return QStringLiteral("NOT %1").arg(DueSummary::sqlUnpaid(QStringLiteral("Flx_DataPagto")));
}

// The entry's bank date as stored: its paid date, else its due date.
QString bankDate()
{
    return QStringLiteral("(CASE WHEN %1 THEN Flx_DataPagto ELSE Flx_Data END)").arg(hasPaidDate());
}

// Reconciled and still paid: an entry whose paid date was taken away is due again, as the ledger
// shows it, and the bank no longer has it.
QString isReconciled()
{
    // Without coalesce a NULL status would make the comparison NULL, and so its negation in
    // entriesSql too: a paid entry without a status would then be missing from both the reconciled
    // balance and the list.
    return QStringLiteral("(coalesce(Flx_Status = %1, 0) AND %2)")
        .arg(QString::number(int(EntryState::Reconciled)), hasPaidDate());
}

// The account's entries up to the date, ?1 the next day (so that a date stored with a time of day
// is taken too); an entry without any date is counted, as in every balance.
QString upToTheDate(const QList<MoneyAccount> &accounts, qint64 accountCode)
{
    return QStringLiteral("%1 AND (%2 IS NULL OR %2 COLLATE NOCASE < ?1)")
        .arg(MoneyAccounts::sqlBelongsTo(accounts, accountCode, QStringLiteral("Flx_SavingsAccNr")), bankDate());
}

// Those not reconciled yet, listed by bank date.
QString entriesSql(const QList<MoneyAccount> &accounts, qint64 accountCode)
{
    // entryOf reads these columns by position (6 the cents, 7 the status, 8 whether it is paid),
    // so the two must change together. ?1 is left for the caller to bind.
    return QStringLiteral("SELECT rowid, Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Destinatario, Flx_AccName, %1, Flx_Status, "
                          "%2 FROM Fluxo WHERE %3 AND NOT %4 ORDER BY %5 COLLATE NOCASE, Flx_Codigo")
        .arg(Money::sqlCents(QStringLiteral("Flx_Valor")), hasPaidDate(), upToTheDate(accounts, accountCode), isReconciled(),
             bankDate());
}

// Those the condition holds for, summed in cents.
QString sumSql(const QList<MoneyAccount> &accounts, qint64 accountCode, const QString &condition)
{
    // The condition is joined by AND as it stands, so one that contains OR must bring its own
    // brackets.
    return QStringLiteral("SELECT sum(%1) FROM Fluxo WHERE %2 AND %3")
        .arg(Money::sqlCents(QStringLiteral("Flx_Valor")), upToTheDate(accounts, accountCode), condition);
}

// The account's opening balance and its entries up to the date that the condition holds for.
Money balanceOf(Connection &db, const MoneyAccount &account, const QDate &date, const QString &condition)
{
    SqliteStatement sum(db.handle(), sumSql(MoneyAccounts::all(db.handle()), account.code, condition));
    sum.bind(1, Format::storedDate(date.addDays(1)));
    // A sum over no rows is still one row, holding NULL, which reads as 0 cents: the balance is
    // then the opening balance of the account passed in.
    return account.opening + (sum.step() ? Money::fromCents(sqlite3_column_int64(sum.get(), 0)) : Money());
}

ReconcileEntry entryOf(sqlite3_stmt *row)
{
    const auto text = [row](int column) { return SqliteValues::column(row, column).toString(); };
    ReconcileEntry entry;
    entry.rowid = sqlite3_column_int64(row, 0);
    entry.code = sqlite3_column_int64(row, 1);
    entry.due = Format::parseStoredDate(text(2));
    entry.paid = Format::parseStoredDate(text(3));
    entry.vendor = text(4);
    entry.account = text(5);
    entry.amount = Money::fromCents(sqlite3_column_int64(row, 6));
    entry.state = EntryStatus::of(SqliteValues::column(row, 7), sqlite3_column_int(row, 8) != 0);
    return entry;
}

// The statement's date and closing balance in cents that the select (of one account, ?1) reads.
std::optional<StatementClosing> closingOf(Connection &db, const QString &select, qint64 accountCode)
{
    // The select must give the date first and the cents second; only its first row is read.
    SqliteStatement read(db.handle(), select);
    read.bind(1, accountCode);
    if (!read.step())
        return std::nullopt;
    return StatementClosing{Format::parseStoredDate(SqliteValues::column(read.get(), 0).toString()),
                            Money::fromCents(sqlite3_column_int64(read.get(), 1))};
}
}

QSet<qint64> ReconcileStatement::cleared() const
{
    QSet<qint64> rows;
    for (const ReconcileEntry &e : entries)
        if (e.state == EntryState::Cleared)
            rows.insert(e.rowid);
    return rows;
}

Money ReconcileStatement::clearedBalance(const QSet<qint64> &ticked) const
{
    // Goes through the entries rather than the ticks, so a ticked rowid that is not listed adds
    // nothing. With 100.00 reconciled, row 7 of -30.00 and row 9 of 20.00, ticking 7 and 50 gives
    // 70.00.
    Money balance = reconciled;
    for (const ReconcileEntry &e : entries)
        if (ticked.contains(e.rowid))
            balance += e.amount;
    return balance;
}

// Against a cleared balance of 70.00, a closing balance of 90.00 gives 20.00: an entry of that
// amount left unticked would explain it.
Money ReconcileStatement::difference(Money closing, const QSet<qint64> &ticked) const
{
    return closing - clearedBalance(ticked);
}

ReconcileStatement Reconciliation::read(Connection &db, const MoneyAccount &account, const QDate &date)
{
    // The balance takes the entries isReconciled holds for and the list those it does not, both up
    // to the same date, so no entry is counted and listed at once.
    ReconcileStatement statement{account, date, balanceOf(db, account, date, isReconciled()), {}};
    SqliteStatement rows(db.handle(), entriesSql(MoneyAccounts::all(db.handle()), account.code));
    rows.bind(1, Format::storedDate(date.addDays(1)));
    while (rows.step())
        statement.entries.append(entryOf(rows.get()));
    return statement;
}

Money Reconciliation::bankBalance(Connection &db, const MoneyAccount &account, const QDate &date)
{
    // A condition that holds for every row: reconciled or not, each entry up to the date counts.
    return balanceOf(db, account, date, QStringLiteral("1"));
}

std::optional<StatementClosing> Reconciliation::lastStatement(Connection &db, qint64 accountCode)
{
    return closingOf(db,
                     QStringLiteral("SELECT Stb_Date, Stb_Cents FROM %1 WHERE Sav_Code = ?1")
                         .arg(QLatin1String(BookUpgrade::kStatementBalances)),
                     accountCode);
}

std::optional<StatementClosing> Reconciliation::last(Connection &db, qint64 accountCode)
{
    // The latest by the statement's date, not by when the work was done, which Rec_DoneOn keeps.
    return closingOf(db,
                     QStringLiteral("SELECT Rec_Date, Rec_Cents FROM %1 WHERE Sav_Code = ?1 ORDER BY Rec_Date DESC LIMIT 1")
                         .arg(QLatin1String(BookUpgrade::kReconciliations)),
                     accountCode);
}

std::optional<QDate> Reconciliation::statementOf(Connection &db, qint64 accountCode, const QDate &bankDate)
{
    // min gives one row even when nothing matches, holding NULL, so "none" shows as an invalid
    // date and not as a missing row. With statements of 31 January and 29 February, a bank date of
    // 10 February finds the second and one of 5 March finds none.
    SqliteStatement read(db.handle(), QStringLiteral("SELECT min(Rec_Date) FROM %1 WHERE Sav_Code = ?1 AND Rec_Date >= ?2")
                                          .arg(QLatin1String(BookUpgrade::kReconciliations)));
    read.bind(1, accountCode);
    read.bind(2, Format::storedDate(bankDate));
    const QDate date = read.step() ? Format::parseStoredDate(SqliteValues::column(read.get(), 0).toString()) : QDate();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<Reconciliation::ReconciledWith> Reconciliation::reconciledWith(Connection &db, qint64 entryCode)
{
    SqliteStatement read(db.handle(),
                         QStringLiteral("SELECT Flx_Status, %1, %2, Flx_SavingsAccNr FROM Fluxo WHERE Flx_Codigo = ?1")
                             .arg(hasPaidDate(), bankDate()));
    read.bind(1, entryCode);
    const auto value = [&read](int column) { return SqliteValues::column(read.get(), column); };
    // The step must come first, as value reads the row it lands on. Where a code occurs twice,
    // only the first row SQLite returns is looked at.
    if (!read.step() || EntryStatus::of(value(0), value(1).toBool()) != EntryState::Reconciled)
        return std::nullopt;
    const MoneyAccount account = MoneyAccounts::ofEntry(MoneyAccounts::all(db.handle()), value(3).toString());
    return ReconciledWith{account, statementOf(db, account.code, Format::parseStoredDate(value(2).toString()))};
}

int Reconciliation::finish(Connection &db, const MoneyAccount &account, const QDate &date, Money closing,
                           const QSet<qint64> &ticked, const QDateTime &doneOn)
{
    db.checkWritable();
    int count = 0;
    // Reading, checking and marking share one transaction, so the entries marked are those that
    // were added up. The check throws before the first UPDATE.
    db.inOneTransaction([&] {
        // the figures as the book holds them now, not as a window read them a while ago
        const ReconcileStatement statement = read(db, account, date);
        const Money difference = statement.difference(closing, ticked);
        if (!difference.isZero())
            throw DataError(QStringLiteral("The reconciliation of %1 on %2 is not finished: the cleared balance %3 differs "
                                           "from the statement's closing balance %4 by %5. Nothing was changed.")
                                .arg(MoneyAccounts::title(account), Format::date(date), statement.clearedBalance(ticked).text(),
                                     closing.text(), difference.text()));
        // The paid date is filled in because isReconciled asks for one: without it the entry would
        // be listed again next time. One due 28 March and unpaid, on a statement of 31 March, is
        // stored as paid 31 March; a paid date already there stays.
        SqliteStatement mark(db.handle(), QStringLiteral("UPDATE Fluxo SET Flx_Status = %1, "
                                                         "Flx_DataPagto = CASE WHEN %2 THEN Flx_DataPagto ELSE ?2 END "
                                                         "WHERE rowid = ?1")
                                              .arg(QString::number(int(EntryState::Reconciled)), hasPaidDate()));
        // The same walk as in clearedBalance: a tick on a row no longer listed is neither marked
        // nor counted.
        for (const ReconcileEntry &e : statement.entries) {
            if (!ticked.contains(e.rowid))
                continue;
            // SQLite takes no new values on a statement that has been stepped until it is reset.
            mark.reset();
            mark.bind(1, e.rowid);
            mark.bind(2, Format::storedDate(date));
            mark.step();
            ++count;
        }
        // Kept even when nothing was ticked, as when the reconciled entries alone already meet the
        // closing balance; finish then gives 0.
        SqliteStatement keep(db.handle(), QStringLiteral("INSERT OR REPLACE INTO %1 (Sav_Code, Rec_Date, Rec_Cents, Rec_DoneOn) "
                                                         "VALUES (?1, ?2, ?3, ?4)")
                                              .arg(QLatin1String(BookUpgrade::kReconciliations)));
        keep.bind(1, account.code);
        keep.bind(2, Format::storedDate(date));
        keep.bind(3, closing.cents());
        keep.bind(4, doneOn.toString(Qt::ISODate));
        keep.step();
    });
    return count;
}
