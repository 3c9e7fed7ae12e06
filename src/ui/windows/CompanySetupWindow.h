#pragma once
#include "ui/windows/MasterForm.h"

class DBEdit;
class QLabel;
class QPushButton;

// The company's own details, in the one row of Parametros, with the next estimate and invoice
// numbers kept in step with their counters.
class CompanySetupWindow : public MasterForm {
    Q_OBJECT
public:
    explicit CompanySetupWindow(QWidget *parent = nullptr);

private:
    void focusForAdd() override {}
    void focusForEdit() override;
    void help() override;
    void beforePost() override;

    DBEdit *addEdit(const char *name, const QString &caption, QLatin1String field, const QRect &place);
    // A number typed that is not above its counter becomes the counter's value; one above it
    // moves the counter to one below it when the setup is saved.
    void keepNumberInStep(Field &number, Field &counter);
    void chooseLogo();
    void showLogo();

    QList<DBEdit *> m_edits;
    QLabel *m_logo;
    QPushButton *selectLogoButton;
    QPushButton *selectLogoByWebsiteButton;
};
