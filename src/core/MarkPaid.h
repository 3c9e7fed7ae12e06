#pragma once
#include <QDate>
#include <QList>

class Connection;

// Mark Paid: entries still due are given a paid date and the status paid, several at once.
namespace MarkPaid {
struct Marked {
    int paid = 0;        // given the paid date
    int alreadyPaid = 0; // had one (paid, cleared or reconciled): left as they were
};
// Gives the due ones among the entries of these codes the paid date, in one transaction (the
// caller's when there is one); codes that match no entry are passed over. Throws DataError,
// nothing changed, for a paid date that is not a date, or when no code matches an entry.
Marked mark(Connection &db, const QList<qint64> &codes, const QDate &paid);
}
