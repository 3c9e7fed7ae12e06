#pragma once
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// The one way the program opens an SQLite file: the book, a backup, a copy being made. The path
// goes as a URI, so that no name is ever read as options; ReadOnly and ReadWrite never make a
// file where none is, Create does.
namespace SqliteFile {
enum class Mode { ReadOnly, ReadWrite, Create };
QString uri(const QString &path, Mode mode);
// sqlite3_open_v2 on the path: SQLite's result code; *db is set even on a failure (to report it)
// and must be closed.
int open(const QString &path, Mode mode, sqlite3 **db);
}

// A prepared statement on the raw handle, finalized when it goes out of scope. A failure throws
// DataError with SQLite's message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    bool step();                                   // true while there is a row
    void bind(int index, const QVariant &value);   // 1-based; integers, reals, text or NULL
    int parameterIndex(const QString &name) const; // ":pNome" -> its index, 0 when absent
    int columnCount() const;
    QString columnName(int column) const;
    void reset(); // ready to bind and run again

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

class DataError;

// The program's own additions to a book's schema.
namespace SqliteSchema {
// Makes the index of that name as definition ("CREATE INDEX name ON ...", as SQLite keeps it) says,
// made again when the book holds one of an earlier form. Throws DataError when it cannot.
void keepIndex(sqlite3 *db, const QString &name, const QString &definition);
}

// What went wrong with the book, in the user's words and naming its path, from SQLite's result
// code (a lock, a read-only or foreign file, a full disk) and SQLite's own text for the rest.
namespace BookFailure {
QString describe(int code, const QString &detail, const QString &path);
DataError of(sqlite3 *db); // the last failure on a handle
QString readOnly(const QString &path);
}

// Reading and ordering values the way SQLite itself does, so that the program's own order of a
// table is the order that "ORDER BY" gives.
namespace SqliteValues {
QVariant column(sqlite3_stmt *statement, int column);
// NULL < numbers < text < blobs; text compared byte-wise on UTF-8, ASCII letters folded when
// noCase (SQLite's NOCASE collation).
int compare(const QVariant &a, const QVariant &b, bool noCase);
}
