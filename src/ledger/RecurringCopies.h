#pragma once
#include "ledger/LedgerEntry.h"

#include <functional>

class Connection;

// Copies of one ledger entry, each a number of days after the one before: the k-th copy falls
// k × days after the source (whole days, no month arithmetic). Each copy takes a new code from the
// counter Inf_Fluxo and the source's vendor, account, kind, invoice, amount and notes; it has no
// paid date and no link to its source.
class RecurringCopies {
public:
    static constexpr int kMostCopies = 100000;

    // Checks what the user typed before anything is written: throws DataError for a Times or a
    // Frequency that is not a whole number ("'x' is not a valid integer value"), for more copies
    // than kMostCopies, and for copies that would fall outside the calendar. Times of 0 or less
    // makes no copy.
    RecurringCopies(const LedgerEntry &source, const QString &times, const QString &days);
    int count() const { return m_times; }
    // The earliest due date among the source and its copies.
    QDate earliest() const;

    // Makes the copies, committed in batches so that a large series neither takes a commit per
    // copy nor is lost whole when a late batch fails; progress(made) after each batch.
    void make(Connection &db, const std::function<void(int made)> &progress = {}) const;

private:
    LedgerEntry m_source;
    int m_times = 0;
    qint64 m_days = 0;
};
