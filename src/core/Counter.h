#pragma once
#include <QtGlobal>

class Connection;
class Field;

// The code counters of the book (Informativo's Inf_Fluxo, Inf_Fornecedor, ...): the one way a
// counter is raised, by one for a window's Add or by many for work that makes many rows at once.
namespace Counter {
// Raises the counter of the first Informativo row (made when there is none) by n and returns the
// first of the n codes it gives. Throws DataError, raising nothing, when the counter cannot go that
// high.
qint64 raise(Connection &db, const QString &counter, qint64 n);

// A document number the company offers next (an estimate's, an invoice's) in step with its
// counter, which holds the last number given: a number at or below the counter becomes the
// counter's value, which the counter is raised past when the number is saved.
void keepInStep(Field &number, const Field &counter);
// On saving the number, inside the transaction that saves it: the counter moves up to one below
// the number saved, so that the number is the next one given. A counter is never lowered.
void followNumber(Field &number, Field &counter);
}
