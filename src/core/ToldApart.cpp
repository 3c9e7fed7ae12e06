/*
 * Makes equal lines of a list distinct by adding a difference in brackets, then a code to those
 * still equal, and puts an account's kind into words.
 */
#include "core/ToldApart.h"

#include "core/Choices.h"

#include <QHash>

namespace {
void markShared(QStringList &names, const std::function<QString(int)> &difference)
{
    // Counted before any name changes, so every line of a shared text gets its addition, the first
    // one included.
    QHash<QString, int> uses;
    for (const QString &name : std::as_const(names))
        ++uses[name];
    for (int i = 0; i < names.size(); ++i)
        if (uses.value(names[i]) > 1)
            if (const QString text = difference(i); !text.isEmpty())
                names[i] += QStringLiteral(" (%1)").arg(text);
}
}

QStringList toldApart(QStringList names, const std::function<QString(int)> &difference, const std::function<QString(int)> &code)
{
    markShared(names, difference);
    markShared(names, [&](int line) { return QStringLiteral("code %1").arg(code(line)); });
    return names;
}

QString accountKindName(const QString &dc)
{
    switch (StoredKind::kindOf(dc)) {
    case AccountKind::Payable:
        return QStringLiteral("Payable");
    case AccountKind::Receivable:
        return QStringLiteral("Receivable");
    case AccountKind::Neither:
        break;
    }
    return dc;
}
