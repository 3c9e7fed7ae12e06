#pragma once
#include "core/Series.h"
#include "ui/controls/Look.h"

class DBLookupComboBox;
class QLineEdit;

// "Change the rest of this series": the amount, account and vendor that the entries named take,
// offered as the current entry has them.
class SeriesChangeDialog : public FormWindow {
    Q_OBJECT
public:
    // entries says which ("the 12 entries of this series due 01/31/2027 to 12/31/2027").
    SeriesChangeDialog(const QString &entries, const Series::Change &offered, QWidget *parent);
    // What OK took.
    const Series::Change &change() const { return m_change; }

private:
    void ok();

    QLineEdit *amountBox;
    DBLookupComboBox *accountList;
    DBLookupComboBox *vendorList;
    Series::Change m_change;
};
