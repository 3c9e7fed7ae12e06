#pragma once
#include "core/Choices.h"

#include <QVariant>

// What an entry stores for its amount, given the kind of its account: a payable's is never
// stored positive, in Flx_Valor and in Flx_Debito; a receivable's is stored as entered, in
// Flx_Valor and Flx_Credito. The other of the two columns is emptied, so that a change of the
// account's kind cannot count an amount on both sides. An account of neither kind leaves all
// three as they are.
struct SignedAmount {
    QVariant amount;
    QVariant debit;
    QVariant credit;

    bool operator==(const SignedAmount &) const = default;
    static SignedAmount of(AccountKind kind, const SignedAmount &stored);
};
