#pragma once
#include <QVariant>

struct sqlite3_stmt;

// Reading and ordering values the way SQLite itself does, so that the program's own order of a
// table is the order that "ORDER BY" gives.
namespace SqliteValues {
QVariant column(sqlite3_stmt *statement, int column);
// NULL < numbers < text < blobs; text compared byte-wise on UTF-8, ASCII letters folded when
// noCase (SQLite's NOCASE collation).
int compare(const QVariant &a, const QVariant &b, bool noCase);
}
