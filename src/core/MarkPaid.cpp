#include "core/MarkPaid.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/DueSummary.h"
#include "core/EntryStatus.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <sqlite3.h>

MarkPaid::Marked MarkPaid::mark(Connection &db, const QList<qint64> &codes, const QDate &paid)
{
    if (!paid.isValid())
        throw DataError(QStringLiteral("Please, inform the Paid Date: nothing was marked paid."));
    db.checkWritable();
    Marked marked;
    db.inOneTransaction([&] {
        // an entry is due while it has no paid date, whatever its status says, and a paid date of
        // blanks alone is none, as the lists of what is due read it
        SqliteStatement pay(db.handle(), QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = ?2, Flx_Status = ?3 WHERE "
                                                        "Flx_Codigo = ?1 AND %1")
                                             .arg(DueSummary::sqlUnpaid(LedgerColumn::paidDate)));
        SqliteStatement known(db.handle(), QStringLiteral("SELECT 1 FROM Fluxo WHERE Flx_Codigo = ?1"));
        for (qint64 code : codes) {
            pay.reset();
            pay.bind(1, code);
            pay.bind(2, Format::storedDate(paid));
            pay.bind(3, EntryStatus::stored(EntryState::Paid));
            pay.step();
            if (sqlite3_changes(db.handle()) > 0) {
                ++marked.paid;
                continue;
            }
            known.reset();
            known.bind(1, code);
            marked.alreadyPaid += known.step() ? 1 : 0;
        }
        if (marked.paid + marked.alreadyPaid == 0)
            throw DataError(QStringLiteral("The entries are no longer in the book: nothing was marked paid."));
    });
    return marked;
}
