#include "core/Choices.h"

#include "core/BookTables.h"

namespace {
const QString kPayable = QStringLiteral("D");
const QString kReceivable = QStringLiteral("C");

// The row of a chosen code, found as Locate finds it; -1 when none is chosen (a null code would
// find a row stored without one) or no row holds it.
int rowOf(Dataset &table, const QString &column, const QVariant &code)
{
    return code.isNull() ? -1 : table.find(column, code);
}

// What a field of that row reads as; the row is found, not made current.
QString textAt(const Field *field, int row)
{
    return field->textOf(field->dataset().valueAt(row, field->index()));
}

qint64 codeAt(const Field *field, int row)
{
    return field->dataset().valueAt(row, field->index()).toLongLong();
}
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

std::optional<AccountChoice> AccountChoice::read(AccountTable &accounts, const QVariant &code)
{
    const int row = rowOf(accounts, AccountColumn::code, code);
    if (row < 0)
        return std::nullopt;
    const QString storedKind = textAt(accounts.debitOrCredit, row);
    return AccountChoice{codeAt(accounts.code, row), textAt(accounts.name, row), StoredKind::kindOf(storedKind),
                         StoredKind::otherKindOf(storedKind), textAt(accounts.payOrReceive, row)};
}

std::optional<VendorChoice> VendorChoice::read(VendorTable &vendors, const QVariant &code)
{
    const int row = rowOf(vendors, VendorColumn::code, code);
    if (row < 0)
        return std::nullopt;
    return VendorChoice{codeAt(vendors.code, row), textAt(vendors.name, row)};
}
