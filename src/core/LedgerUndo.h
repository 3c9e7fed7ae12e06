#pragma once
#include "core/EntryBin.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class Connection;

// The ledger's saves and deletes of this run, the last first, so that a person can take them back
// one at a time. A step is undone only while the book still holds what it wrote: an entry changed
// since by anything else, or no longer there, is left as it is and the step is dropped. The
// running balances are not part of what a step compares or writes back: every write of the book
// changes them, and the caller works them out again after each undo.
class LedgerUndo {
public:
    // An entry as the book stores it: every column of the ledger, in the order of its fields.
    using Image = QVector<QVariant>;
    // The entry of that code as stored; empty when the ledger has none.
    static Image imageOf(Connection &db, qint64 code);

    // After a Save was kept: each entry it wrote with its image from before the Save (empty for an
    // entry the Save added); the first is the one the person saved.
    void saved(Connection &db, const QList<std::pair<qint64, Image>> &before);
    // After a delete was kept: the deletion the entries went into.
    void deleted(Connection &db, qint64 deletion);

    bool isEmpty() const { return m_steps.isEmpty(); }
    // What undoing the last step takes back, and the entry (the deletion) it is about in a
    // person's words.
    enum class Kind { Change, TransferChange, Add, Deletion };
    struct About {
        Kind kind;
        QString what;
    };
    About last() const;
    // Undoes the last step in one transaction and, in it, calls balancesFrom with the earliest
    // stored due date the step touched ("" for every balance). Returns the code of the entry to
    // show, 0 for none. Throws DataError, nothing changed, when the book no longer holds what the
    // step wrote (the step is then dropped) or cannot be written (the step stays).
    qint64 undoLast(Connection &db, const std::function<void(const QString &)> &balancesFrom);

private:
    struct Written {
        qint64 code = 0;
        QString what;        // the entry as saved, in a person's words
        Image before, after; // before is empty for an entry added
    };
    struct Step {
        QList<Written> entries;   // a Save's
        EntryBin::Deletion taken; // a delete's, its id 0 for a Save
    };

    QString undoSave(Connection &db, const Step &step);
    QString undoDeletion(Connection &db, const Step &step);
    [[noreturn]] void refuse(const QString &why);

    QList<Step> m_steps;
};
