#include "core/RecurringCopies.h"

#include "core/Connection.h"
#include "core/Counter.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Schema.h"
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

RecurringCopies::RecurringCopies(const LedgerEntry &source, const QString &times, const QString &days, Step step)
    : m_source(source)
    , m_step(step)
{
    const qint64 n = wholeNumber(times);
    if (n <= 0)
        return; // no copy: the frequency does not matter
    m_days = step == Step::Weeks ? 7 : step == Step::Days ? wholeNumber(days) : 0;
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

QDate RecurringCopies::earliest() const
{
    return m_days < 0 ? after(m_source.due, m_times) : m_source.due;
}

void RecurringCopies::make(Connection &db, const std::function<void(int)> &progress) const
{
    for (int made = 0; made < m_times;) {
        db.startTransaction();
        try {
            const int batchEnd = std::min(m_times, made + kBatch);
            qint64 code = Counter::raise(db, CounterColumn::entries, batchEnd - made);
            LedgerWriter writer(db);
            for (int k = made + 1; k <= batchEnd; ++k, ++code) {
                LedgerEntry copy = m_source;
                copy.due = after(m_source.due, k);
                copy.firstDue = m_source.firstDue.isValid() ? after(m_source.firstDue, k) : copy.due;
                copy.paid = QDate();
                copy.transactionCode = QVariant(); // a copy of one side of a transfer is no transfer
                writer.insert(code, copy);
            }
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
