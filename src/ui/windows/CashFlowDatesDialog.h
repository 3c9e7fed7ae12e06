#pragma once
#include "core/DataSource.h"
#include "core/Query.h"
#include "print/Report.h"
#include "ui/controls/Look.h"

class DBDateEdit;
class QComboBox;

// The date range of the cash-flow report and its money account (all of them, or one): it first
// offers the last seven days of every account, then keeps what the user chose; Print shows the report of the range in the
// preview, and the dialog stays for another run.
class CashFlowDatesDialog : public FormWindow {
    Q_OBJECT
public:
    explicit CashFlowDatesDialog(QWidget *parent = nullptr);

    // The report of the range, laid out (what Print previews).
    std::unique_ptr<Report::Pagination> run(); // none when the choice is refused

protected:
    bool event(QEvent *event) override;

private:
    void print();
    void offerLastWeek();

    Query reportRows;
    DBDateEdit *fromDate;
    DBDateEdit *toDate;
    QComboBox *moneyAccountList; // "All money accounts", then each account, its code as its data
    bool m_offered = false;      // the last seven days, at the first showing
};
