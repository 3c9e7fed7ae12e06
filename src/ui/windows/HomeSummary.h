#pragma once
#include "core/Connection.h"

#include <QDate>
#include <QFrame>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct DueSummary;

// What a person who may see the ledger finds on the main window: the balance today, that of each
// money account beneath it when there are several, this month's money in and out beside last
// month's, and the unpaid entries that are overdue or due within 30 days, money to pay and to
// receive apart. Enter or a double-click on an entry asks for the ledger on it (on a list's "and N
// more" line, on the list's first entry); Mark Paid gives the entries chosen (several with Shift
// or Ctrl) the paid date asked for, today unless another.
class HomeSummary : public QFrame {
    Q_OBJECT
public:
    explicit HomeSummary(QWidget *parent);
    // Reads the book again, unless nothing was written to it since the last reading on this day.
    void refresh();

signals:
    void entryChosen(qint64 code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 currentCode() const;                         // 0: the current line is no entry
    QList<const QTreeWidgetItem *> chosenLines() const; // the lines chosen that are entries
    QList<qint64> chosenCodes() const;                  // their entries
    // The entry the ledger opens on for the current line: its own, or on a list's "and N more"
    // line the list's first; 0 for none.
    qint64 entryToOpen() const;
    void markPaid();
    void showBalances(const DueSummary &summary);

    QLabel *balanceLabel;
    QTreeWidget *moneyAccountTree;
    QLabel *monthLabel;
    QTreeWidget *dueTree;
    QPushButton *markPaidButton;
    QDate m_readOn;
    Connection::WriteStamp m_readAt;
};
