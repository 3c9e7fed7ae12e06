#include "data/Connection.h"

#include "data/DataError.h"
#include "data/Dataset.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <utility>
#include <sqlite3.h>

Connection::Connection(QObject *parent) : QObject(parent)
{
    m_name = QStringLiteral("tillbook-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
}

Connection::~Connection()
{
    const auto datasets = m_datasets;
    for (Dataset *d : datasets)
        d->Close();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::setDatabase(const QString &path)
{
    m_path = path;
}

void Connection::Connect()
{
    if (Connected())
        return;
    m_db.setDatabaseName(m_path);
    // another program holding the file gets a moment to let go before we report it locked
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!m_db.open())
        throw DataError(QStringLiteral("Cannot open the book %1: %2").arg(m_path, m_db.lastError().text()));
    // SQLite opens lazily: read the schema now so a foreign or locked file is reported here
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString why = probe.lastError().text();
        probe = QSqlQuery();
        m_db.close();
        throw DataError(QStringLiteral("Cannot open the book %1: %2").arg(m_path, why));
    }
    // a ledger read in its own order visits the file's pages out of order: map the file and keep
    // more of it at hand instead of asking the system for every page
    for (const char *pragma : {"PRAGMA temp_store = MEMORY", "PRAGMA mmap_size = 268435456", "PRAGMA cache_size = -32768"})
        probe.exec(QString::fromLatin1(pragma));
    m_depth = 0;
}

void Connection::Disconnect()
{
    const auto datasets = m_datasets;
    for (Dataset *d : datasets)
        d->Close();
    m_depth = 0; // closing the file ends (and undoes) an open transaction
    m_written.clear();
    m_db.close();
}

sqlite3 *Connection::handle()
{
    Connect();
    return *static_cast<sqlite3 *const *>(m_db.driver()->handle().data());
}

void Connection::exec(const QString &sql)
{
    Connect();
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw DataError(q.lastError().text());
}

void Connection::StartTransaction()
{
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

void Connection::Commit()
{
    if (!endingOutermost())
        return;
    exec(QStringLiteral("COMMIT")); // on failure the transaction stays open
    m_depth = 0;
    m_written.clear();
}

void Connection::Rollback()
{
    if (!endingOutermost())
        return;
    m_depth = 0;
    QString failure;
    try {
        exec(QStringLiteral("ROLLBACK"));
    } catch (const DataError &e) {
        failure = e.message();
    }
    // what the datasets show must match the file again; an edit begun inside the transaction
    // belongs to it
    const auto written = std::exchange(m_written, {});
    for (Dataset *d : written) {
        if (m_datasets.contains(d) && d->Active()) {
            d->Cancel();
            d->Refresh();
        }
    }
    if (!failure.isEmpty())
        throw DataError(failure);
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
