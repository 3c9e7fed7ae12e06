#include "core/BookData.h"

#include "core/BookSafety.h"
#include "core/BookUpgrade.h"
#include "core/Counter.h"
#include "core/DataError.h"
#include "core/DueSummary.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/MoneyAccounts.h"
#include "core/Sqlite.h"
#include "core/Transfers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <sqlite3.h>

BookData *bookData = nullptr;

namespace {
// An empty file (a book cut to nothing) holds no table at all.
bool holdsNoTable(Connection &db)
{
    SqliteStatement count(db.handle(), QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return count.step() && sqlite3_column_int64(count.get(), 0) == 0;
}
}

BookData::BookData(const QString &bookPath, QObject *parent)
    : QObject(parent)
{
    connection.setDatabase(bookPath);
    selectAccountTotals(QDate(), QDate(), std::nullopt);
}

void BookData::selectAccountTotals(const QDate &from, const QDate &to, std::optional<qint64> moneyAccount)
{
    SqlText &sql = accountTotals.sql();
    sql.clear();
    // the totals are sums of whole cents; money moved between money accounts is no expense
    const QString total = QStringLiteral("sum(%1) / 100.0 as totalamount").arg(Money::sqlCents(LedgerColumn::amount));
    for (const QString &line :
         {QStringLiteral("Select  Flx_AccCodigo, Flx_AccName, %1 from Fluxo").arg(total), QStringLiteral("Where Flx_DC='D'"),
          QStringLiteral("And %1").arg(Transfers::sqlNoTransfer(LedgerColumn::accountCode))})
        sql.add(line);
    if (from.isValid() && to.isValid()) {
        // before the next day: a due date stored with a time of day is of its day
        sql.add(QStringLiteral("And Flx_Data COLLATE NOCASE >= :pFrom And Flx_Data COLLATE NOCASE < :pUntil"));
        accountTotals.param(QStringLiteral("pFrom")).setAsString(Format::storedDate(from));
        accountTotals.param(QStringLiteral("pUntil")).setAsString(Format::storedDate(to.addDays(1)));
    }
    if (moneyAccount)
        sql.add(QStringLiteral("And %1").arg(MoneyAccounts::sqlBelongsTo(MoneyAccounts::all(connection.handle()), *moneyAccount,
                                                                         LedgerColumn::savingsAccountNumber)));
    sql.add(QStringLiteral("Group By Flx_AccCodigo, Flx_AccName"));
    sql.add(QStringLiteral("Order By Flx_AccName"));
}

BookData::~BookData()
{
    connection.close();
}

QString BookData::openTables()
{
    const QList<Table *> order{&accounts, &users, &vendors, &counters, &company, &ledger, &savings};
    // the tables open in order up to the first that the file cannot serve
    QString failure;
    qsizetype whole = 0;
    try {
        if (holdsNoTable(connection))
            throw DataError(QStringLiteral("The book %1 is empty: it holds none of Tillbook's tables. Restore it from a "
                                           "backup, or move it away so that Tillbook makes a fresh book.")
                                .arg(connection.path()));
        BookSafety::readOnlyWhenCoded(connection);
        for (Table *t : order) {
            t->checkColumns();
            ++whole;
        }
    } catch (const DataError &e) {
        failure = e.message();
    }
    try {
        if (whole == order.size()) { // a book that is not whole is left exactly as it is
            // a book of a newer version is found out first: it is not written at all
            BookUpgrade::atOpen(connection);
            BookSafety::mendCounters(connection);
        } else if (const QString why = BookUpgrade::tooNew(connection); !why.isEmpty()) {
            connection.reopenForReading(why);
        }
        for (qsizetype i = 0; i < whole; ++i)
            order[i]->open();
    } catch (const DataError &e) {
        if (failure.isEmpty())
            failure = e.message();
    }
    m_openFailure = failure;
    return failure;
}

namespace {
bool running(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

// A program killed while it cleared a stale lock leaves the lock's ".rmlock" behind, naming that
// program or (killed before it wrote a word) empty; Qt then takes the stale lock for held until
// that file is half a minute old. Such a file holds nobody: it goes. An empty one may be a removal
// that has only just begun, so it is given a second from its making to name its program.
void dropAbandonedRemoval(const QString &lockPath)
{
    const QString removal = lockPath + QStringLiteral(".rmlock");
    const auto words = [&removal] {
        QFile file(removal);
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
    };
    if (!QFile::exists(removal))
        return;
    QByteArray holder = words();
    const qint64 age = QFileInfo(removal).lastModified().msecsTo(QDateTime::currentDateTime());
    if (holder.isEmpty() && age >= 0 && age < 1000) {
        QThread::msleep(ulong(1000 - age));
        holder = words();
    }
    if (holder.isEmpty() || !running(holder.toLongLong()))
        QFile::remove(removal);
}
}

QString BookData::lockBook()
{
    const QString path = connection.path();
    m_lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // a lock whose program still runs is never stale, however old
    if (m_lock->tryLock(0))
        return QString();
    qint64 pid = 0;
    QString host, program;
    if (m_lock->error() == QLockFile::LockFailedError && !m_lock->getLockInfo(&pid, &host, &program)) {
        // a lock file that names no program (cut short by a crash) holds nobody
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0))
            return QString();
    } else if (m_lock->error() == QLockFile::LockFailedError && host == QSysInfo::machineHostName() && !running(pid)) {
        // the program that held it has ended: only an abandoned removal can keep its lock standing
        dropAbandonedRemoval(path + QStringLiteral(".lock"));
        if (m_lock->tryLock(0))
            return QString();
    }
    const bool heldElsewhere = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (!heldElsewhere)
        return QString(); // no lock can be made in a folder we may not write; such a book opens only for reading
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return QStringLiteral("The book %1 is open in Tillbook on the computer %2. If it is not, delete the file %3 "
                              "and start Tillbook again.")
            .arg(path, host, path + QStringLiteral(".lock"));
    return QStringLiteral("The book %1 is already open in another Tillbook window. Please use that window, or close "
                          "it and start Tillbook again.")
        .arg(path);
}

QStringList BookData::letterhead() const
{
    if (!company.isActive() || company.isEmpty())
        return {};
    const auto text = [](const Field *f) { return f->asString().simplified(); };
    QString place = text(company.city);
    const QString region = QStringList{text(company.region), text(company.zipCode)}.join(QLatin1Char(' ')).trimmed();
    if (!region.isEmpty())
        place = place.isEmpty() ? region : place + QStringLiteral(", ") + region;
    QStringList lines{text(company.name), text(company.street), place};
    lines.removeAll(QString());
    return lines;
}

void BookData::carryNameToLedger(Table &names)
{
    const bool ofVendors = &names == &vendors;
    const Field *code = ofVendors ? vendors.code : accounts.code;
    const Field *name = ofVendors ? vendors.name : accounts.name;
    if (code->isNull())
        return;
    // the row as the book holds it before this save: an unchanged name leaves the ledger unread
    SqliteStatement stored(connection.handle(), ofVendors
                                                    ? QStringLiteral("SELECT For_Razao FROM Fornecedores WHERE For_Codigo = ?1")
                                                    : QStringLiteral("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = ?1"));
    stored.bind(1, code->value());
    if (!stored.step() || SqliteValues::column(stored.get(), 0) == name->value())
        return; // a new row has no entries; the same name needs no change
    SqliteStatement rename(
        connection.handle(),
        ofVendors ? QStringLiteral(
            "UPDATE Fluxo SET Flx_Destinatario = ?2 WHERE Flx_DestinatarioCodigo = ?1 AND Flx_Destinatario IS NOT ?2")
                  : QStringLiteral("UPDATE Fluxo SET Flx_AccName = ?2 WHERE Flx_AccCodigo = ?1 AND Flx_AccName IS NOT ?2"));
    rename.bind(1, code->value());
    rename.bind(2, name->value());
    rename.step();
    if (sqlite3_changes(connection.handle()) == 0)
        return;
    connection.noteWrite(&ledger); // a rollback shows the names as they were again
    if (ledger.isActive())
        ledger.refreshValues();
}

qint64 BookData::codeNamed(Table &names, const QString &text)
{
    const bool ofVendors = &names == &vendors;
    const QString what = ofVendors ? QStringLiteral("vendor") : QStringLiteral("account");
    SqliteStatement named(connection.handle(),
                          ofVendors
                              ? QStringLiteral("SELECT For_Codigo FROM Fornecedores WHERE For_Razao = ?1 ORDER BY For_Codigo")
                              : QStringLiteral("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = ?1 ORDER BY Acc_Codigo"));
    named.bind(1, text);
    QStringList codes;
    while (named.step())
        codes << QString::number(sqlite3_column_int64(named.get(), 0));
    if (codes.size() == 1)
        return codes.first().toLongLong();
    if (codes.size() > 1)
        throw DataError(QStringLiteral("%1 %2s are named '%3' (codes %4): give the code of the one meant")
                            .arg(codes.size())
                            .arg(what, text, codes.join(QStringLiteral(", "))));
    bool isCode = false;
    const qint64 code = text.trimmed().toLongLong(&isCode);
    SqliteStatement coded(connection.handle(), ofVendors ? QStringLiteral("SELECT 1 FROM Fornecedores WHERE For_Codigo = ?1")
                                                         : QStringLiteral("SELECT 1 FROM Contas WHERE Acc_Codigo = ?1"));
    coded.bind(1, code);
    if (isCode && coded.step())
        return code;
    throw DataError(QStringLiteral("there is no %1 named '%2'").arg(what, text));
}

qint64 BookData::drawCode(Field &counter)
{
    const qint64 code = Counter::raise(connection, counter.name(), 1);
    connection.noteWrite(&counters); // a rollback shows the counter as it was again
    counters.refresh();
    return code;
}
