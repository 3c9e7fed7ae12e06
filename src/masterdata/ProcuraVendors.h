#pragma once
#include "data/DataSource.h"
#include "data/Query.h"
#include "widgets/Look.h"

class DBGrid;
class DBLookupComboBox;

// Finds a vendor by name: the chosen vendor becomes the vendors table's current row, and the
// result list shows every vendor whose name contains the chosen name.
class TfmProcuraVendors : public FormWindow {
    Q_OBJECT
public:
    explicit TfmProcuraVendors(QWidget *parent = nullptr);
    ~TfmProcuraVendors() override;

private:
    void chosen();
    void resultDoubleClicked(int row);

    Query ZQuery1;
    DataSource ds1{ZQuery1};
    DBLookupComboBox *DBLookupComboBox1;
    DBGrid *DBGrid1;
};

extern TfmProcuraVendors *fmProcuraVendors;
