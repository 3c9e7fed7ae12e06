#pragma once
#include "widgets/Look.h"

class QChartView;
class QLabel;
class QPieSeries;

// The expenses per account as a pie: a slice per account with debit entries, sized by the
// magnitude of its total, read again every time the window is shown.
class TfmAccountsTotalsGraph : public FormWindow {
    Q_OBJECT
public:
    explicit TfmAccountsTotalsGraph(QWidget *parent = nullptr);
    ~TfmAccountsTotalsGraph() override;

    QPieSeries *series() const { return m_series; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readTotals();
    void print();

    QChartView *DBChart1;
    QPieSeries *m_series;
    QLabel *m_nothing; // said when there are no expenses yet
};

extern TfmAccountsTotalsGraph *fmAccountsTotalsGraph;
