#pragma once
#include "core/EntryStatus.h"
#include "core/Money.h"
#include "core/MoneyAccounts.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <optional>

class Connection;

// Whether the book agrees with the bank's statement of a money account, to the cent. An entry's
// bank date is its paid date, else its due date; a statement counts the account's entries up to
// its date. The reconciled balance is the account's opening balance and every entry a finished
// reconciliation counted; the cleared balance adds the entries ticked as the bank has them (at
// first those already cleared: imported lines, and entries an imported line paid). Finishing
// marks the ticked entries reconciled, once the cleared balance is the statement's to the cent.
struct ReconcileEntry {
    qint64 rowid = 0; // which row of the ledger: a code another program wrote twice names two
    qint64 code = 0;
    QDate due, paid;
    QString vendor, account;
    Money amount;
    EntryState state = EntryState::Due;

    QDate bankDate() const { return paid.isValid() ? paid : due; }
};

struct ReconcileStatement {
    MoneyAccount account;
    QDate date;
    Money reconciled;              // the opening balance and every reconciled entry up to the date
    QList<ReconcileEntry> entries; // not yet reconciled, up to the date, by bank date

    // The rows of the entries the bank has already: what starts ticked.
    QSet<qint64> cleared() const;
    // The reconciled balance and the ticked entries (by rowid).
    Money clearedBalance(const QSet<qint64> &ticked) const;
    // What the statement's closing balance is above the cleared balance; zero when they agree.
    Money difference(Money closing, const QSet<qint64> &ticked) const;
};

// A statement's date and closing balance: of an account's last import, or of a reconciliation
// finished.
struct StatementClosing {
    QDate date;
    Money closing;
};

namespace Reconciliation {
// The money account's entries up to the date that are not yet reconciled, and its reconciled
// balance, read from the book as it is now.
ReconcileStatement read(Connection &db, const MoneyAccount &account, const QDate &date);
// The money account's balance at the end of the date as its bank has it: the opening balance and
// every entry up to the date, each on its bank date (where the money moved, not when it was due).
Money bankBalance(Connection &db, const MoneyAccount &account, const QDate &date);
// The closing balance the account's last OFX import brought; none when no import brought one.
std::optional<StatementClosing> lastStatement(Connection &db, qint64 accountCode);
// The account's latest reconciliation, so that the next one starts after it; none before the first.
std::optional<StatementClosing> last(Connection &db, qint64 accountCode);
// The date of the statement that reconciled an entry of the account of that bank date: the
// account's first reconciliation on or after it; none when there is none.
std::optional<QDate> statementOf(Connection &db, qint64 accountCode, const QDate &bankDate);
// The money account of the entry of that code and the statement that reconciled it (none when no
// reconciliation kept is on or after its bank date), when a reconciliation counted it.
struct ReconciledWith {
    MoneyAccount account;
    std::optional<QDate> statement;
};
std::optional<ReconciledWith> reconciledWith(Connection &db, qint64 entryCode);
// Marks the ticked entries (by rowid) reconciled, giving those without a paid date the statement's
// date (the bank had them by then), and keeps the statement's date and closing balance, in one
// transaction; the other entries keep their state. Worked out again from the book as it is now:
// throws DataError, saying why and changing nothing, unless the cleared balance is the closing
// balance to the cent, and on a book only read. Gives how many entries became reconciled.
int finish(Connection &db, const MoneyAccount &account, const QDate &date, Money closing, const QSet<qint64> &ticked,
           const QDateTime &doneOn);
}
