/*
 * Wraps the SQLite C interface for the rest of the program: opening files, running statements,
 * turning column values into QVariants and error codes into messages. A statement is prepared when
 * constructed, then bound, stepped and read, and must be reset before it is bound again. Failures
 * in preparing, binding or stepping are thrown as a DataError built from the connection's latest
 * error, so the error has to be taken before another call on that connection replaces it.
 * SqliteFile::open() instead returns SQLite's code to its caller.
 */
#include "core/Sqlite.h"

#include "core/DataError.h"

#include <QByteArray>
#include <QFileInfo>
#include <QUrl>
#include <cstring>
#include <sqlite3.h>

QVariant SqliteValues::column(sqlite3_stmt *statement, int column)
{
    // Text and blobs are copied out, because SQLite's own pointers last only until the next step,
    // reset or finalize. NULL becomes an invalid QVariant, for which isNull() is true.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant();
    }
}

namespace {
// Ranks values the way SQLite sorts mixed types: NULL, then numbers, then text, then blobs. The
// number 5 therefore comes before the text "1".
int storageClass(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 2;
    }
}

template <typename T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareBytes(const QByteArray &a, const QByteArray &b, bool noCase)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Compared as unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char
        // and sort before the ASCII letters.
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only A to Z are folded, as SQLite's NOCASE does: "ABC" equals "abc", but "É" and "é"
        // stay different.
        if (noCase) {
            if (x >= 'A' && x <= 'Z')
                x = x - 'A' + 'a';
            if (y >= 'A' && y <= 'Z')
                y = y - 'A' + 'a';
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one is the start of the other the shorter comes first: "ab" before "abc".
    return threeWay(a.size(), b.size());
}
}

int SqliteValues::compare(const QVariant &a, const QVariant &b, bool noCase)
{
    const int ca = storageClass(a);
    const int cb = storageClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0:
        return 0;
    case 1:
        // Two integers are compared as integers because a double is exact only up to 2^53:
        // 9007199254740993 would otherwise equal 9007199254740992. With a double on either side
        // both go through double, so 2 equals 2.0.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double)
            return threeWay(a.toLongLong(), b.toLongLong());
        return threeWay(a.toDouble(), b.toDouble());
    case 3:
        return compareBytes(a.toByteArray(), b.toByteArray(), false);
    default:
        return compareBytes(a.toString().toUtf8(), b.toString().toUtf8(), noCase);
    }
}

QString BookFailure::readOnly(const QString &path)
{
    return QStringLiteral("The book %1 is read-only: changes cannot be saved.").arg(path);
}

QString BookFailure::describe(int code, const QString &detail, const QString &path)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ, 266, gives 10,
    // which is SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The book %1 is in use by another program just now. Please try again in a moment.").arg(path);
    case SQLITE_READONLY:
        return readOnly(path);
    case SQLITE_NOTADB:
        return QStringLiteral("The file %1 is not a Tillbook book (it is not an SQLite database).").arg(path);
    case SQLITE_CORRUPT:
        return QStringLiteral("The book %1 is damaged (%2). Restore it from a backup.").arg(path, detail);
    case SQLITE_FULL:
        return QStringLiteral("The disk that holds the book %1 is full: the change was not saved.").arg(path);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        return QStringLiteral("The book %1 cannot be read or written (%2).").arg(path, detail);
    default:
        return detail;
    }
}

DataError BookFailure::of(sqlite3 *db)
{
    // SQLite leaves a null handle when it could not even allocate the connection, and then there
    // is nothing to ask for a message.
    if (!db)
        return DataError(QStringLiteral("out of memory"));
    const char *file = sqlite3_db_filename(db, "main");
    return DataError(
        describe(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(file ? file : "")));
}

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    // A constructor that throws gets no destructor call, but nothing leaks: SQLite sets the
    // statement to null when preparing fails. Only the first statement in sql is compiled.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
        fail();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

bool SqliteStatement::step()
{
    // True means a row is ready to read, false that the statement has finished; an UPDATE or
    // INSERT without RETURNING does all its work in one call and returns false.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
    } else {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; utf8 is gone at the end of this block,
        // before the statement is stepped.
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        fail();
}

int SqliteStatement::parameterIndex(const QString &name) const
{
    // The result is 0 when the statement has no such parameter, so a caller can test for one
    // before binding it.
    return sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

void SqliteStatement::reset()
{
    // The reset alone would keep the old values; clearing them makes a parameter that is not bound
    // again NULL instead of the previous row's value.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::fail() const
{
    throw BookFailure::of(m_db);
}

QString SqliteFile::uri(const QString &path, Mode mode)
{
    // Indexed by Mode, so the order here must follow the enumerators.
    const char *const modes[] = {"ro", "rw", "rwc"};
    // Full encoding keeps a "?" or "#" in a file name from ending the path: "a?b.db" becomes
    // "a%3Fb.db", and only the "?" before mode starts the query.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=")
           + QLatin1String(modes[int(mode)]);
}

int SqliteFile::open(const QString &path, Mode mode, sqlite3 **db)
{
    const int access = mode == Mode::ReadOnly    ? SQLITE_OPEN_READONLY
                       : mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE
                                                 : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLITE_OPEN_URI is what makes SQLite read the name as a URI. The flags must allow at least
    // what mode asks for, or the open fails.
    return sqlite3_open_v2(uri(path, mode).toUtf8().constData(), db, access | SQLITE_OPEN_URI, nullptr);
}

void SqliteSchema::keepIndex(sqlite3 *db, const QString &name, const QString &definition)
{
    SqliteStatement stored(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1"));
    stored.bind(1, name);
    const bool present = stored.step();
    // The definitions are compared as text, so a difference in spacing alone is enough to rebuild
    // the index. The name passed must be the one the definition creates, or the lookup misses it.
    if (present && SqliteValues::column(stored.get(), 0).toString() == definition)
        return;
    // The lookup is ended first, as DROP INDEX fails with a locked error while a statement on the
    // same connection is still reading.
    stored.reset();
    if (present)
        SqliteStatement(db, QStringLiteral("DROP INDEX \"%1\"").arg(name)).step();
    SqliteStatement(db, definition).step();
}
