#pragma once
#include <QString>
#include <functional>

class QIODevice;

// Files put in place whole: written (or copied) beside their target first and renamed onto it
// only when complete, so that a failure at any step leaves an earlier file as it was.
namespace SafeFile {
// The file written by `write`, which returns false on a failure of its own. False, with the
// reason in why when given, when the file could not be written whole: in words a message can end
// with ("the disk that holds /media/usb is full"), naming the folder.
bool write(const QString &file, const std::function<bool(QIODevice &)> &write, QString *why = nullptr);
// A finished file renamed onto its target at once, replacing what was there.
bool replace(const QString &finished, const QString &target);

// The book and its copies hold a household's money and the users' password hashes: the files
// are the user's alone (0600), and so are the folders made for them (0700). False where the file
// system keeps no such modes (a FAT drive), which is no failure of the copy.
bool keepPrivate(const QString &file);
// A folder made the user's alone, its missing parents as usual; one already there is left as it
// is. True when the folder is there.
bool makePrivateFolder(const QString &folder);
}
