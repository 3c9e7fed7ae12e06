#include "core/Choices.h"

namespace {
const QString kPayable = QStringLiteral("D");
const QString kReceivable = QStringLiteral("C");
}

AccountKind StoredKind::kindOf(const QString &text)
{
    return text == kPayable ? AccountKind::Payable : text == kReceivable ? AccountKind::Receivable : AccountKind::Neither;
}

QString StoredKind::otherKindOf(const QString &text)
{
    return kindOf(text) == AccountKind::Neither ? text : QString();
}

QString StoredKind::textOf(AccountKind kind, const QString &otherKind)
{
    switch (kind) {
    case AccountKind::Payable:
        return kPayable;
    case AccountKind::Receivable:
        return kReceivable;
    case AccountKind::Neither:
        break;
    }
    return otherKind;
}
