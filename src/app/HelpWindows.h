#pragma once
#include "widgets/Look.h"

class QTextBrowser;

// What every help window is: a heading band, the help text (a page of the program's resources,
// read-only) and Close.
class HelpWindow : public FormWindow {
    Q_OBJECT
public:
    HelpWindow(const char *objectName, const QString &heading, const QSize &clientSize, const char *page,
               QWidget *parent = nullptr);
    QString text() const; // the help text as shown

private:
    QTextBrowser *m_text;
};

// The help text of a page of the program's resources (":/help/<page>.html").
QString helpPage(const char *page);

class TfmHelpAccounts : public HelpWindow {
public:
    explicit TfmHelpAccounts(QWidget *parent = nullptr)
        : HelpWindow("fmHelpAccounts", QStringLiteral("Accounts"), QSize(587, 485), "accounts", parent) {}
};
class TfmHelpVendors : public HelpWindow {
public:
    explicit TfmHelpVendors(QWidget *parent = nullptr)
        : HelpWindow("fmHelpVendors", QStringLiteral("Vendors"), QSize(587, 485), "vendors", parent) {}
};
class TfmHelpUsers : public HelpWindow {
public:
    explicit TfmHelpUsers(QWidget *parent = nullptr)
        : HelpWindow("fmHelpUsers", QStringLiteral("Users"), QSize(587, 485), "users", parent) {}
};
class TfmHelptillbook : public HelpWindow {
public:
    explicit TfmHelptillbook(QWidget *parent = nullptr)
        : HelpWindow("fmHelptillbook", QStringLiteral("Tillbook"), QSize(800, 880), "tillbook", parent) {}
};
class TfmHelpRepete : public HelpWindow {
public:
    explicit TfmHelpRepete(QWidget *parent = nullptr)
        : HelpWindow("fmHelpRepete", QStringLiteral("Copy Transaction"), QSize(673, 411), "copy", parent) {}
};

// Shows a help window modally; it is destroyed when it closes.
template<typename Help>
void showHelp(QWidget *parent)
{
    Help help(parent);
    help.exec();
}
