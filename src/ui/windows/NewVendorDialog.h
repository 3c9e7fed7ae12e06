#pragma once
#include "ui/controls/Look.h"

class QLineEdit;

// A vendor added from the ledger's entry form: its name and, if wished, its city. It is saved with
// the entry being edited, in the same transaction: Cancel of the entry leaves the vendor out too.
class NewVendorDialog : public FormWindow {
    Q_OBJECT
public:
    explicit NewVendorDialog(QWidget *parent);
    // The code of the vendor saved; 0 before OK.
    qint64 code() const { return m_code; }

private:
    void ok();

    QLineEdit *nameBox;
    QLineEdit *cityBox;
    qint64 m_code = 0;
};
