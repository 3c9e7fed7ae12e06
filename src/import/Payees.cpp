#include "import/Payees.h"

#include <QStringList>

// A first form, until payees are cleaned of what banks add: the text as it is, compared by its words.
Payees::Cleaned Payees::clean(const QString &payee)
{
    return {payee.simplified(), QString()};
}

QString Payees::key(const QString &payee)
{
    return clean(payee).name.toCaseFolded();
}

bool Payees::alike(const QString &a, const QString &b)
{
    const QString x = key(a), y = key(b);
    return x.isEmpty() || y.isEmpty() || x.startsWith(y) || y.startsWith(x);
}
