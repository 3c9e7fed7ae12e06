#include "core/RecurringCopies.h"

#include "core/Connection.h"
#include "core/Counter.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Series.h"
#include "core/Sqlite.h"

#include <QtNumeric>
#include <cstdlib>

namespace {
constexpr int kBatch = 500;
constexpr qint64 kCalendarDays = 3652059; // from 1 January of year 1 to 31 December 9999

qint64 wholeNumber(const QString &typed)
{
    const auto n = Format::parseWholeNumber(typed);
    if (!n)
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(typed));
    return *n;
}
}

RecurringCopies::RecurringCopies(const LedgerEntry &source, const QString &times, const QString &days, Step step,
                                 const QDate &until)
    : m_source(source)
    , m_step(step)
{
    const bool timesGiven = !until.isValid() || !times.trimmed().isEmpty();
    qint64 n = timesGiven ? wholeNumber(times) : 0;
    if (timesGiven && n <= 0)
        return; // no copy: the frequency does not matter
    m_days = step == Step::Weeks ? 7 : step == Step::Days ? wholeNumber(days) : 0;
    if (until.isValid()) {
        if (!source.due.isValid())
            throw DataError(QStringLiteral("This entry has no due date to count the copies from."));
        const qint64 reached = stepsUntil(until);
        if (reached <= 0)
            throw DataError(QStringLiteral("No copy falls due by the end date %1: the first would be due %2.")
                                .arg(Format::date(until), Format::date(after(source.due, 1))));
        n = timesGiven ? std::min(n, reached) : reached;
    }
    if (n > kMostCopies)
        throw DataError(QStringLiteral("At most %1 copies can be made at once.").arg(kMostCopies));
    if (!source.due.isValid())
        throw DataError(QStringLiteral("This entry has no due date to count the copies from."));
    // the last copy is the farthest from the source; n is small, so only a huge frequency overflows
    qint64 span = 0;
    const bool inCalendar = step == Step::Months || (!qMulOverflow(n, m_days, &span) && std::abs(span) < kCalendarDays);
    const QDate last = inCalendar ? after(source.due, n) : QDate();
    if (!last.isValid() || last.year() < 1 || last.year() > 9999)
        throw DataError(QStringLiteral("The copies would fall outside the calendar."));
    // what a copy stores is held to the rules of every entry: checked on the farthest copy
    LedgerEntry farthest = source;
    farthest.due = last;
    farthest.check();
    m_times = int(n);
}

QDate RecurringCopies::after(const QDate &date, qint64 k) const
{
    // months are counted from the source, not from the copy before, so a short month does not
    // pull every later copy back
    return m_step == Step::Months ? date.addMonths(int(k)) : date.addDays(k * m_days);
}

qint64 RecurringCopies::stepsUntil(const QDate &until) const
{
    const QDate &due = m_source.due;
    if (m_step == Step::Months) {
        qint64 months = qint64(until.year() - due.year()) * 12 + until.month() - due.month();
        if (due.addMonths(int(months)) > until)
            --months; // the day of the month is not reached yet
        return months;
    }
    if (m_days == 0)
        throw DataError(QStringLiteral("Copies every 0 days never reach an end date."));
    return due.daysTo(until) / m_days; // none when the end date is on the other side
}

QDate RecurringCopies::last() const
{
    return m_times > 0 ? after(m_source.due, m_times) : QDate();
}

QDate RecurringCopies::earliest() const
{
    return m_days < 0 ? after(m_source.due, m_times) : m_source.due;
}

Series::Repeat RecurringCopies::repeat() const
{
    switch (m_step) {
    case Step::Days:
        return {QStringLiteral("Days"), m_days, m_times};
    case Step::Weeks:
        return {QStringLiteral("Weeks"), 7, m_times};
    case Step::Months:
        break;
    }
    return {QStringLiteral("Months"), 1, m_times};
}

void RecurringCopies::make(Connection &db, qint64 sourceCode, const std::function<void(int)> &progress) const
{
    const qint64 series = Series::of(db, sourceCode).value_or(sourceCode); // a member keeps its series
    const Series::Repeat repeat = this->repeat();
    for (int made = 0; made < m_times;) {
        db.startTransaction();
        try {
            const int batchEnd = std::min(m_times, made + kBatch);
            qint64 code = Counter::raise(db, CounterColumn::entries, batchEnd - made);
            QList<qint64> members;
            if (made == 0)
                members << sourceCode;
            LedgerWriter writer(db);
            for (int k = made + 1; k <= batchEnd; ++k, ++code) {
                LedgerEntry copy = m_source;
                copy.due = after(m_source.due, k);
                copy.firstDue = m_source.firstDue.isValid() ? after(m_source.firstDue, k) : copy.due;
                copy.paid = QDate();
                copy.transactionCode = QVariant(); // a copy of one side of a transfer is no transfer
                writer.insert(code, copy);
                members << code;
            }
            Series::join(db, series, members, repeat);
            db.commit();
            made = batchEnd;
        } catch (...) {
            db.rollback();
            throw;
        }
        if (progress)
            progress(made);
    }
}
