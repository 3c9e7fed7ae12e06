#include "app/Startup.h"

#include "core/Base.h"
#include "core/Book.h"
#include "core/DataError.h"
#include "ui/controls/Messages.h"

namespace {
void leaveClosed(Tdm &data, const QString &why)
{
    data.setOpenFailure(why);
    Messages::error(why);
}
}

bool openBook(Tdm &data)
{
    const QString path = data.BancoDados.Database();
    QString warning;
    try {
        warning = Book::prepare(path);
    } catch (const DataError &e) {
        leaveClosed(data, e.message());
        return true;
    }
    if (const QString held = data.LockBook(); !held.isEmpty()) {
        leaveClosed(data, held);
        return false;
    }
    if (!warning.isEmpty())
        Messages::inform(warning);
    const QString failure = data.DataModuleCreate();
    if (!failure.isEmpty())
        Messages::error(failure);
    return true;
}
