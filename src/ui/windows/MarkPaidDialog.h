#pragma once
#include "ui/controls/Look.h"

#include <QDate>
#include <QList>

class DBDateEdit;

// Mark Paid: asks the paid date (today unless another is typed) for the entries named, then
// gives it to those still due; those that were paid already are left and said. The home summary
// and the ledger both mark entries paid through it.
class MarkPaidDialog : public FormWindow {
    Q_OBJECT
public:
    MarkPaidDialog(const QString &entries, QWidget *parent);

    // Asks, then marks, and the ledger's rows are read again; false when nothing was written (the
    // dialog cancelled). which names the entries ("3 entries", "the entry of Rent Co due 03/01/2027").
    static bool markPaid(const QList<qint64> &codes, const QString &which, QWidget *parent);

private:
    void ok();

    DBDateEdit *paidDateBox;
    QDate m_paid;
};
