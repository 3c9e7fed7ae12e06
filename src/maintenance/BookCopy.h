#pragma once
#include <QDate>
#include <QString>
#include <functional>

class Tdm;

// Backups of the book and restores from them. A backup is written through SQLite's online
// backup into a file beside the target and renamed onto it, so a failed backup never spoils the
// one before. A restore first checks that the file is a book (an SQLite database with the tables
// and declared columns of the program), keeps the current book once as
// tillbook.before-restore.db, and puts the backup in its place by a rename.
namespace BookCopy {
// The backup file of a place: <place>/Tillbook/tillbook.bkk, or, for the book's own folder,
// tillbook.bkk beside the book.
QString backupFileOf(const QString &place, const QString &bookFolder);
// Throws DataError, saying why (a full disk, a folder that cannot be written), the book and any
// earlier backup unchanged, when the copy fails; the Tillbook folder of a place is made when the
// place is there. progress(done, all) in pages.
void backup(Tdm &data, const QString &target, const std::function<void(int, int)> &progress = {});
// Throws DataError, saying what is wrong, when the file is no book of this program.
void check(const QString &file);
// Throws DataError, the book still in place and open, when the file is refused or cannot be put
// in place. Afterwards the tables are open on the restored book, which keeps the later of the two
// backup dates (a restored file remembers the backup before it).
void restore(Tdm &data, const QString &file);

// What a book or backup holds, for the question before a restore.
struct Contents {
    qint64 entries = 0;
    QDate latest; // the latest due date; invalid when there is none
};
Contents contentsOf(const QString &file);
}
