#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// Where an entry stands with the bank. The book stores 0 (due) and 1 (paid) in Flx_Status; the
// program's own values above them say that the bank has the entry (cleared: an imported line, or
// one the bank paid) and that a reconciliation counted it (reconciled). Entries written by other
// programs leave the status empty: they are paid when they have a paid date, else due.
enum class EntryState { Due = 0, Paid = 1, Cleared = 2, Reconciled = 3 };

namespace EntryStatus {
// The state of an entry from its stored Flx_Status and whether it has a paid date (without one it
// is due, whatever its status).
EntryState of(const QVariant &stored, bool hasPaidDate);
QVariant stored(EntryState state); // what Flx_Status holds for it
QString text(EntryState state);    // "Due", "Paid", "Cleared", "Reconciled"
// The SQL condition that the entry of that Flx_Status column is cleared or reconciled.
QString sqlCleared(const QString &statusColumn);
}
