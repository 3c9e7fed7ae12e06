/*
 * Declares the vendors form: the overrides fit MasterForm to the vendors table, and the
 * constructor fills in the control pointers.
 */
#pragma once
#include "ui/windows/MasterForm.h"

class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;

// The vendors' address book.
class VendorsWindow : public MasterForm {
    Q_OBJECT
public:
    explicit VendorsWindow(QWidget *parent = nullptr);

private:
    void focusForAdd() override;
    void focusForEdit() override;
    void help() override;
    void search() override;
    void beforePost() override;
    DBEdit *addEdit(const char *name, const QString &caption, QLatin1String field, const QRect &place);

    // In the order of creation: focusForAdd() uses index 0, focusForEdit() index 1.
    QList<DBEdit *> m_edits;
    DBComboBox *stateChoice;
    DBComboBox *countryChoice;
    DBMemo *notesBox;
    DBGrid *vendorsGrid;
    DBNavigator *navigator;
};
