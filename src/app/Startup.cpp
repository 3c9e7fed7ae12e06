/*
 * Opens the book at program start in a fixed order, prepare, lock, then tables, and returns false
 * only when the lock is refused.
 */
#include "app/Startup.h"

#include "core/BookData.h"
#include "core/Book.h"
#include "core/DataError.h"
#include "ui/controls/Messages.h"

namespace {
void leaveClosed(BookData &data, const QString &why)
{
    data.setOpenFailure(why);
    Messages::error(why);
}
}

bool openBook(BookData &data)
{
    const QString path = data.connection.path();
    QString warning;
    try {
        warning = Book::prepare(path);
    } catch (const DataError &e) {
        leaveClosed(data, e.message());
        return true;
    }
    if (const QString held = data.lockBook(); !held.isEmpty()) {
        leaveClosed(data, held);
        return false;
    }
    // Told only once the lock is held, so a start that ends at the lock shows that one reason and
    // no warning before it.
    if (!warning.isEmpty())
        Messages::inform(warning);
    const QString failure = data.openTables();
    if (!failure.isEmpty())
        Messages::error(failure);
    if (const QString why = data.connection.readOnlyReason(); !why.isEmpty())
        Messages::error(why); // what the book holds, found only on opening it
    return true;
}
