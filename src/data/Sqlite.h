#pragma once
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement on the raw handle, finalized when it goes out of scope. A failure throws
// DataError with SQLite's message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    bool step(); // true while there is a row
    void bind(int index, const QVariant &value); // 1-based; integers, reals, text or NULL
    void reset();                                // ready to bind and run again

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Reading and ordering values the way SQLite itself does, so that the program's own order of a
// table is the order that "ORDER BY" gives.
namespace SqliteValues {
QVariant column(sqlite3_stmt *statement, int column);
// NULL < numbers < text < blobs; text compared byte-wise on UTF-8, ASCII letters folded when
// noCase (SQLite's NOCASE collation).
int compare(const QVariant &a, const QVariant &b, bool noCase);
}
