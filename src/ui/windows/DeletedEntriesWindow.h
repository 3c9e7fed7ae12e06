#pragma once
#include "ui/controls/Look.h"

class QTreeWidget;

// The bin: the deletions made in the ledger, the newest first (when, what, how many entries), and
// beneath them the entries of the one chosen. Put Back (or Enter on a deletion) returns it whole to
// the ledger under its own codes, with the balances worked out again from its day.
class DeletedEntriesWindow : public FormWindow {
    Q_OBJECT
public:
    explicit DeletedEntriesWindow(QWidget *parent = nullptr);

private:
    void listDeletions();
    void showEntries();
    qint64 chosenDeletion() const; // 0 for none
    void putBack();

    QTreeWidget *deletionList;
    QTreeWidget *entryList;
    QPushButton *putBackButton;
};
