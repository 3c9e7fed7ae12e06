/*
 * Builds the program's main window and turns menu and toolbar choices into modal windows. Commands
 * are known by object name: a menu item or button passes its name to runCommand, which finds a
 * factory in m_windows and hands it to openWindow to create, run and destroy the dialog. A login
 * calls applyAccessLevel, which looks up the same names to enable or disable actions and buttons
 * and decides whether the logo or the home summary shows. Closing passes through closeEvent and
 * mayClose, which may remind of a backup, unless endAtOnce has set its flag. The shared bookData
 * may be null or have inactive tables, so start and exit check it before touching the company row.
 */
#include "app/MainWindow.h"

#include "ui/windows/AboutWindow.h"
#include "core/ExitRule.h"
#include "ui/windows/QuickGuideWindow.h"
#include "ui/windows/HelpWindows.h"
#include "ui/windows/HomeSummary.h"
#include "app/LoginDialog.h"
#include "app/UpdateCheck.h"
#include "core/Version.h"
#include "core/BookData.h"
#include "core/Clock.h"
#include "ui/windows/ImportWindows.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/ReconcileWindow.h"
#include "ui/windows/BackupWindow.h"
#include "ui/windows/RestoreWindow.h"
#include "ui/windows/AccountsWindow.h"
#include "ui/windows/MoneyAccountsWindow.h"
#include "ui/windows/VendorsWindow.h"
#include "ui/windows/CompanySetupWindow.h"
#include "ui/windows/DeletedEntriesWindow.h"
#include "ui/windows/UsersWindow.h"
#include "ui/windows/AccountTotalsGraph.h"
#include "ui/windows/MonthByMonthDialog.h"
#include "ui/windows/ReportPreview.h"
#include "print/AccountsReport.h"
#include "print/VendorsReport.h"
#include "ui/windows/CashFlowDatesDialog.h"
#include "ui/windows/TransactionsReportDialog.h"
#include "ui/controls/EnterAsTab.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Look.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <memory>

namespace {
// The commands a login switches, and whether level 2 gets them (levels 1 and 9 get them all).
// The Login item, the Help items and the Reports pop-up are never touched.
struct Access {
    // The object name of a menu action or of a tool button; applyAccessLevel tries an action first
    // and then a button.
    const char *command;
    bool level2;
};
// Each name here must belong to an existing action or tool button, because applyAccessLevel uses
// the button it looks up without a null check. Renaming a command in buildMenus or buildToolbar
// therefore means renaming it here too. Items inside reportsMenu can be true while the menu itself
// is false: level 2 then cannot open the menu that holds them.
const Access kAccessTable[] = {
    {"loginButton", true},
    {"vendorsButton", true},
    {"cashFlowButton", true},
    {"reportsButton", false},
    {"graphButton", false},
    {"exitButton", true},
    {"profilesMenu", true},
    {"accountsCommand", true},
    {"companySetupCommand", false},
    {"moneyAccountsCommand", true},
    {"usersCommand", false},
    {"vendorsCommand", true},
    {"financialMenu", true},
    {"reportsMenu", false},
    {"accountsReportCommand", true},
    {"cashFlowReportCommand", true},
    {"monthByMonthReportCommand", true},
    {"transactionsReportsMenu", true},
    {"transactionsByAccountCommand", true},
    {"transactionsByAmountCommand", true},
    {"transactionsByVendorCommand", false},
    {"vendorsReportCommand", true},
    {"graphCommand", false},
    {"maintenanceMenu", true},
    {"deletedEntriesCommand", true},
    {"backupCommand", false},
    {"restoreCommand", false},
    {"helpMenu", true},
    {"exitCommand", true},
};

// These three come from the build. An empty one switches its feature off: the contact item is
// hidden, the Donate button is hidden, or no update check starts.
const QString kContactEmail = QStringLiteral(TILLBOOK_CONTACT_EMAIL);
const QString kDonationUrl = QStringLiteral(TILLBOOK_DONATION_URL);
const QString kUpdateUrl = QStringLiteral(TILLBOOK_UPDATE_URL);
}

// CustomizeWindowHint drops the default title bar buttons, so only the listed ones are requested:
// a system menu and a close button, with no minimize or maximize. The order of the calls below
// matters, as the toolbar uses a menu made by buildMenus and the final height needs the filled
// menu bar.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Messages::appTitle());

    auto *area = new GradientArea(this);
    area->setObjectName(QStringLiteral("background"));
    // The children are placed at fixed coordinates, not by a layout, so this size and their
    // geometries must change together.
    area->setFixedSize(587, 461);
    setCentralWidget(area);
    buildMenus();
    // Must follow buildMenus, which creates the m_reportsPopup that the Reports button is given
    // here.
    buildToolbar(area);

    auto *donate = new QPushButton(area);
    donate->setObjectName(QStringLiteral("donateButton"));
    donate->setAccessibleName(QStringLiteral("Donate"));
    donate->setToolTip(QStringLiteral("Support Tillbook"));
    donate->setIcon(Pictures::picture(Pictures::Donate, 36));
    donate->setIconSize(QSize(36, 36));
    donate->setGeometry(437, 15, 130, 45);
    donate->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    donate->setVisible(!kDonationUrl.isEmpty());
    connect(donate, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(kDonationUrl)); });

    auto *image = new QLabel(area);
    image->setObjectName(QStringLiteral("logoImage"));
    image->setPixmap(Pictures::picture(Pictures::Logo, 105));
    image->setGeometry(445, 328, 105, 105);

    // where the money stands, in the logo's place, for a login that may see the ledger
    m_summary = new HomeSummary(area);
    m_summary->setGeometry(12, 80, 563, 372);
    m_summary->hide();
    // The entry's code is captured by value because the ledger is created later, inside
    // openWindow. The factory prepares the ledger completely before returning it, so it is already
    // narrowed and positioned when exec shows it.
    connect(m_summary, &HomeSummary::entryChosen, this, [this](qint64 code) {
        openWindow([this, code](QWidget *parent) {
            LedgerWindow *ledger = ledgerWindow(parent);
            ledger->showUnpaidOnly(); // the lists are of unpaid entries: the ledger shows those
            ledger->startAt(code);
            return ledger;
        });
    });

    // From here on m_windows maps command names to factories. Nothing is created until runCommand
    // picks one, so each opening gets a new window with current data. A command without an entry
    // here opens no window and needs a connection of its own, as contactUsCommand has. The login
    // ignores the parent argument because its constructor takes the main window itself.
    m_windows.insert(QStringLiteral("loginCommand"), [this](QWidget *) { return new LoginDialog(*this); });
    m_windows.insert(QStringLiteral("accountsCommand"), [](QWidget *parent) { return new AccountsWindow(parent); });
    m_windows.insert(QStringLiteral("vendorsCommand"), [](QWidget *parent) { return new VendorsWindow(parent); });
    m_windows.insert(QStringLiteral("moneyAccountsCommand"), [](QWidget *parent) { return new MoneyAccountsWindow(parent); });
    m_windows.insert(QStringLiteral("companySetupCommand"), [](QWidget *parent) { return new CompanySetupWindow(parent); });
    m_windows.insert(QStringLiteral("usersCommand"), [](QWidget *parent) { return new UsersWindow(parent); });
    m_windows.insert(QStringLiteral("cashFlowReportCommand"), [](QWidget *parent) { return new CashFlowDatesDialog(parent); });
    m_windows.insert(QStringLiteral("monthByMonthReportCommand"), [](QWidget *parent) { return new MonthByMonthDialog(parent); });
    // the listings read the shared tables and show their pages at once
    m_windows.insert(QStringLiteral("accountsReportCommand"), [](QWidget *parent) {
        // The layout, letterhead and time are taken when the command runs, so a change made in
        // Company Setup earlier in the session can show in the next report.
        return new ReportPreview(AccountsReport::layout(Pictures::reportLogo())
                                     .withLetterhead(bookData->letterhead())
                                     .run(bookData->accounts, Clock::now()),
                                 QStringLiteral("Tillbook - Accounts"), parent);
    });
    m_windows.insert(QStringLiteral("vendorsReportCommand"), [](QWidget *parent) {
        return new ReportPreview(VendorsReport::layout(Pictures::reportLogo())
                                     .withLetterhead(bookData->letterhead())
                                     .run(bookData->vendors, Clock::now()),
                                 QStringLiteral("Tillbook - Vendors"), parent);
    });
    m_windows.insert(QStringLiteral("transactionsByAccountCommand"),
                     [](QWidget *parent) { return new TransactionsReportDialog(TransactionsReport::Kind::Account, parent); });
    m_windows.insert(QStringLiteral("transactionsByVendorCommand"),
                     [](QWidget *parent) { return new TransactionsReportDialog(TransactionsReport::Kind::Vendor, parent); });
    m_windows.insert(QStringLiteral("quickGuideCommand"), [](QWidget *parent) { return new QuickGuideWindow(parent); });
    m_windows.insert(QStringLiteral("aboutCommand"), [](QWidget *parent) { return new AboutWindow(parent); });
    m_windows.insert(QStringLiteral("accountsHelpCommand"), [](QWidget *parent) { return new AccountsHelp(parent); });
    m_windows.insert(QStringLiteral("programHelpCommand"), [](QWidget *parent) { return new ProgramHelp(parent); });
    m_windows.insert(QStringLiteral("usersHelpCommand"), [](QWidget *parent) { return new UsersHelp(parent); });
    m_windows.insert(QStringLiteral("vendorsHelpCommand"), [](QWidget *parent) { return new VendorsHelp(parent); });
    m_windows.insert(QStringLiteral("graphCommand"), [](QWidget *parent) { return new AccountTotalsGraph(parent); });
    m_windows.insert(QStringLiteral("backupCommand"), [](QWidget *parent) { return new BackupWindow(parent); });
    m_windows.insert(QStringLiteral("restoreCommand"), [](QWidget *parent) { return new RestoreWindow(parent); });
    m_windows.insert(QStringLiteral("deletedEntriesCommand"), [](QWidget *parent) { return new DeletedEntriesWindow(parent); });
    // Goes through ledgerWindow, not straight to the constructor, so that the ledger learns
    // whether this login may see reports.
    m_windows.insert(QStringLiteral("cashFlowCommand"), [this](QWidget *parent) { return ledgerWindow(parent); });
    m_windows.insert(QStringLiteral("importCommand"), [](QWidget *parent) { return new ImportStatementWindow(parent); });
    m_windows.insert(QStringLiteral("reconcileCommand"), [](QWidget *parent) { return new ReconcileWindow(parent); });

    // The menu bar's height is added to the 461 pixels of the central area, so that the menu does
    // not cut into it. It is read after buildMenus, since the size hint depends on the menus
    // present.
    setFixedSize(587, 461 + menuBar()->sizeHint().height());
    EnterAsTab::install(this);
    Look::centre(this);
    startUpdateCheck();
}

// Gives the bare name to the menu's action and the name with "List" to the menu itself. With
// "reportsMenu", command() finds the action, and disabling that blocks the whole menu, while the
// QMenu is called "reportsMenuList". A null parent puts the menu on the menu bar.
QMenu *MainWindow::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name + QStringLiteral("List"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

// Makes an action that runs the command of the same name. The action is a child of the menu, so
// command() can find it below the main window. The menu may also be the menu bar itself, which
// gives an item that acts directly without dropping a list.
QAction *MainWindow::addCommand(QWidget *menu, const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, menu);
    action->setObjectName(name);
    menu->addAction(action);
    connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
    return action;
}

// Creates the actions that command() later finds by name, sets what is disabled before a login,
// and builds the separate pop-up for the Reports button. The constructor calls it once, before
// buildToolbar.
void MainWindow::buildMenus()
{
    // every command has its underlined letter: Alt and the letter open a menu, the letter picks in it
    QMenuBar *bar = menuBar();
    addCommand(bar, QStringLiteral("loginCommand"), QStringLiteral("&Login"));

    QMenu *profiles = addMenu(nullptr, QStringLiteral("profilesMenu"), QStringLiteral("&Profiles"));
    addCommand(profiles, QStringLiteral("accountsCommand"), QStringLiteral("&Accounts"));
    addCommand(profiles, QStringLiteral("companySetupCommand"), QStringLiteral("&Company Setup"));
    addCommand(profiles, QStringLiteral("moneyAccountsCommand"), QStringLiteral("&Money Accounts"));
    addCommand(profiles, QStringLiteral("usersCommand"), QStringLiteral("System &Users"));
    addCommand(profiles, QStringLiteral("vendorsCommand"), QStringLiteral("&Vendors"));

    QMenu *financial = addMenu(nullptr, QStringLiteral("financialMenu"), QStringLiteral("&Financial"));
    QAction *cashFlow = addCommand(financial, QStringLiteral("cashFlowCommand"), QStringLiteral("&Cash Flow"));
    // whoever may open the ledger may import into it
    QAction *import = addCommand(financial, QStringLiteral("importCommand"), QStringLiteral("&Import Statement..."));
    // The changed signal also fires for other properties, such as the text, so the handler copies
    // the current enabled state instead of flipping it. Repeated signals therefore do no harm.
    connect(cashFlow, &QAction::changed, import, [cashFlow, import] { import->setEnabled(cashFlow->isEnabled()); });
    // and reconcile what it holds with the bank's statement
    QAction *reconcile = addCommand(financial, QStringLiteral("reconcileCommand"), QStringLiteral("&Reconcile..."));
    connect(cashFlow, &QAction::changed, reconcile, [cashFlow, reconcile] { reconcile->setEnabled(cashFlow->isEnabled()); });

    QMenu *reports = addMenu(nullptr, QStringLiteral("reportsMenu"), QStringLiteral("&Reports"));
    addCommand(reports, QStringLiteral("accountsReportCommand"), QStringLiteral("&Accounts"));
    addCommand(reports, QStringLiteral("cashFlowReportCommand"), QStringLiteral("&Tillbook"));
    addCommand(reports, QStringLiteral("monthByMonthReportCommand"), QStringLiteral("&Month by Month"));
    reports->addSeparator();
    QMenu *transactions = addMenu(reports, QStringLiteral("transactionsReportsMenu"), QStringLiteral("T&ransactions "));
    addCommand(transactions, QStringLiteral("transactionsByAccountCommand"), QStringLiteral("By &Account"));
    // Hidden, but kAccessTable names it, so the action has to exist: without it applyAccessLevel
    // would look for a tool button of that name and get null.
    addCommand(transactions, QStringLiteral("transactionsByAmountCommand"), QStringLiteral("By Amount"))->setVisible(false);
    addCommand(transactions, QStringLiteral("transactionsByVendorCommand"), QStringLiteral("By &Vendor"));
    addCommand(reports, QStringLiteral("vendorsReportCommand"), QStringLiteral("&Vendors"));

    addCommand(bar, QStringLiteral("graphCommand"), QStringLiteral("&Graphs"));

    QMenu *maintenance = addMenu(nullptr, QStringLiteral("maintenanceMenu"), QStringLiteral("&Maintenance"));
    // Restore replaces the whole book: it needs the login Backup needs
    addCommand(maintenance, QStringLiteral("backupCommand"), QStringLiteral("&Backup Database"))->setEnabled(false);
    // Backup and Restore start disabled, and the access table gives them to levels 1 and 9 but not
    // to 2. mayClose also takes the enabled state of backupCommand as the sign that the user may
    // back up, so starting it enabled would offer the reminder before a login.
    addCommand(maintenance, QStringLiteral("restoreCommand"), QStringLiteral("&Restore Database"))->setEnabled(false);
    // whoever may change the ledger may put back what was deleted from it
    addCommand(maintenance, QStringLiteral("deletedEntriesCommand"), QStringLiteral("&Deleted Entries"))->setEnabled(false);

    QMenu *help = addMenu(nullptr, QStringLiteral("helpMenu"), QStringLiteral("&Help"));
    addCommand(help, QStringLiteral("quickGuideCommand"), QStringLiteral("&Quick Guide"));
    QMenu *forms = addMenu(help, QStringLiteral("formsHelpMenu"), QStringLiteral("Forms"));
    forms->menuAction()->setVisible(false); // never shown; its pages are the help windows below
    addCommand(help, QStringLiteral("accountsHelpCommand"), QStringLiteral("&Accounts"));
    addCommand(help, QStringLiteral("programHelpCommand"), QStringLiteral("&Tillbook"));
    addCommand(help, QStringLiteral("usersHelpCommand"), QStringLiteral("&System Users"));
    addCommand(help, QStringLiteral("vendorsHelpCommand"), QStringLiteral("&Vendors"));
    QAction *contact = addCommand(help, QStringLiteral("contactUsCommand"), QStringLiteral("&Contact us"));
    contact->setVisible(!kContactEmail.isEmpty());
    // A second connection next to the one addCommand makes. That one finds no factory for this
    // name and does nothing, so opening the mail program is left to this handler.
    connect(contact, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + kContactEmail)); });
    addCommand(help, QStringLiteral("aboutCommand"), QStringLiteral("A&bout "));
    // Made without addCommand because it only displays text; showEvent completes it with the
    // version number.
    auto *version = new QAction(QStringLiteral("Version "), help);
    version->setObjectName(QStringLiteral("versionCommand"));
    help->addAction(version);

    QAction *exit = new QAction(QStringLiteral("E&xit"), bar);
    exit->setObjectName(QStringLiteral("exitCommand"));
    bar->addAction(exit);
    // Leaves through close(), so closeEvent and its questions apply here just as they do for the
    // title bar's button and the toolbar's Exit.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // These stay off until applyAccessLevel turns them on for the login's level. command() returns
    // null for an unknown name, so the loop has to come after the actions are made.
    for (const char *name : {"profilesMenu", "financialMenu", "reportsMenu", "graphCommand"})
        command(QString::fromLatin1(name))->setEnabled(false);

    m_reportsPopup = new QMenu(this);
    m_reportsPopup->setObjectName(QStringLiteral("reportsPopup"));
    // The pop-up has its own actions, named for example "vendorsReportCommand" plus "InPopup".
    // Reusing the plain name would give two actions the same name, and command() might then switch
    // the wrong one. These items are not in the access table; the Reports button that drops them
    // is.
    auto popupItem = [this](QMenu *menu, const QString &caption, const QString &target) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(target + QStringLiteral("InPopup"));
        connect(item, &QAction::triggered, this, [this, target] { runCommand(target); });
    };
    popupItem(m_reportsPopup, QStringLiteral("Accounts"), QStringLiteral("accountsReportCommand"));
    popupItem(m_reportsPopup, QStringLiteral("Tillbook"), QStringLiteral("cashFlowReportCommand"));
    popupItem(m_reportsPopup, QStringLiteral("Month by Month"), QStringLiteral("monthByMonthReportCommand"));
    QMenu *popupTransactions = m_reportsPopup->addMenu(QStringLiteral("Transactions"));
    popupItem(popupTransactions, QStringLiteral("By Account"), QStringLiteral("transactionsByAccountCommand"));
    popupItem(popupTransactions, QStringLiteral("By Vendor"), QStringLiteral("transactionsByVendorCommand"));
    popupItem(m_reportsPopup, QStringLiteral("Vendors"), QStringLiteral("vendorsReportCommand"));
}

// The name is what toolButton() searches for. The picture is a Pictures::Kind passed as an int and
// cast back unchecked, so callers must pass one of its values.
QToolButton *MainWindow::addToolButton(QToolBar *bar, const QString &name, const QString &caption, int picture)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(Pictures::picture(Pictures::Kind(picture)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(63);
    bar->addWidget(button);
    return button;
}

// Buttons run the same named commands as the menus, so both ways share the factories in m_windows.
// Needs m_reportsPopup to exist already.
void MainWindow::buildToolbar(QWidget *area)
{
    auto *bar = new QToolBar(area);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setIconSize(QSize(50, 50));
    bar->setMovable(false);
    bar->setGeometry(0, 0, 587, 72);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                      "stop:0 #ffffff, stop:1 rgb(204, 212, 117)); }"));

    // Ties a button to a command by name. The target is captured by value since the handler
    // outlives this function.
    auto run = [this](QToolButton *button, const QString &target) {
        connect(button, &QToolButton::clicked, this, [this, target] { runCommand(target); });
    };
    run(addToolButton(bar, QStringLiteral("loginButton"), QStringLiteral("Login"), Pictures::Login),
        QStringLiteral("loginCommand"));
    run(addToolButton(bar, QStringLiteral("vendorsButton"), QStringLiteral("Vendors"), Pictures::Vendors),
        QStringLiteral("vendorsCommand"));
    run(addToolButton(bar, QStringLiteral("cashFlowButton"), QStringLiteral("Cash Flow"), Pictures::CashFlow),
        QStringLiteral("cashFlowCommand"));
    QToolButton *reports = addToolButton(bar, QStringLiteral("reportsButton"), QStringLiteral("Reports"), Pictures::Reports);
    reports->setMenu(m_reportsPopup);
    reports->setPopupMode(QToolButton::MenuButtonPopup); // the arrow drops the menu; the face does nothing
    run(addToolButton(bar, QStringLiteral("graphButton"), QStringLiteral("Graph"), Pictures::Graph),
        QStringLiteral("graphCommand"));
    QToolButton *exit = addToolButton(bar, QStringLiteral("exitButton"), QStringLiteral("Exit"), Pictures::Exit);
    connect(exit, &QToolButton::clicked, this, &QWidget::close);

    // Login and Exit are left out, so before a login the user can still log in or leave.
    for (const char *name : {"vendorsButton", "cashFlowButton", "reportsButton", "graphButton"})
        toolButton(QString::fromLatin1(name))->setEnabled(false);
}

// Searches the window's whole tree of children, and gives null when no action has that name. Tool
// buttons are not matched, even if they bear the name.
QAction *MainWindow::command(const QString &name) const
{
    return findChild<QAction *>(name);
}

QToolButton *MainWindow::toolButton(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

// Opens the window registered under the name. A name without a factory is silently ignored, which
// commands with their own handlers rely on.
void MainWindow::runCommand(const QString &name)
{
    // Both tables are needed: users holds the password to check, and company takes the level that
    // the login records.
    if (name == QLatin1String("loginCommand") && bookData && (!bookData->users.isActive() || !bookData->company.isActive())) {
        // nobody can work in a book that did not open: say why instead of a login that cannot work
        Messages::error(QStringLiteral("Nobody can log in: the book %1 could not be opened.\n\n%2")
                            .arg(bookData->connection.path(), bookData->openFailure()),
                        this);
        return;
    }
    const auto window = m_windows.constFind(name);
    if (window != m_windows.constEnd())
        openWindow(*window);
}

// Switches the commands after a successful login. A level other than 1, 2 or 9 changes nothing,
// not even m_loggedIn. Table entries are set in both directions, so going from level 2 to level 1
// enables again what level 2 had lost.
void MainWindow::applyAccessLevel(int level)
{
    if (level != 1 && level != 2 && level != 9)
        return;
    // From now on, Cancel in the login dialog returns to the program instead of ending it.
    m_loggedIn = true;
    for (const Access &a : kAccessTable) {
        // For level 2 the table decides: graphButton is false and goes off, vendorsButton is true
        // and goes on. For 1 and 9 the first half is already true.
        const bool on = level != 2 || a.level2;
        const QString name = QString::fromLatin1(a.command);
        if (QAction *action = command(name))
            action->setEnabled(on);
        else
            toolButton(name)->setEnabled(on);
    }
    // the summary holds the ledger's figures: for a level that may open the ledger
    const bool seesLedger = toolButton(QStringLiteral("cashFlowButton"))->isEnabled();
    // The logo and the summary share the same area, so exactly one of them is set visible.
    findChild<QLabel *>(QStringLiteral("logoImage"))->setVisible(!seesLedger);
    m_summary->setVisible(seesLedger);
    if (seesLedger)
        guarded(this, [this] { m_summary->refresh(); });
}

// Creates a ledger whose permission for reports is copied from the state of the Reports menu: off
// after a level 2 login, on after 1 or 9. It is read once, at creation. The caller takes over the
// window; openWindow does so with a unique_ptr.
LedgerWindow *MainWindow::ledgerWindow(QWidget *parent) const
{
    auto *ledger = new LedgerWindow(parent);
    ledger->setReportsAllowed(command(QStringLiteral("reportsMenu"))->isEnabled());
    return ledger;
}

void MainWindow::endAtOnce()
{
    // Set before close(), which delivers the close event at once; closeEvent would otherwise ask
    // its questions.
    m_endingAtOnce = true;
    close();
}

// Runs one window modally from creation to destruction. Creation is inside the guard as well,
// because a factory may already read the book and fail there.
void MainWindow::openWindow(const WindowFactory &create)
{
    guarded(this, [&] {
        // Owns the dialog, so it is deleted when exec returns or an exception leaves the block,
        // and does not linger as a child of the main window.
        std::unique_ptr<QDialog> window(create(this));
        window->exec();
    });
    if (m_summary->isVisible())
        guarded(this, [this] { m_summary->refresh(); }); // cheap when the window wrote nothing
    // the keyboard comes back here, also when the window ended behind a message of its own
    activateWindow();
}

// Starts the check for a newer version, and opens the download page only if the user agrees. The
// signals are connected before start(), so none can be missed.
void MainWindow::startUpdateCheck()
{
    if (kUpdateUrl.isEmpty())
        return;
    auto *check = new UpdateCheck(QUrl(kUpdateUrl), Version::text(), this);
    connect(check, &UpdateCheck::newerVersion, this, [this](const QString &version, const QUrl &page) {
        if (Messages::ask(QStringLiteral("Tillbook - New Update Available"),
                          QStringLiteral("Tillbook %1 is available. Open its download page?\n%2").arg(version, page.toString()),
                          this))
            QDesktopServices::openUrl(page);
    });
    // The check is deleted once it reports that it has finished. Deletion waits for the event loop
    // because the object is still emitting its signal at that moment.
    connect(check, &UpdateCheck::finished, check, &QObject::deleteLater);
    check->start();
}

void MainWindow::showEvent(QShowEvent *event)
{
    command(QStringLiteral("versionCommand"))->setText(QStringLiteral("Version ") + Version::text());
    QMainWindow::showEvent(event);
}

// Activation happens again whenever the user returns to the window, so firstStart runs many times
// and relies on the mark in the book to act just once. The event still goes on to the base class.
bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        firstStart();
    return QMainWindow::event(event);
}

void MainWindow::firstStart()
{
    // a book that did not open has been reported already, and one we may not write keeps no mark
    if (!bookData || !bookData->company.isActive() || bookData->connection.isReadOnly())
        return;
    guarded(this, [this] {
        // The mark is written before the guide opens. The activation that follows the guide's
        // closing therefore finds it set. If the write throws, the timer line is not reached and
        // the guide does not open.
        if (bookData->company.firstRunDone->asInteger() != 0)
            return;
        bookData->company.edit();
        bookData->company.firstRunDone->setAsInteger(1);
        bookData->company.post();
        // after the activation, so the guide opens over the shown main window
        QTimer::singleShot(0, this, [this] { command(QStringLiteral("quickGuideCommand"))->trigger(); });
    });
}

// The flag is tested first, so an immediate end skips mayClose and its questions entirely.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_endingAtOnce || mayClose())
        event->accept();
    else
        event->ignore();
}

// Decides whether the program may end, asking the user on the way. False keeps it running. Either
// the backup reminder or the plain exit question appears, not both.
bool MainWindow::mayClose()
{
    // Both stay null if the company table is not active, and are then passed to the exit rule only
    // if a backup is allowed.
    QDateTime lastBackup;
    QString level;
    if (bookData && bookData->company.isActive()) {
        guarded(this, [&] {
            lastBackup = bookData->company.backedUpOn->asDateTime();
            level = bookData->company.logLevel->asString();
        });
    }
    // the reminder offers Backup, so only to a user logged in now whose level may back up (the
    // level the book recorded may be another run's login), and not for a book only read, which
    // cannot record the backup and whose reason may be code that must not reach a backup
    const bool mayBackUp =
        command(QStringLiteral("backupCommand"))->isEnabled() && bookData && !bookData->connection.isReadOnly();
    if (mayBackUp && ExitRule::remindBackup(lastBackup, level, Clock::now())) {
        // Three answers are possible: no value means stay, true means back up, and false means
        // leave without a backup.
        const std::optional<bool> backUp =
            Messages::askOrLeave(QStringLiteral("Exit"),
                                 QStringLiteral("Your last Database Backup has more than 7 days. Click YES to Backup Now or "
                                                "NO to close the Application ?"),
                                 this);
        if (!backUp)
            return false; // Esc: the program stays
        // After a yes, the program ends once the backup window closes, whatever was done in it,
        // since true is returned below. The settings row is saved here only on the no branch.
        if (*backUp)
            runCommand(QStringLiteral("backupCommand"));
        else
            saveSettingsRow();
        return true;
    }
    if (!Messages::ask(QStringLiteral("Exit"), QStringLiteral("Would you like to exit application?"), this))
        return false;
    saveSettingsRow();
    return true;
}

// Posts the company row before the program ends. mayClose calls it on both ways out that do not
// open the backup window.
void MainWindow::saveSettingsRow()
{
    // a book that did not open, or that we may not write, has nothing pending and has been
    // reported already
    if (!bookData || !bookData->company.isActive() || bookData->connection.isReadOnly())
        return;
    // only what a window left pending is written: no field is assigned here
    guarded(this, [] {
        bookData->company.edit();
        bookData->company.post();
    });
}
