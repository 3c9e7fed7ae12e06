/*
 * Applies the sign that goes with an entry's kind: for "D", 50 and -50 both become -50; "C" keeps
 * the amount as entered; another kind returns the stored values unchanged.
 */
#include "ledger/SignRule.h"

#include <cmath>

SignedAmount SignedAmount::of(const QString &kind, const SignedAmount &stored)
{
    const double entered = stored.amount.toDouble();
    if (kind == QLatin1String("D")) {
        const double debit = entered == 0 ? 0.0 : -std::fabs(entered); // no "-0" is stored
        return {debit, debit, QVariant()};
    }
    if (kind == QLatin1String("C"))
        return {entered, QVariant(), entered};
    return stored;
}
