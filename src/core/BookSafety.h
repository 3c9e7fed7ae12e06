#pragma once
#include <QString>

class Connection;
struct sqlite3;

// What makes a book file safe to open and to restore. A Tillbook book holds tables and the
// program's indexes, never triggers or views: a trigger runs on every write (it can delete, double
// or zero what is saved behind the program's back) and a view named like a table stands in for it.
// And the codes the program gives come from counters that must stay above every code in use.
namespace BookSafety {
// The triggers and views a database holds, named for a message ("the trigger t, the view Fluxo");
// empty when it holds none.
QString codeIn(sqlite3 *db);
// Throws DataError, saying what it holds, when a backup holds a trigger or a view.
void checkBackup(sqlite3 *db, const QString &file);
// A book that holds a trigger or a view is opened again, only for reading, saying why.
void readOnlyWhenCoded(Connection &book);
// Raises each code counter that is below the highest code of its table, and makes the row of
// counters and of the company setup where it is missing, in one transaction. A sound book, and
// a book that is only read, are only read; a book that cannot be mended is opened again only for
// reading, saying why.
void mendCounters(Connection &book);
}
