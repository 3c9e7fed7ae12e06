#pragma once
#include "ui/controls/Look.h"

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

class AccountsHelp : public HelpWindow {
public:
    explicit AccountsHelp(QWidget *parent = nullptr)
        : HelpWindow("accountsHelp", QStringLiteral("Accounts"), QSize(587, 485), "accounts", parent)
    {
    }
};
class VendorsHelp : public HelpWindow {
public:
    explicit VendorsHelp(QWidget *parent = nullptr)
        : HelpWindow("vendorsHelp", QStringLiteral("Vendors"), QSize(587, 485), "vendors", parent)
    {
    }
};
class UsersHelp : public HelpWindow {
public:
    explicit UsersHelp(QWidget *parent = nullptr)
        : HelpWindow("usersHelp", QStringLiteral("Users"), QSize(587, 485), "users", parent)
    {
    }
};
class ProgramHelp : public HelpWindow {
public:
    explicit ProgramHelp(QWidget *parent = nullptr)
        : HelpWindow("programHelp", QStringLiteral("Tillbook"), QSize(800, 880), "tillbook", parent)
    {
    }
};
class CopyHelp : public HelpWindow {
public:
    explicit CopyHelp(QWidget *parent = nullptr)
        : HelpWindow("copyHelp", QStringLiteral("Copy Transaction"), QSize(673, 411), "copy", parent)
    {
    }
};

// Shows a help window modally; it is destroyed when it closes.
template <typename Help>
void showHelp(QWidget *parent)
{
    Help help(parent);
    help.exec();
}
