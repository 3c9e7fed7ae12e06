#include "app/Startup.h"

#include "data/Base.h"
#include "data/Book.h"
#include "data/DataError.h"
#include "widgets/Messages.h"

void openBook(Tdm &data)
{
    try {
        const QString warning = Book::prepare(data.BancoDados.Database());
        if (!warning.isEmpty())
            Messages::error(warning);
    } catch (const DataError &e) {
        Messages::error(e.message());
        return;
    }
    const QString failure = data.DataModuleCreate();
    if (!failure.isEmpty())
        Messages::error(failure);
}
