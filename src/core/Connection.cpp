#include "core/Connection.h"

#include "core/DataError.h"
#include "core/Dataset.h"
#include "core/Sqlite.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <utility>
#include <sqlite3.h>

namespace {
int busyMs = 3000;
}

Connection::WriteStamp Connection::writeStamp()
{
    SqliteStatement version(handle(), QStringLiteral("PRAGMA data_version"));
    version.step();
    return {sqlite3_column_int64(version.get(), 0), sqlite3_total_changes64(handle())};
}

void Connection::setBusyWait(int milliseconds)
{
    busyMs = milliseconds;
}

Connection::Connection(QObject *parent)
    : QObject(parent)
{
    m_name = QStringLiteral("tillbook-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
}

Connection::~Connection()
{
    const auto datasets = m_datasets;
    for (Dataset *d : datasets)
        d->close();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::setDatabase(const QString &path)
{
    m_path = path;
}

void Connection::open()
{
    if (isOpen())
        return;
    const QFileInfo file(m_path);
    if (!file.exists())
        throw DataError(QStringLiteral("The book %1 does not exist.").arg(m_path));
    // a book we may not change (or whose folder cannot take its journal) is opened for reading
    m_readOnly = !file.isWritable() || !QFileInfo(file.absolutePath()).isWritable();
    // as a URI, so that opening never makes a new empty file where the book should be
    m_db.setDatabaseName(SqliteFile::uri(m_path, isReadOnly() ? SqliteFile::Mode::ReadOnly : SqliteFile::Mode::ReadWrite));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!m_db.open()) {
        const QSqlError why = m_db.lastError();
        m_db.close();
        throw DataError(BookFailure::describe(why.nativeErrorCode().toInt(), why.databaseText(), m_path));
    }
    m_depth = 0;
    // another program holding the file gets a moment to let go before we report it locked
    sqlite3_busy_timeout(handle(), busyMs);
    // SQLite opens lazily: read the schema now so a foreign or locked file is reported here
    try {
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DataError &) {
        m_db.close();
        throw;
    }
    // SQLite's own page cache, temporary store and file reading are kept: measured on a million
    // entries, a mapped file, a larger cache or temporary tables in memory made the ledger's
    // opening no faster and a whole-ledger report a tenth faster at most, while the mapped pages
    // held as much memory again as the book's size
}

Connection::NoWait::NoWait(Connection &connection)
    : m_connection(connection)
{
    if (m_connection.isOpen())
        sqlite3_busy_timeout(m_connection.handle(), 0);
}

Connection::NoWait::~NoWait()
{
    if (m_connection.isOpen())
        sqlite3_busy_timeout(m_connection.handle(), busyMs);
}

void Connection::close()
{
    const auto datasets = m_datasets;
    for (Dataset *d : datasets)
        d->close();
    m_depth = 0; // closing the file ends (and undoes) an open transaction
    m_written.clear();
    m_db.close();
    m_readOnlyReason.clear(); // a book opened again is judged again
}

void Connection::reopenForReading(const QString &why)
{
    close();
    m_readOnlyReason = why;
    open();
}

sqlite3 *Connection::handle()
{
    open();
    return *static_cast<sqlite3 *const *>(m_db.driver()->handle().data());
}

void Connection::exec(const QString &sql)
{
    sqlite3 *db = handle();
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw BookFailure::of(db);
}

void Connection::checkWritable() const
{
    if (!m_readOnlyReason.isEmpty() && isOpen())
        throw DataError(m_readOnlyReason);
    checkFileWritable();
}

void Connection::checkFileWritable() const
{
    if (m_readOnly && isOpen())
        throw DataError(BookFailure::readOnly(m_path));
}

void Connection::startTransaction()
{
    checkWritable();
    if (m_depth == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    ++m_depth;
}

bool Connection::endingOutermost()
{
    if (m_depth == 0)
        throw DataError(QStringLiteral("Invalid operation in AutoCommit mode"));
    if (m_depth > 1) {
        --m_depth;
        return false;
    }
    return true;
}

void Connection::commit()
{
    if (!endingOutermost())
        return;
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DataError &) {
        // refused while another program holds the book, the transaction stays open to be
        // committed again; a failed write (a full disk) can make SQLite undo it whole instead
        if (sqlite3_get_autocommit(handle()))
            endUndone();
        throw;
    }
    m_depth = 0;
    m_written.clear();
}

bool Connection::transactionUndone()
{
    return inTransaction() && sqlite3_get_autocommit(handle());
}

void Connection::rollback()
{
    if (!endingOutermost())
        return;
    QString failure;
    // a full disk or a failed write can make SQLite end the transaction itself; a ROLLBACK then
    // would only fail, and its message would take the place of the reason it ended
    if (!sqlite3_get_autocommit(handle())) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DataError &e) {
            failure = e.message();
        }
    }
    endUndone();
    if (!failure.isEmpty())
        throw DataError(failure);
}

void Connection::rollbackAfterFailure()
{
    if (!inTransaction())
        return;
    try {
        rollback();
    } catch (const DataError &) {
        // SQLite undid it itself (a full disk), or cannot: the earlier failure is the one to tell
    }
}

void Connection::inOneTransaction(const std::function<void()> &work)
{
    startTransaction();
    try {
        work();
        commit();
    } catch (...) {
        rollbackAfterFailure();
        throw;
    }
}

void Connection::endUndone()
{
    m_depth = 0;
    // what the datasets show must match the file again; an edit begun inside the transaction
    // belongs to it
    const auto written = std::exchange(m_written, {});
    for (Dataset *d : written) {
        if (m_datasets.contains(d) && d->isActive()) {
            d->cancel();
            d->refresh();
        }
    }
}

void Connection::attach(Dataset *dataset)
{
    m_datasets.insert(dataset);
}

void Connection::detach(Dataset *dataset)
{
    m_datasets.remove(dataset);
    m_written.remove(dataset);
}

void Connection::noteWrite(Dataset *dataset)
{
    if (m_depth > 0)
        m_written.insert(dataset);
}
