/*
 * Works out the three stored values from an entered amount and its account's kind: on a payable,
 * 25.00 and -25.00 both become -25.00.
 */
#include "core/SignRule.h"

#include "core/Money.h"

SignedAmount SignedAmount::of(AccountKind kind, const SignedAmount &stored)
{
    // An amount that cannot be read counts as zero, except for Neither, which returns stored
    // untouched.
    const Money entered = Money::fromStored(stored.amount).value_or(Money());
    switch (kind) {
    case AccountKind::Payable: {
        const QVariant debit = (-entered.abs()).toVariant(); // whole cents, and no "-0"
        return {debit, debit, QVariant()};
    }
    case AccountKind::Receivable:
        return {entered.toVariant(), QVariant(), entered.toVariant()};
    case AccountKind::Neither:
        break;
    }
    return stored;
}
