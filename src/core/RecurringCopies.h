#pragma once
#include "core/LedgerEntry.h"
#include "core/Series.h"

#include <functional>

class Connection;

// Copies of one ledger entry at a steady step: the k-th copy falls k × days after the source, or k
// weeks, or k months on the source's day of the month (the month's last day where a month is
// shorter: a rent due on 01/31 falls on 02/28, 03/31, 04/30). Each copy takes a new code from the
// counter Inf_Fluxo and the source's vendor, account, kind, invoice, amount and notes; it has no
// paid date. The source and its copies make a series (core/Series), so that the rest of it can be
// changed or deleted at once.
class RecurringCopies {
public:
    static constexpr int kMostCopies = 100000;
    enum class Step { Days, Weeks, Months };

    // Checks what the user typed before anything is written: throws DataError for a Times or (by
    // days) a Frequency that is not a whole number ("'x' is not a valid integer value"), for more
    // copies than kMostCopies, and for copies that would fall outside the calendar. Times of 0 or
    // less makes no copy. With an end date the copies go up to and including it: as many as fall
    // due by then, or Times of them when that is fewer (Times may then be left empty); an end
    // date that no copy reaches is refused.
    RecurringCopies(const LedgerEntry &source, const QString &times, const QString &days, Step step = Step::Days,
                    const QDate &until = {});
    int count() const { return m_times; }
    // The earliest due date among the source and its copies.
    QDate earliest() const;
    // The due date of the last copy; invalid when there is none.
    QDate last() const;

    // Makes the copies of the entry of that code, committed in batches so that a large series
    // neither takes a commit per copy nor is lost whole when a late batch fails; progress(made)
    // after each batch. The source and every copy are recorded in the source's series (a new one
    // when it is in none) with each batch.
    void make(Connection &db, qint64 sourceCode, const std::function<void(int made)> &progress = {}) const;

private:
    QDate after(const QDate &date, qint64 k) const; // k steps after date
    qint64 stepsUntil(const QDate &until) const;    // how many copies fall due by then
    Series::Repeat repeat() const;                  // what the series' columns say of the step

    LedgerEntry m_source;
    int m_times = 0;
    Step m_step = Step::Days;
    qint64 m_days = 0;
};
