#pragma once
#include <QString>
#include <QVariant>

// What an entry stores for its amount, given the kind of its account: a debit ("D") is never
// stored positive, in Flx_Valor and in Flx_Debito; a credit ("C") is stored as entered, in
// Flx_Valor and Flx_Credito. The other of the two columns is emptied, so that a change of the
// account's kind cannot count an amount on both sides. Any other kind leaves all three as they are.
struct SignedAmount {
    QVariant amount;
    QVariant debit;
    QVariant credit;

    bool operator==(const SignedAmount &) const = default;
    static SignedAmount of(const QString &kind, const SignedAmount &stored);
};
