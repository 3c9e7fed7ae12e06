#pragma once
#include "core/Query.h"
#include "print/TransactionsReport.h"
#include "ui/controls/Look.h"

class DBDateEdit;
class DBLookupComboBox;
class QPushButton;

// The dialogs of the transactions of one account or one vendor: two dates and a pick from the
// accounts or the vendors; Search previews the report and asks for a new pick for the next one.
class TransactionsReportDialog : public FormWindow {
    Q_OBJECT
public:
    TransactionsReportDialog(TransactionsReport::Kind kind, QWidget *parent = nullptr);

    // The report of the dates and the pick (what Search previews); empty when the dialog refused.
    std::unique_ptr<Report::Pagination> run(); // none when the choice is refused

private:
    void search();

    TransactionsReport::Kind m_kind;
    Query reportRows;
    QString m_name; // the picked name, for the heading
    DBDateEdit *fromDate;
    DBDateEdit *toDate;
    DBLookupComboBox *m_list;
    QPushButton *m_search;
};
