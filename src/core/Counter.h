#pragma once
#include <QtGlobal>

class Connection;

// The code counters of the book (Informativo's Inf_Fluxo, Inf_Fornecedor, ...): the one way a
// counter is raised, by one for a window's Add or by many for work that makes many rows at once.
namespace Counter {
// Raises the counter of the first Informativo row (made when there is none) by n and returns the
// first of the n codes it gives. Throws DataError, raising nothing, when the counter cannot go that
// high.
qint64 raise(Connection &db, const QString &counter, qint64 n);
}
