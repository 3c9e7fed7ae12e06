#include "core/UnreadableAmounts.h"

#include "core/Connection.h"
#include "core/Money.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

QList<UnreadableAmount> UnreadableAmounts::of(Connection &db)
{
    // SQL keeps the few values that may be none; the program reads each as every figure does
    SqliteStatement odd(db.handle(),
                        QStringLiteral("SELECT %1, %2 FROM Fluxo WHERE %3 ORDER BY %1")
                            .arg(LedgerColumn::code, LedgerColumn::amount, Money::sqlMaybeUnreadable(LedgerColumn::amount)));
    QList<UnreadableAmount> found;
    while (odd.step()) {
        const StoredAmount read = Money::readStored(SqliteValues::column(odd.get(), 1));
        if (read.isUnreadable())
            found.append({sqlite3_column_int64(odd.get(), 0), read.reason});
    }
    return found;
}
