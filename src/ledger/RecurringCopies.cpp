/*
 * Turns one ledger entry into a dated series in two stages. The constructor parses and checks the
 * typed numbers and tests the farthest copy, writing nothing; make then inserts the copies through
 * a LedgerWriter, a transaction per batch. The number of copies is set last in the constructor, so
 * an early return leaves it at 0 and make has nothing to do.
 */
#include "ledger/RecurringCopies.h"

#include "data/Connection.h"
#include "data/Counter.h"
#include "data/DataError.h"
#include "data/Format.h"
#include "data/Sqlite.h"

#include <QtNumeric>
#include <cstdlib>

namespace {
constexpr int kBatch = 500;
// Both end days are counted, so two dates inside the calendar lie at most 3652058 days apart;
// hence the strict < in the range test.
constexpr qint64 kCalendarDays = 3652059; // from 1 January of year 1 to 31 December 9999

qint64 wholeNumber(const QString &typed)
{
    const auto n = Format::parseWholeNumber(typed);
    if (!n)
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(typed));
    return *n;
}
}

RecurringCopies::RecurringCopies(const LedgerEntry &source, const QString &times, const QString &days)
    : m_source(source)
{
    const qint64 n = wholeNumber(times);
    if (n <= 0)
        return; // no copy: the frequency does not matter
    m_days = wholeNumber(days);
    if (n > kMostCopies)
        throw DataError(QStringLiteral("At most %1 copies can be made at once.").arg(kMostCopies));
    if (!source.due.isValid())
        throw DataError(QStringLiteral("This entry has no due date to count the copies from."));
    // the last copy is the farthest from the source; n is small, so only a huge frequency overflows
    qint64 span = 0;
    const bool inCalendar = !qMulOverflow(n, m_days, &span) && std::abs(span) < kCalendarDays;
    const QDate last = inCalendar ? source.due.addDays(span) : QDate();
    if (!last.isValid() || last.year() < 1 || last.year() > 9999)
        throw DataError(QStringLiteral("The copies would fall outside the calendar."));
    // what a copy stores is held to the rules of every entry: checked on the farthest copy
    LedgerEntry farthest = source;
    farthest.due = last;
    farthest.check();
    m_times = int(n);
}

// A negative frequency runs back in time, so the last copy is the earliest: 4 copies at -7 days
// reach 28 days before the source.
QDate RecurringCopies::earliest() const
{
    return m_days < 0 ? m_source.due.addDays(m_times * m_days) : m_source.due;
}

void RecurringCopies::make(Connection &db, const std::function<void(int)> &progress) const
{
    // The count of copies made moves on only after a commit. With 1200 copies the batches are 500,
    // 500 and 200, and a failure in the third leaves the first 1000 in the book.
    for (int made = 0; made < m_times;) {
        db.StartTransaction();
        try {
            const int batchEnd = std::min(m_times, made + kBatch);
            // Codes are reserved inside the batch's transaction, one for each copy, and handed out
            // upwards from the returned value.
            qint64 code = Counter::raise(db, "Inf_Fluxo", batchEnd - made);
            LedgerWriter writer(db);
            for (int k = made + 1; k <= batchEnd; ++k, ++code) {
                LedgerEntry copy = m_source;
                copy.due = m_source.due.addDays(k * m_days);
                copy.firstDue = m_source.firstDue.isValid() ? m_source.firstDue.addDays(k * m_days) : copy.due;
                copy.paid = QDate();
                writer.insert(code, copy);
            }
            db.Commit();
            made = batchEnd;
        } catch (...) {
            db.Rollback();
            throw;
        }
        if (progress)
            progress(made);
    }
}
