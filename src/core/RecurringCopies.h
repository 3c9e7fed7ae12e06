#pragma once
#include "core/LedgerEntry.h"

#include <functional>

class Connection;

// Copies of one ledger entry at a steady step: the k-th copy falls k × days after the source, or k
// weeks, or k months on the source's day of the month (the month's last day where a month is
// shorter: a rent due on 01/31 falls on 02/28, 03/31, 04/30). Each copy takes a new code from the
// counter Inf_Fluxo and the source's vendor, account, kind, invoice, amount and notes; it has no
// paid date and no link to its source.
class RecurringCopies {
public:
    static constexpr int kMostCopies = 100000;
    enum class Step { Days, Weeks, Months };

    // Checks what the user typed before anything is written: throws DataError for a Times or (by
    // days) a Frequency that is not a whole number ("'x' is not a valid integer value"), for more
    // copies than kMostCopies, and for copies that would fall outside the calendar. Times of 0 or
    // less makes no copy.
    RecurringCopies(const LedgerEntry &source, const QString &times, const QString &days, Step step = Step::Days);
    int count() const { return m_times; }
    // The earliest due date among the source and its copies.
    QDate earliest() const;

    // Makes the copies, committed in batches so that a large series neither takes a commit per
    // copy nor is lost whole when a late batch fails; progress(made) after each batch.
    void make(Connection &db, const std::function<void(int made)> &progress = {}) const;

private:
    QDate after(const QDate &date, qint64 k) const; // k steps after date

    LedgerEntry m_source;
    int m_times = 0;
    Step m_step = Step::Days;
    qint64 m_days = 0;
};
