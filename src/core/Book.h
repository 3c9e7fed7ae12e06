#pragma once
#include <QString>

// Where the book lives and how a fresh one is made.
namespace Book {
// $TILLBOOK_HOME, or the folder Tillbook in the user's data location.
QString folder();
QString path(); // folder() + "/tillbook.db"
// The Administrator's first password: $TILLBOOK_INITIAL_PASSWORD or "admin", in lower case
// because the login box lowers what is typed.
QString initialPassword();

// Throws, saying why, when the book's path is not absolute (a relative or "~" TILLBOOK_HOME).
void checkAbsolute(const QString &path);

// Makes sure the book can be opened: a missing file is made as a fresh book. Throws DataError,
// naming the path, when the folder or the book cannot be made. Returns a warning to show when the
// book can be read but not written.
QString prepare(const QString &path);

// A fresh book at path: the tables, the settings row, the counters row, the Administrator and a
// few common accounts. Written beside the target and renamed onto it, so a failure leaves no
// half-made book.
void createFresh(const QString &path);
}
