#include "core/BookCopy.h"

#include "core/BookData.h"
#include "core/BookSafety.h"
#include "core/BookUpgrade.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Sqlite.h"
#include "core/SafeFile.h"
#include "core/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStorageInfo>
#include <sqlite3.h>

namespace {
// A file in WAL mode without its -wal file holds everything in itself. Opened for reading as any
// other, SQLite would leave new -wal and -shm files beside it, and could not open it at all where
// they cannot be made (a write-protected drive): it is read as it stands instead.
bool walModeWithoutLog(const QString &file)
{
    QFile header(file);
    if (!header.open(QIODevice::ReadOnly) || QFileInfo::exists(file + QStringLiteral("-wal")))
        return false;
    const QByteArray versions = header.read(20).mid(18); // the file format's write and read versions
    return versions == QByteArrayLiteral("\x02\x02");
}

int openForReading(const QString &file, sqlite3 **db)
{
    if (!walModeWithoutLog(file))
        return SqliteFile::open(file, SqliteFile::Mode::ReadOnly, db);
    const QString asItStands = SqliteFile::uri(file, SqliteFile::Mode::ReadOnly) + QStringLiteral("&immutable=1");
    return sqlite3_open_v2(asItStands.toUtf8().constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// A database opened only for reading, closed with the object.
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString &file)
        : m_ok(openForReading(file, &m_db) == SQLITE_OK)
    {
    }
    ~ReadOnlyDatabase() { sqlite3_close(m_db); }
    sqlite3 *handle() const { return m_ok ? m_db : nullptr; }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
};

QSet<QString> columnsOf(sqlite3 *db, const QString &table, bool &readable)
{
    QSet<QString> names;
    sqlite3_stmt *info = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
    readable = sqlite3_prepare_v2(db, sql.constData(), -1, &info, nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (readable && (rc = sqlite3_step(info)) == SQLITE_ROW)
        names.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1))).toLower());
    readable = readable && rc == SQLITE_DONE;
    sqlite3_finalize(info);
    return names;
}
}

namespace {
// Takes a copy forward to this version of the book: empty when done, else why not.
QString upgraded(const QString &copy)
{
    Connection book;
    book.setDatabase(copy);
    try {
        BookUpgrade::run(book);
    } catch (const DataError &e) {
        return e.message();
    }
    return QString();
}

void stamp(Field &date)
{
    Table &settings = static_cast<Table &>(date.dataset());
    if (!settings.isActive())
        return;
    settings.edit();
    date.setAsDateTime(Clock::now());
    settings.post();
}
}

QString BookCopy::backupFileOf(const QString &place, const QString &bookFolder)
{
    if (QDir::cleanPath(place) == QDir::cleanPath(bookFolder))
        return QDir(bookFolder).filePath(QStringLiteral("tillbook.bkk"));
    return QDir(place).filePath(QStringLiteral("Tillbook/tillbook.bkk"));
}

void BookCopy::check(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw DataError(QStringLiteral("The file %1 is not there.").arg(file));
    ReadOnlyDatabase backup(file);
    const QString notABook = QStringLiteral("The file %1 is not a Tillbook backup; the book was not changed.").arg(file);
    if (!backup.handle())
        throw DataError(notABook);
    for (const TableDef &table : Schema::tables()) {
        bool readable = false;
        const QSet<QString> present = columnsOf(backup.handle(), table.name, readable);
        if (!readable)
            throw DataError(notABook); // not a database, or a damaged one
        if (present.isEmpty())
            throw DataError(QStringLiteral("The file %1 has no table %2, so it is no Tillbook backup; the book was not changed.")
                                .arg(file, table.name));
        for (const FieldDef &f : table.fields)
            if (!present.contains(f.name.toLower()))
                throw DataError(QStringLiteral("The table %1 of the file %2 has no column %3, so it is no Tillbook backup; "
                                               "the book was not changed.")
                                    .arg(table.name, file, f.name));
    }
    BookSafety::checkBackup(backup.handle(), file);
    if (const int version = BookUpgrade::versionOf(backup.handle()); version > BookUpgrade::latestVersion())
        throw DataError(QStringLiteral("The file %1 was written by a newer Tillbook (book version %2; this one knows versions "
                                       "up to %3), so it was not restored; the book was not changed.")
                            .arg(file, QString::number(version), QString::number(BookUpgrade::latestVersion())));
    // damage is reported as rows: a sound file says "ok" and nothing else
    sqlite3_stmt *quick = nullptr;
    bool sound = sqlite3_prepare_v2(backup.handle(), "PRAGMA quick_check", -1, &quick, nullptr) == SQLITE_OK
                 && sqlite3_step(quick) == SQLITE_ROW
                 && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(quick, 0)), "ok") == 0
                 && sqlite3_step(quick) == SQLITE_DONE;
    sqlite3_finalize(quick);
    if (!sound)
        throw DataError(QStringLiteral("The file %1 is damaged; the book was not changed.").arg(file));
}

namespace {
// Why a copy into a folder failed, in words: a full disk, a folder that cannot be written.
QString whyNotWritten(int rc, const QString &target, sqlite3 *copy)
{
    const QString folder = QFileInfo(target).absolutePath();
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("the disk of %1 is full").arg(folder);
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("the folder %1 cannot be written").arg(folder);
    default:
        return copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
}

// A copy of a file in WAL mode is in WAL mode too: it would open as such, and every reader would
// leave its -wal and -shm files beside it. The copy is made a plain file, with a rollback journal
// as the program's own books have. SQLITE_DONE when it is.
int makePlain(sqlite3 *copy)
{
    // the copy's header is read first: until then the connection takes the file for the plain one
    // it made, and the pragma would change nothing
    int rc = sqlite3_exec(copy, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    sqlite3_stmt *mode = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(copy, "PRAGMA journal_mode = DELETE", -1, &mode, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW)
        rc = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(mode, 0)), "delete") == 0 ? SQLITE_DONE : SQLITE_ERROR;
    sqlite3_finalize(mode);
    return rc;
}

// A whole database copied through SQLite's online backup into a new file, which SQLite writes and
// syncs itself; the file is renamed onto the target only when it is complete, so an earlier
// target stays whole whatever happens. Empty when done, else why not.
QString copyInto(sqlite3 *source, const QString &target, const std::function<void(int, int)> &progress = {})
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    sqlite3 *copy = nullptr;
    int rc = SqliteFile::open(part, SqliteFile::Mode::Create, &copy);
    SafeFile::keepPrivate(part); // before a page is written; a drive without modes keeps none
    QString failure;
    if (rc == SQLITE_OK) {
        sqlite3_backup *step = sqlite3_backup_init(copy, "main", source, "main");
        if (!step)
            rc = sqlite3_errcode(copy);
        while (step && (rc = sqlite3_backup_step(step, 256)) == SQLITE_OK) {
            if (progress)
                progress(sqlite3_backup_pagecount(step) - sqlite3_backup_remaining(step), sqlite3_backup_pagecount(step));
        }
        if (step) {
            const int finished = sqlite3_backup_finish(step);
            if (rc == SQLITE_DONE)
                rc = finished;
        }
        if (rc == SQLITE_OK)
            rc = makePlain(copy);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        failure = whyNotWritten(rc, target, copy);
    if (sqlite3_close(copy) != SQLITE_OK && failure.isEmpty())
        failure = whyNotWritten(SQLITE_IOERR, target, nullptr);
    if (failure.isEmpty() && !SafeFile::replace(part, target))
        failure = QStringLiteral("%1 cannot be replaced").arg(target);
    if (!failure.isEmpty()) {
        QFile::remove(part);
        for (const char *kept : {"-journal", "-wal", "-shm"}) // what SQLite kept of a write cut short
            QFile::remove(part + QLatin1String(kept));
    }
    return failure;
}

// The kept book back in its place, when a restored one does not open.
void copyBack(const QString &kept, const QString &book)
{
    ReadOnlyDatabase source(kept);
    if (source.handle())
        copyInto(source.handle(), book); // what else could be done is said by the caller
}

// A stamp after the copy: the copy is made whatever becomes of it (a book we may not write keeps
// what it holds).
void stampIfWritable(BookData &data, Field &date)
{
    if (data.connection.isReadOnly())
        return;
    try {
        stamp(date);
    } catch (const DataError &) {
        static_cast<Table &>(date.dataset()).cancel();
    }
}
}

QList<std::pair<QString, QString>> BookCopy::places(const QString &bookFolder, Places which)
{
    QList<std::pair<QString, QString>> found{{QStringLiteral("The book's folder (%1)").arg(bookFolder), bookFolder}};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.rootPath() == bookFolder)
            continue;
        const QString root = volume.rootPath();
        if (root == QLatin1String("/") || root.startsWith(QLatin1String("/boot")) || root.startsWith(QLatin1String("/proc"))
            || root.startsWith(QLatin1String("/sys")) || root.startsWith(QLatin1String("/dev")))
            continue;
        if (which == Places::Writable && (volume.isReadOnly() || !QFileInfo(root).isWritable()))
            continue;
        const QString name = volume.displayName() == root ? QFileInfo(root).fileName() : volume.displayName();
        found.append({QStringLiteral("%1 (%2)").arg(name.isEmpty() ? root : name, root), root});
    }
    return found;
}

namespace {
// Files of a folder named by the time they were made, to the second, with a count after the time
// for later ones of the same second (tillbook-2026-03-01-090007.bkk, then
// tillbook-2026-03-01-090007-2.bkk): their names sort by when they were made.
class DatedFiles {
public:
    DatedFiles(const QString &prefix, const QString &extension)
        : m_prefix(prefix)
        , m_extension(extension)
        , m_name(QStringLiteral("^%1(\\d{4}-\\d{2}-\\d{2}-\\d{6})(-\\d+)?%2$")
                     .arg(QRegularExpression::escape(prefix), QRegularExpression::escape(extension)))
    {
    }

    // The files of the folder, earliest first.
    QStringList earliestFirst(const QDir &folder) const
    {
        QStringList names = folder.entryList({m_prefix + QLatin1Char('*') + m_extension}, QDir::Files);
        names.removeIf([this](const QString &name) { return !m_name.match(name).hasMatch(); });
        std::sort(names.begin(), names.end(), [this](const QString &a, const QString &b) { return order(a) < order(b); });
        return names;
    }
    // A name for a file made then, after every other of that second: one whose name went earlier
    // is never reused for a later file, which would then sort before the others of its second.
    QString nameFor(const QDir &folder, const QDateTime &made) const
    {
        const QString stamp = made.toString(QStringLiteral("yyyy-MM-dd-hhmmss"));
        int count = 0;
        for (const QString &name : earliestFirst(folder))
            if (const auto [time, n] = order(name); time == stamp)
                count = std::max(count, n);
        const QString counted = count == 0 ? stamp : QStringLiteral("%1-%2").arg(stamp).arg(count + 1);
        return folder.filePath(m_prefix + counted + m_extension);
    }
    QDateTime madeOf(const QString &name) const
    {
        return QDateTime::fromString(m_name.match(name).captured(1), QStringLiteral("yyyy-MM-dd-hhmmss"));
    }
    // The earliest removed, so that at most keep are left.
    void dropEarliest(const QDir &folder, int keep) const
    {
        const QStringList earlier = earliestFirst(folder);
        for (qsizetype i = 0; i < earlier.size() - std::max(keep, 0); ++i)
            QFile::remove(folder.filePath(earlier[i]));
    }

private:
    std::pair<QString, int> order(const QString &name) const
    {
        const QRegularExpressionMatch m = m_name.match(name);
        return {m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).mid(1).toInt()};
    }

    QString m_prefix, m_extension;
    QRegularExpression m_name;
};

// The backups before the latest, at each place.
const DatedFiles &earlierBackups()
{
    static const DatedFiles files(QStringLiteral("tillbook-"), QStringLiteral(".bkk"));
    return files;
}

// The books that restores replaced, beside the book: each restore keeps one, dated when it was
// replaced, so that restoring one backup after another never loses the book that was there.
const DatedFiles &replacedBooks()
{
    static const DatedFiles files(QStringLiteral("tillbook-before-restore-"), QStringLiteral(".db"));
    return files;
}
const int replacedBooksKept = 10;

// How many backups there are at the place of a target: the latest and those kept before it.
qsizetype backupsAtPlaceOf(const QString &target)
{
    return earlierBackups().earliestFirst(QFileInfo(target).absoluteDir()).size() + (QFileInfo::exists(target) ? 1 : 0);
}
}

int BookCopy::backupsDroppedBy(const QString &target, int kept)
{
    return int(std::max<qsizetype>(0, backupsAtPlaceOf(target) - std::max(kept - 1, 0)));
}

void BookCopy::backup(BookData &data, const QString &target, const std::function<void(int, int)> &progress, int kept)
{
    // a copy of a book holding code would take the place of a sound backup, the way back from it
    if (const QString code = BookSafety::codeIn(data.connection.handle()); !code.isEmpty())
        throw DataError(QStringLiteral("The book %1 holds %2, which Tillbook never makes: it is not backed up, so that the "
                                       "backups made before it stay as they are.")
                            .arg(data.connection.path(), code));
    // a drive's Tillbook folder is made on its first backup; a place that is not there is not
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir() && QFileInfo(QFileInfo(folder).absolutePath()).isDir())
        SafeFile::makePrivateFolder(folder);
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
        throw DataError(
            QStringLiteral("The backup cannot be written to %1: the folder %2 cannot be written.").arg(target, folder));
    // the earliest beyond the number kept go first, making room; never the latest
    const QDir place(folder);
    earlierBackups().dropEarliest(place, kept - 2); // the latest becomes one of the earlier ones
    // written whole beside the latest, which then steps aside under its date
    const QString fresh = target + QStringLiteral(".new");
    if (QString failure = copyInto(data.connection.handle(), fresh, progress); !failure.isEmpty()) {
        if (const qsizetype earlier = earlierBackups().earliestFirst(place).size();
            earlier > 0 && failure.contains(QLatin1String("full")))
            failure += QStringLiteral(" (it holds %1 earlier backups: a smaller number kept makes room)").arg(earlier);
        throw DataError(QStringLiteral("The backup cannot be written to %1: %2.").arg(target, failure));
    }
    const QString dated =
        QFileInfo::exists(target) ? earlierBackups().nameFor(place, QFileInfo(target).lastModified()) : QString();
    if (!dated.isEmpty() && !SafeFile::replace(target, dated)) {
        QFile::remove(fresh);
        throw DataError(
            QStringLiteral("The backup cannot be written to %1: the backup there cannot be kept as %2.").arg(target, dated));
    }
    if (!SafeFile::replace(fresh, target)) {
        QFile::remove(fresh);
        if (!dated.isEmpty())
            SafeFile::replace(dated, target);
        throw DataError(QStringLiteral("The backup cannot be written to %1: %1 cannot be replaced.").arg(target));
    }
    earlierBackups().dropEarliest(place, kept - 1);
    // after the copy: a backup holds the date of the backup before it
    stampIfWritable(data, *data.company.backedUpOn);
}

void BookCopy::restore(BookData &data, const QString &file)
{
    const QString book = data.connection.path();
    data.connection.checkFileWritable(); // a book we may not change is not replaced either
    if (data.connection.inTransaction())
        throw DataError(QStringLiteral("A record is being changed; save or cancel it before a restore."));
    check(file);
    // the copy that goes in is the one checked, written and synced by SQLite, and the book as it
    // is now is kept beside it
    const QString incoming = book + QStringLiteral(".restoring");
    const QString kept = replacedBooks().nameFor(QFileInfo(book).absoluteDir(), Clock::now());
    QString failure;
    {
        ReadOnlyDatabase source(file);
        failure = source.handle() ? copyInto(source.handle(), incoming) : QStringLiteral("the backup cannot be read");
    }
    if (failure.isEmpty()) {
        try {
            check(incoming);
        } catch (const DataError &) {
            failure = QStringLiteral("its copy does not read back whole");
        }
    }
    if (failure.isEmpty())
        failure = upgraded(incoming); // an older backup goes in as a book of this version
    if (failure.isEmpty())
        failure = copyInto(data.connection.handle(), kept);
    if (!failure.isEmpty()) {
        QFile::remove(incoming);
        throw DataError(
            QStringLiteral("The backup cannot be copied beside the book %1 (%2); the book is as it was.").arg(book, failure));
    }
    // the latest backup is the book's, whatever the restored one remembers
    const QDateTime lastBackup = data.company.isActive() ? data.company.backedUpOn->asDateTime() : QDateTime();
    data.connection.close();
    // rename puts the backup in the book's place at once: there is never a half-written book
    const bool replaced = SafeFile::replace(incoming, book);
    QFile::remove(incoming);
    failure = data.openTables();
    if (replaced && !failure.isEmpty()) {
        // the restored book does not open: the book that was there goes back
        data.connection.close();
        copyBack(kept, book);
        failure = data.openTables();
        data.setOpenFailure(failure);
        throw DataError(QStringLiteral("The backup could not be opened as the book; the book %1 is as it was.").arg(book));
    }
    data.setOpenFailure(failure);
    if (!replaced)
        throw DataError(QStringLiteral("The book %1 could not be replaced; it is as it was.").arg(book));
    replacedBooks().dropEarliest(QFileInfo(book).absoluteDir(), replacedBooksKept);
    stampIfWritable(data, *data.company.restoredOn); // written into the restored book
    if (lastBackup.isValid() && data.company.isActive() && data.company.backedUpOn->asDateTime() < lastBackup) {
        Table &settings = data.company;
        settings.edit();
        data.company.backedUpOn->setAsDateTime(lastBackup);
        settings.post();
    }
}

QList<BookCopy::Backup> BookCopy::backupsAt(const QStringList &places, const QString &bookFolder)
{
    QList<Backup> found;
    // the latest first, then the earlier ones newest first, so that those of one second keep their order
    const auto add = [&found](const DatedFiles &files, const QDir &folder, bool replacedBook) {
        QStringList names = files.earliestFirst(folder);
        std::reverse(names.begin(), names.end());
        for (const QString &name : names)
            found.append({folder.filePath(name), files.madeOf(name), replacedBook});
    };
    for (const QString &place : places) {
        const QFileInfo latest(backupFileOf(place, bookFolder));
        if (latest.isFile())
            found.append({latest.absoluteFilePath(), latest.lastModified()});
        add(earlierBackups(), latest.absoluteDir(), false);
    }
    add(replacedBooks(), QDir(bookFolder), true);
    // the one book that earlier versions kept, under a name of its own
    if (const QFileInfo keptOnce(QDir(bookFolder).filePath(QStringLiteral("tillbook.before-restore.db"))); keptOnce.isFile())
        found.append({keptOnce.absoluteFilePath(), keptOnce.lastModified(), true});
    std::stable_sort(found.begin(), found.end(), [](const Backup &a, const Backup &b) { return a.made > b.made; });
    return found;
}

namespace {
QString settingsOf(const QString &bookFolder)
{
    return QDir(bookFolder).filePath(QStringLiteral("tillbook.ini"));
}
}

int BookCopy::keptBackups(const QString &bookFolder)
{
    return std::max(1, QSettings(settingsOf(bookFolder), QSettings::IniFormat).value(QStringLiteral("Backup/Kept"), 10).toInt());
}

void BookCopy::setKeptBackups(const QString &bookFolder, int kept)
{
    QSettings(settingsOf(bookFolder), QSettings::IniFormat).setValue(QStringLiteral("Backup/Kept"), std::max(1, kept));
}

BookCopy::Contents BookCopy::contentsOf(const QString &file)
{
    Contents contents;
    ReadOnlyDatabase db(file);
    sqlite3_stmt *count = nullptr;
    if (db.handle()
        && sqlite3_prepare_v2(db.handle(), "SELECT count(*), max(Flx_Data) FROM Fluxo", -1, &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW) {
        contents.entries = sqlite3_column_int64(count, 0);
        contents.latest = QDate::fromString(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(count, 1))).left(10), Qt::ISODate);
    }
    sqlite3_finalize(count);
    return contents;
}
