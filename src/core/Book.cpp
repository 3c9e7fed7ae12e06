/*
 * Settles where the book is kept and makes a new one when none is there. A caller passes the path
 * to prepare, which checks it, makes the folder and goes to createFresh only if the file is
 * missing. A new book is built under a temporary name, first through a bare SQLite handle in one
 * transaction, then through a Connection for the upgrade steps, and gets its real name last, so an
 * interrupted start leaves no half-made book under that name. Failures are thrown as DataError.
 */
#include "core/Book.h"

#include "core/BookUpgrade.h"
#include "core/Clock.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Password.h"
#include "core/SafeFile.h"
#include "core/Schema.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>
#include <sqlite3.h>

QString Book::folder()
{
    // A relative folder is passed on as it is; prepare refuses it later through checkAbsolute.
    const QString home = qEnvironmentVariable("TILLBOOK_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tillbook");
}

QString Book::path()
{
    return folder() + QStringLiteral("/tillbook.db");
}

// Given in lower case whatever was set: "Secret" becomes "secret". It is used only while a new
// book is made, so changing the variable later has no effect on an existing book.
QString Book::initialPassword()
{
    const QString set = qEnvironmentVariable("TILLBOOK_INITIAL_PASSWORD");
    return (set.isEmpty() ? QStringLiteral("admin") : set).toLower();
}

void Book::checkAbsolute(const QString &path)
{
    // a relative folder (or an unexpanded "~") would quietly make a new book wherever the
    // program happens to start
    if (!QDir::isAbsolutePath(path))
        throw DataError(QStringLiteral("TILLBOOK_HOME must be an absolute path to a folder, such as /home/me/Books; "
                                       "\"%1\" is not, so no book was opened.")
                            .arg(qEnvironmentVariable("TILLBOOK_HOME")));
}

// An empty result means the book can be read and written. A text is a warning about a book that
// can still be read, whereas a book that cannot be had at all is an exception.
QString Book::prepare(const QString &path)
{
    checkAbsolute(path);
    const QFileInfo file(path);
    const QString dir = file.absolutePath();
    if (!SafeFile::makePrivateFolder(dir))
        throw DataError(QStringLiteral("The folder %1 cannot be created, so the book %2 cannot be opened.").arg(dir, path));
    if (!file.exists()) {
        createFresh(path);
        return QString();
    }
    // The folder counts as well as the file, because SQLite creates its journal beside the book
    // when it writes.
    if (!QFileInfo(dir).isWritable() || !file.isWritable())
        return QStringLiteral("The book %1 can be read but not written: changes cannot be saved.").arg(path);
    return QString();
}

namespace {
struct StarterAccount {
    const char *name;
    const char *dc;
    const char *pr;
};

// The order gives the codes: Mortgage becomes 1 and Interest Income 9.
const StarterAccount kStarterAccounts[] = {
    {"Mortgage", "D", "P"},  {"Grocery", "D", "P"},     {"Utilities", "D", "P"},
    {"Insurance", "D", "P"}, {"Car Payment", "D", "P"}, {"Phone and Internet", "D", "P"},
    {"Salary", "C", "R"},    {"Sales", "C", "R"},       {"Interest Income", "C", "R"},
};

// Owns the bare SQLite handle while the new file is filled, and turns each failed call into a
// DataError. Closing it without a COMMIT drops the open transaction.
class FreshFile {
public:
    explicit FreshFile(const QString &path)
        : m_path(path)
    {
        if (SqliteFile::open(path, SqliteFile::Mode::Create, &m_db) != SQLITE_OK)
            fail();
    }
    ~FreshFile() { sqlite3_close(m_db); }

    void exec(const QString &sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    // Only the values are bound; table and column names go into the SQL text itself and so must
    // come from the program. Two columns give "(?,?)", and values must hold as many items in the
    // same order. SQLite counts its parameters from 1, hence i + 1.
    void insert(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        SqliteStatement insert(m_db, sql);
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values[i]);
        insert.step();
    }

private:
    // A null handle after a failed open means SQLite had no memory even for the handle, so there
    // is no message to ask it for.
    [[noreturn]] void fail() { throw DataError(QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory")); }
    QString m_path;
    sqlite3 *m_db = nullptr;
};
}

void Book::createFresh(const QString &path)
{
    const QString temporary = path + QStringLiteral(".new");
    // Clears what an interrupted earlier attempt may have left, whose tables would clash with the
    // ones created below.
    QFile::remove(temporary);
    try {
        {
            // The inner braces matter: this handle is closed before the upgrade opens the same
            // file, and the second block ends before the file is renamed.
            FreshFile book(temporary);
            SafeFile::keepPrivate(temporary); // before the password hash is written
            book.exec(QStringLiteral("BEGIN"));
            for (const TableDef &t : Schema::tables())
                book.exec(Schema::createStatement(t));
            book.insert(QStringLiteral("Parametros"), {CompanyColumn::firstRunDone}, {qint64(0)});

            const QString today = Format::storedDate(Clock::today());
            qint64 code = 0;
            for (const StarterAccount &a : kStarterAccounts)
                book.insert(QStringLiteral("Contas"),
                            {AccountColumn::code, AccountColumn::name, AccountColumn::createdOn, AccountColumn::debitOrCredit,
                             AccountColumn::payOrReceive, AccountColumn::savings},
                            {++code, QString::fromLatin1(a.name), today, QString::fromLatin1(a.dc), QString::fromLatin1(a.pr),
                             qint64(0)});
            book.insert(
                QStringLiteral("Representantes"),
                {UserColumn::code, UserColumn::name, UserColumn::level, UserColumn::password, UserColumn::locked},
                {qint64(1), QStringLiteral("Administrator"), QStringLiteral("9"), Password::hash(initialPassword()), qint64(0)});
            // The counters hold the last code used, 9 accounts and 1 user here, so that the next
            // account drawn gets 10 and the next user 2.
            book.insert(QStringLiteral("Informativo"), {CounterColumn::accounts, CounterColumn::users}, {code, qint64(1)});
            book.exec(QStringLiteral("COMMIT"));
        }
        {
            // a fresh book has every step of the book's upgrade, its first money account among them
            Connection fresh;
            fresh.setDatabase(temporary);
            BookUpgrade::run(fresh);
        }
        // QFile::rename does not replace an existing file, so a book that has appeared at the path
        // in the meantime is kept and this attempt fails instead.
        if (!QFile::rename(temporary, path))
            throw DataError(QStringLiteral("it cannot be written in its folder"));
    } catch (const DataError &e) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        throw DataError(QStringLiteral("The book %1 cannot be created: %2").arg(path, e.message()));
    }
}
