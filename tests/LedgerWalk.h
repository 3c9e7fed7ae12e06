#pragma once
// The running balance as a walk over the file gives it: each entry's stored balance beside the
// sum of the amounts from the first entry through it, in ledger order, each amount at its nearest
// cent (none beyond the largest) and the sum in whole cents, read straight from the file with a connection of its own.
#include "TestBook.h"

#include <cmath>

inline QStringList balancesAndWalk(TestBook &book)
{
    QStringList out;
    qint64 cents = 0;
    for (const QString &row : book.rows("SELECT coalesce(Flx_Valor, 0.0), Flx_ValorPrevisto FROM Fluxo ORDER BY "
                                        "Flx_Data COLLATE NOCASE, Flx_Mes COLLATE NOCASE, Flx_DC COLLATE NOCASE, "
                                        "Flx_Codigo, rowid")) {
        // an amount beyond the largest counts as none
        const double amount = row.section('|', 0, 0).toDouble();
        if (std::abs(amount) < 1e11)
            cents += qint64(std::round(amount * 100));
        out << QString::number(row.section('|', 1).toDouble(), 'g', 17) + QLatin1Char('=')
                   + QString::number(double(cents) / 100.0, 'g', 17);
    }
    return out;
}
