#pragma once
#include "ui/controls/SearchWindow.h"

// The transaction search: choose a vendor named in the ledger, see every entry whose vendor
// contains that name, double-click one to make it the ledger's current entry.
class TransactionSearch : public SearchWindow {
    Q_OBJECT
public:
    explicit TransactionSearch(QWidget *parent = nullptr);

signals:
    // the entry chosen is not among those the ledger shows (it shows one money account)
    void entryNotShown(const QVariant &code);

private:
    bool choosing(const QString &name) override;
    void resultDoubleClicked(int row) override;

    Query m_vendors; // each vendor named in the ledger once, by name
    DataSource m_vendorSource{m_vendors};
};
