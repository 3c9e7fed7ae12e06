#pragma once
#include "ui/controls/Look.h"

class DBDateEdit;
class QChartView;
class QComboBox;
class QGraphicsSimpleTextItem;
class QPrinter;
class QLabel;
class QVBoxLayout;
class QPieSeries;

// The expenses per account as a pie: a slice per account with debit entries, sized by the
// magnitude of its total, read again every time the window is shown and whenever its range (this
// year at first) or money account (all of them at first) changes. Money moved between two money
// accounts is no expense: the transfer accounts have no slice. Print goes through the print
// dialog, the page titled with the company's name and the range.
class AccountTotalsGraph : public FormWindow {
    Q_OBJECT
public:
    explicit AccountTotalsGraph(QWidget *parent = nullptr);

    QPieSeries *series() const { return m_series; }
    QStringList legend() const;      // a line a slice: the account and its total
    bool printOn(QPrinter &printer); // false when the printer fails
    // What the printed page says above the graph: its title, the company's name, the range and
    // the money account.
    QStringList heading() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readTotals();
    void addChoices(QVBoxLayout *column);
    void print();
    void placeLegendTitle();

    QChartView *chartView;
    QPieSeries *m_series;
    QGraphicsSimpleTextItem *m_legendTitle;
    QLabel *m_nothing; // said when there are no expenses yet
    DBDateEdit *fromDate;
    DBDateEdit *toDate;
    QComboBox *moneyAccountList; // "All money accounts", then each account, its code as its data
};
