#pragma once
#include "data/DataSource.h"
#include "data/Query.h"
#include "widgets/Look.h"

class DBGrid;
class DBLookupComboBox;

// The transaction search: choose a vendor named in the ledger, see every entry whose vendor
// contains that name, double-click one to make it the ledger's current entry.
class TfmProcuraTransaction : public FormWindow {
    Q_OBJECT
public:
    explicit TfmProcuraTransaction(QWidget *parent = nullptr);
    ~TfmProcuraTransaction() override;

private:
    void chosen();
    void resultDoubleClicked(int row);

    Query m_vendors; // each vendor named in the ledger once, by name
    DataSource m_vendorSource{m_vendors};
    Query ZQuery1;
    DataSource ds1{ZQuery1};
    DBLookupComboBox *DBLookupComboBox1;
    DBGrid *DBGrid1;
};

extern TfmProcuraTransaction *fmProcuraTransaction;
