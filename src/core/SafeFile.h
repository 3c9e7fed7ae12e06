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
}
