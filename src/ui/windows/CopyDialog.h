#pragma once
#include "core/RecurringCopies.h"
#include "ui/controls/Look.h"

class DBDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class LedgerWindow;

// The copy dialog: a snapshot of the ledger's current entry, and Times or an end date (or both: the
// fewer copies) and the step (Frequency in days, a week, or a month on the same day) for a series
// of copies of it. More than a few dozen copies are asked about before they are made.
class CopyDialog : public FormWindow {
    Q_OBJECT
public:
    explicit CopyDialog(LedgerWindow &flow);

private:
    void apply();
    QLineEdit *snapshotBox(const char *name, const QString &caption, const QRect &place, const QString &text);

    LedgerWindow &m_flow;
    LedgerEntry m_source;
    qint64 m_sourceCode = 0;
    QPlainTextEdit *notesBox;
    QLineEdit *timesBox;
    QLineEdit *frequencyBox; // Frequency (Days)
    DBDateEdit *endDateBox;
    QList<QRadioButton *> m_steps; // by days, by weeks, by months
};
