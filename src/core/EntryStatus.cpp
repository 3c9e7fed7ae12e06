#include "core/EntryStatus.h"

EntryState EntryStatus::of(const QVariant &stored, bool hasPaidDate)
{
    // the paid date is what every reader of the book goes by: an entry whose paid date was taken
    // away is due again, whatever its status says
    if (!hasPaidDate)
        return EntryState::Due;
    bool ok = false;
    const qlonglong value = stored.toLongLong(&ok);
    if (ok && value == qlonglong(EntryState::Reconciled))
        return EntryState::Reconciled;
    if (ok && value == qlonglong(EntryState::Cleared))
        return EntryState::Cleared;
    return EntryState::Paid;
}

QVariant EntryStatus::stored(EntryState state)
{
    return qlonglong(state);
}

QString EntryStatus::text(EntryState state)
{
    switch (state) {
    case EntryState::Due:
        return QStringLiteral("Due");
    case EntryState::Paid:
        return QStringLiteral("Paid");
    case EntryState::Cleared:
        return QStringLiteral("Cleared");
    case EntryState::Reconciled:
        return QStringLiteral("Reconciled");
    }
    return QString();
}

QString EntryStatus::sqlCleared(const QString &statusColumn)
{
    return QStringLiteral("coalesce(%1 IN (%2, %3), 0)")
        .arg(statusColumn, QString::number(int(EntryState::Cleared)), QString::number(int(EntryState::Reconciled)));
}
