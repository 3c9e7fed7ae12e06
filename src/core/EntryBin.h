#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// The bin: entries deleted from the ledger wait there, every column as the ledger stored it and
// the series each belonged to, until they are put back under their own codes. It lives in the
// book, so a backup keeps it and a restore brings it back. One deletion (one entry, a series' rest,
// both sides of a transfer) goes in and comes back whole.
namespace EntryBin {
struct Deletion {
    qint64 id = 0;
    QDateTime deletedOn;
    QString what; // in the person's words, as the deletion was named
    int entries = 0;
};

// An entry of the ledger in a person's words, as a deletion is named: "Rent Co, due 03/01/2027,
// -800.00". Throws DataError when the ledger has no entry of that code.
QString nameOf(Connection &db, qint64 code);
// Moves the entries of these codes from the ledger into the bin as one deletion named what; in
// one transaction (the caller's when there is one). Returns the deletion's id; codes that match
// no entry are passed over. Throws DataError (nothing moved) when none matches.
qint64 put(Connection &db, const QList<qint64> &codes, const QString &what);
// Every deletion, the newest first.
QList<Deletion> deletions(Connection &db);
// The codes of a deletion's entries.
QList<qint64> codesOf(Connection &db, qint64 deletion);
// A deletion's entries as they were stored, in the order they went into the bin.
struct Entry {
    QString due; // "yyyy-mm-dd" as stored
    QString vendor, account;
    QVariant amount;
};
QList<Entry> entriesOf(Connection &db, qint64 deletion);
// Puts a deletion's entries back into the ledger, with their codes and series, in one
// transaction, and empties it from the bin. Returns the earliest due date among them as stored
// ("" when one has none), from which the balances must be worked out again. Throws DataError,
// nothing changed, when the deletion is no longer in the bin or another entry now has one of its
// codes.
QString putBack(Connection &db, qint64 deletion);
}
