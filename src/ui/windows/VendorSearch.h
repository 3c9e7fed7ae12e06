#pragma once
#include "ui/controls/SearchWindow.h"

// Finds a vendor by name: the chosen vendor becomes the vendors table's current row, and the
// result list shows every vendor whose name contains the chosen name.
class VendorSearch : public SearchWindow {
    Q_OBJECT
public:
    explicit VendorSearch(QWidget *parent = nullptr);

private:
    bool choosing(const QString &name) override;
    void resultDoubleClicked(int row) override;
};
