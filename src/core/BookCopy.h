#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class BookData;

// Backups of the book and restores from them. A backup is written through SQLite's online
// backup into a file beside the target and renamed onto it, so a failed backup never spoils the
// one before. A restore first checks that the file is a book (an SQLite database with the tables
// and declared columns of the program, and no trigger or view), keeps the current book beside it
// under the time of the restore (tillbook-before-restore-yyyy-MM-dd-hhmmss.db, the ten latest), and
// puts the backup in its place by a rename. Every copy is a plain SQLite file (no WAL) that only its
// owner may read or write.
namespace BookCopy {
// The backup file of a place: <place>/Tillbook/tillbook.bkk, or, for the book's own folder,
// tillbook.bkk beside the book.
QString backupFileOf(const QString &place, const QString &bookFolder);
// The places of backups: the book's own folder first, then each mounted volume that is not the
// system's own (for a backup, only those this user may write); a name to show and the folder of
// each.
enum class Places { Writable, Readable };
QList<std::pair<QString, QString>> places(const QString &bookFolder, Places which = Places::Writable);
// Throws DataError, saying why (a full disk, a folder that cannot be written), the book and any
// earlier backup unchanged, when the copy fails; the Tillbook folder of a place is made when the
// place is there. The backup before is kept beside it under its date
// (tillbook-yyyy-MM-dd-hhmmss.bkk), and the earliest are removed beyond the number kept (the latest
// counted), before the copy where that makes room. progress(done, all) in pages.
void backup(BookData &data, const QString &target, const std::function<void(int, int)> &progress = {}, int kept = 10);
// How many backups at the place of target a backup there removes, the latest counted: one when
// the place is full, more when it holds more than the number kept.
int backupsDroppedBy(const QString &target, int kept);

// A backup file and when it was made, or a book a restore replaced and when.
struct Backup {
    QString file;
    QDateTime made;
    bool replacedBook = false;
};
// The backups at the places, the latest of each and those kept before it, and the books kept by
// restores beside the book, newest first.
QList<Backup> backupsAt(const QStringList &places, const QString &bookFolder);
// How many backups a place keeps, the latest counted: a setting beside the book (10 when unset).
int keptBackups(const QString &bookFolder);
void setKeptBackups(const QString &bookFolder, int kept);
// Throws DataError, saying what is wrong, when the file is no book of this program.
void check(const QString &file);
// Throws DataError, the book still in place and open, when the file is refused or cannot be put
// in place. Afterwards the tables are open on the restored book, which keeps the later of the two
// backup dates (a restored file remembers the backup before it).
void restore(BookData &data, const QString &file);

// What a book or backup holds, for the question before a restore.
struct Contents {
    qint64 entries = 0;
    QDate latest; // the latest due date; invalid when there is none
};
Contents contentsOf(const QString &file);
}
