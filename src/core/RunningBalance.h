#pragma once
#include "core/Connection.h"

#include <optional>
#include <QString>

class Table;

// The running balances of the ledger: every entry's Flx_ValorPrevisto is the sum of Flx_Valor of
// all entries from the first through that one, in ledger order, from 0, and its Flx_BankBalance
// the same sum over the entries of its own money account, from that account's opening balance;
// each amount taken at its nearest whole cent and the sums added in cents.
//
// The entries are read from the file in the ledger's order (from its index alone), never through
// the dataset, and only balances that differ from the stored ones are written. Each pass is one
// transaction; the ledger table then reads the values it shows again.
class RunningBalance {
public:
    explicit RunningBalance(Table &ledger);

    // Every balance of the ledger.
    void recomputeAll();
    // The balances from the first entry due on fromDate ("yyyy-mm-dd") on, continuing from the
    // stored balance of the entry before it: what a change of entries of that day or later needs.
    // An empty date (an entry without a due date) means every balance.
    void recomputeFrom(const QString &fromDate);
    // True when nobody (this program or another) has written to the book since the last pass of
    // this object: every balance is then already what a pass would write.
    bool unchangedSinceLastPass();

private:
    void run(const QString &fromDate);

    Table &m_ledger;
    std::optional<Connection::WriteStamp> m_lastPass;
};
