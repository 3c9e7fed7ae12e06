#include "core/BookSafety.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Sqlite.h"

#include <QStringList>
#include <sqlite3.h>

QString BookSafety::codeIn(sqlite3 *db)
{
    constexpr int named = 3; // a file may hold thousands: the message names the first few
    SqliteStatement code(db, QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                            "ORDER BY type, name LIMIT %1")
                                 .arg(named + 1));
    QStringList found;
    while (code.step())
        found << QStringLiteral("the %1 %2")
                     .arg(SqliteValues::column(code.get(), 0).toString(), SqliteValues::column(code.get(), 1).toString());
    if (found.size() > named)
        found.last() = QStringLiteral("more");
    return found.join(QStringLiteral(", "));
}

void BookSafety::checkBackup(sqlite3 *db, const QString &file)
{
    if (const QString code = codeIn(db); !code.isEmpty())
        throw DataError(QStringLiteral("The file %1 holds %2, which a Tillbook backup never has: it could change or hide "
                                       "entries, so it was not restored; the book was not changed.")
                            .arg(file, code));
}

void BookSafety::readOnlyWhenCoded(Connection &book)
{
    const QString code = codeIn(book.handle());
    if (!code.isEmpty())
        book.reopenForReading(QStringLiteral("The book %1 holds %2, which Tillbook never makes: it could change or hide "
                                             "entries, so the book is open only for reading and changes cannot be saved. "
                                             "To work in a sound book, move this file away, start Tillbook again and "
                                             "restore a backup.")
                                  .arg(book.path(), code));
}
