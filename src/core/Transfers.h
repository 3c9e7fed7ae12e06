#pragma once
#include "core/LedgerEntry.h"
#include "core/MoneyAccounts.h"

#include <optional>

class Connection;

// Money moved from one money account to another: two entries, money out of one and into the
// other, that share a transaction code and stand on the program's two transfer accounts (marked as
// the program's own), so that a transfer is neither an expense nor an income.
struct Transfer {
    MoneyAccount from, to;
    QDate date;
    Money amount; // above zero
    QString notes;
};

struct TransferLegs {
    qint64 out = 0, in = 0; // the entries' codes
};

// A transfer as seen from one of its sides: the other side and the two money accounts.
struct TransferSides {
    qint64 other = 0; // the other side's code
    QVariant transactionCode;
    bool otherIsOut = false; // the other side is the money out
    MoneyAccount from, to;   // money out of from, into to
    qint64 accountCode = 0;  // the transfer account the side stands on
    QString otherDue;        // the other side's due date as stored
};

namespace Transfers {
// The mark of the program's transfer accounts in Acc_Sistema.
inline constexpr char kMark[] = "T";

// Throws DataError, saying why, when the transfer cannot be made (the same account twice, no
// amount, no date).
void check(const Transfer &transfer);
// Writes both entries in one transaction (the caller's, when one is open), making the transfer
// accounts when the book has none yet; the running balances are the caller's to refresh.
TransferLegs make(Connection &db, const Transfer &transfer);
// Makes an ordinary entry and a bank line of another money account the two sides of one transfer
// (the line's amount has the other sign): the entry moves onto the transfer account of its side
// with the program's text in the place of its vendor (its dates, amount and notes stay), and the
// line is added with the code given as the other side, on its own date. Inside the caller's
// transaction; the running balances are the caller's to refresh.
void join(Connection &db, qint64 entryCode, const LedgerEntry &line, qint64 lineCode);
// The other entry of the transfer that the entry (its code and Flx_CodTransacao) is one side of,
// if it is one.
std::optional<qint64> otherLeg(Connection &db, qint64 entryCode, const QVariant &transactionCode);
// The transfer that the entry (its code and Flx_CodTransacao) is one side of, if it is one.
std::optional<TransferSides> sidesOf(Connection &db, qint64 entryCode, const QVariant &transactionCode);
// The transfer as a change to one of its sides leaves it. Throws DataError, saying why, when the
// change would leave no transfer: the side moved to another account (it would become an ordinary
// entry and the other side would stand alone), both sides in one money account, nothing moved.
Transfer changed(const QList<MoneyAccount> &accounts, const TransferSides &sides, const LedgerEntry &side);
// Makes the other side follow a change to one side (as changed() checks it): the same due date,
// paid date and notes, the amount moved with its own sign and, where it names no vendor of the
// book, the side's money account in its text. Inside the caller's transaction; the running
// balances are the caller's to refresh.
void follow(Connection &db, const TransferSides &sides, const LedgerEntry &side);
// Deletes the other side, inside the caller's transaction.
void removeOther(Connection &db, const TransferSides &sides);
// The SQL condition that the entry's account (the column of its code) is no transfer account.
QString sqlNoTransfer(const QString &accountCodeColumn);
}
