#pragma once
#include "ui/controls/Look.h"

class QChartView;
class QGraphicsSimpleTextItem;
class QPrinter;
class QLabel;
class QPieSeries;

// The expenses per account as a pie: a slice per account with debit entries, sized by the
// magnitude of its total, read again every time the window is shown. Money moved between two
// money accounts is no expense: the transfer accounts have no slice.
class AccountTotalsGraph : public FormWindow {
    Q_OBJECT
public:
    explicit AccountTotalsGraph(QWidget *parent = nullptr);

    QPieSeries *series() const { return m_series; }
    QStringList legend() const;      // a line a slice: the account and its total
    bool printOn(QPrinter &printer); // false when the printer fails

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readTotals();
    void print();
    void placeLegendTitle();

    QChartView *chartView;
    QPieSeries *m_series;
    QGraphicsSimpleTextItem *m_legendTitle;
    QLabel *m_nothing; // said when there are no expenses yet
};
