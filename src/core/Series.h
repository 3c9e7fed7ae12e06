#pragma once
#include "core/Choices.h"
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Connection;

// A series: an entry and the copies made from it. Each member has a row in the program's own
// table under the series' code, the code of the entry the first copies were made from (a member
// itself); copies made later from a member join that member's series. The book's own columns say
// how the series repeats, for other programs that read them: Flx_Recurrance the step ("Days",
// "Weeks", "Months"), Flx_Intervalo the days of a step by days, 7 for a week, 1 for a month, and
// Flx_NrVezes the number of copies made.
namespace Series {
struct Repeat {
    QString step; // "Days", "Weeks", "Months"
    qint64 interval = 0;
    int times = 0;
};

// The series the entry belongs to; none when it is in none.
std::optional<qint64> of(Connection &db, qint64 entry);
// Makes the entries members of that series with how it repeats, inside the caller's transaction.
void join(Connection &db, qint64 series, const QList<qint64> &codes, const Repeat &repeat);

// Members of the series of an entry, in ledger order (due date, then code).
struct Members {
    QList<qint64> codes;
    QDate first, last; // the earliest and the latest due date among them
    int paid = 0;      // how many have a paid date
};
// The members due after the entry (withEntry: the entry and those after it). Empty when the entry
// is in no series.
Members after(Connection &db, qint64 entry, bool withEntry);

// What "Change the rest of this series" gives every entry still due from the current one on.
struct Change {
    Money amount; // as entered: the account's kind gives its sign
    AccountChoice account;
    VendorChoice vendor;
};
struct Changed {
    int changed = 0;
    int left = 0; // paid, cleared or reconciled: left as they are
};
// Writes the change to the due ones among these entries, through the rules of every entry (the
// sign of the account's kind, the debit or credit column), in one transaction.
Changed change(Connection &db, const QList<qint64> &codes, const Change &change);
}
