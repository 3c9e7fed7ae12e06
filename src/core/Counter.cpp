/*
 * Gives out codes by raising a counter column of Informativo directly in SQL, and keeps a document
 * number and its counter in line through their fields, so those changes pass through the dataset's
 * edit and post.
 */
#include "core/Counter.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Dataset.h"
#include "core/Field.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

qint64 Counter::raise(Connection &db, const QString &counter, qint64 n)
{
    db.checkWritable(); // a book open only for reading says why before SQLite refuses the write
    SqliteStatement make(db.handle(), QStringLiteral("INSERT INTO Informativo (%1) SELECT NULL WHERE NOT EXISTS "
                                                     "(SELECT 1 FROM Informativo)")
                                          .arg(counter));
    make.step();
    // A counter of 7 raised by 3 becomes 10, giving codes 8 to 10. The limit is tested before the
    // addition; when it would be passed, no row is updated and the first step returns false.
    SqliteStatement up(db.handle(), QStringLiteral("UPDATE Informativo SET %1 = coalesce(%1, 0) + ?1 "
                                                   "WHERE rowid = (SELECT min(rowid) FROM Informativo) "
                                                   "AND coalesce(%1, 0) <= 9223372036854775807 - ?1 RETURNING %1")
                                        .arg(counter));
    up.bind(1, n);
    if (!up.step())
        throw DataError(QStringLiteral("No new code can be given: the counter %1 of the book %2 has reached its "
                                       "highest value. Nothing was saved.")
                            .arg(counter, db.path()));
    const qint64 last = sqlite3_column_int64(up.get(), 0);
    // Steps the statement to its end, so that outside a transaction its write is committed here.
    while (up.step()) {}
    return last - n + 1;
}

void Counter::keepInStep(Field &number, const Field &counter)
{
    if (number.asLargeInt() <= counter.asLargeInt())
        number.setAsLargeInt(counter.asLargeInt());
}

void Counter::followNumber(Field &number, Field &counter)
{
    keepInStep(number, counter);
    const qint64 saved = number.asLargeInt();
    // Counter 7 and number 12 leave the counter at 11; with number 5, keepInStep has already made
    // it 7 and the counter stays.
    if (counter.asLargeInt() < saved) {
        Dataset &counters = counter.dataset();
        counters.edit();
        counter.setAsLargeInt(saved - 1);
        counters.post();
    }
}
