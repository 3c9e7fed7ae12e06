/*
 * Rewrites an entry's three amount columns to suit its account's kind.
 */
#include "core/SignRule.h"

#include "core/Money.h"

SignedAmount SignedAmount::of(const QString &kind, const SignedAmount &stored)
{
    const Money entered = Money::fromStored(stored.amount).value_or(Money());
    // Entered as 50 or -50, a debit is stored as -50 both times.
    if (kind == QLatin1String("D")) {
        const QVariant debit = (-entered.abs()).toVariant(); // whole cents, and no "-0"
        return {debit, debit, QVariant()};
    }
    if (kind == QLatin1String("C"))
        return {entered.toVariant(), QVariant(), entered.toVariant()};
    return stored;
}
