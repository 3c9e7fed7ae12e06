#pragma once
#include "core/RecurringCopies.h"
#include "ui/controls/Look.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class LedgerWindow;

// The copy dialog: a snapshot of the ledger's current entry, and Times and the step (Frequency in
// days, a week, or a month on the same day) for a series of copies of it.
class CopyDialog : public FormWindow {
    Q_OBJECT
public:
    explicit CopyDialog(LedgerWindow &flow);

private:
    void apply();
    QLineEdit *snapshotBox(const char *name, const QString &caption, const QRect &place, const QString &text);

    LedgerWindow &m_flow;
    LedgerEntry m_source;
    QPlainTextEdit *notesBox;
    QLineEdit *timesBox;
    QLineEdit *frequencyBox;       // Frequency (Days)
    QList<QRadioButton *> m_steps; // by days, by weeks, by months
};
