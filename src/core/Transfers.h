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

namespace Transfers {
// The mark of the program's transfer accounts in Acc_Sistema.
inline constexpr char kMark[] = "T";

// Throws DataError, saying why, when the transfer cannot be made (the same account twice, no
// amount, no date).
void check(const Transfer &transfer);
// Writes both entries in one transaction (the caller's, when one is open), making the transfer
// accounts when the book has none yet; the running balances are the caller's to refresh.
TransferLegs make(Connection &db, const Transfer &transfer);
// The other entry of the transfer that the entry (its code and Flx_CodTransacao) is one side of,
// if it is one.
std::optional<qint64> otherLeg(Connection &db, qint64 entryCode, const QVariant &transactionCode);
// The SQL condition that the entry's account (the column of its code) is no transfer account.
QString sqlNoTransfer(const QString &accountCodeColumn);
}
