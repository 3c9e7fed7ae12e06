#pragma once
#include "core/MonthByMonth.h"
#include "ui/controls/Look.h"

class DBDateEdit;

// The range of the month-by-month report, this year at first: Print previews the income and
// expense of each account over the whole months from the month of Starting to that of Ending,
// and the dialog stays for another range.
class MonthByMonthDialog : public FormWindow {
    Q_OBJECT
public:
    explicit MonthByMonthDialog(QWidget *parent = nullptr);

    // The figures of the range typed; throws DataError saying why a range is refused.
    MonthByMonth report() const;

private:
    void print();

    DBDateEdit *fromDate;
    DBDateEdit *toDate;
};
