#pragma once
#include <QHash>
#include <QMainWindow>
#include <functional>

class HomeSummary;
class LedgerWindow;
class QDialog;
class QMenu;
class QToolButton;

// The main window: menu bar and toolbar from which every other window is opened, modally.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    QAction *command(const QString &name) const;
    QToolButton *toolButton(const QString &name) const;

    // Runs a command of the menu by its name: opens its window, if it has one yet.
    void runCommand(const QString &name);

    // After a login: levels 1 and 9 enable every command of the access table, level 2 all but a
    // few (those of the toolbar's Reports and Graph, Restore as Backup); any other level switches
    // nothing. A later login replaces an earlier one.
    void applyAccessLevel(int level);
    bool loggedIn() const { return m_loggedIn; } // a level was applied in this run
    // Ends the program without the exit path: no question, no reminder, nothing saved.
    void endAtOnce();

    // Creates a window, shows it modally and destroys it when it closes, also when an error
    // ends the showing.
    using WindowFactory = std::function<QDialog *(QWidget *parent)>;
    void openWindow(const WindowFactory &create);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar(QWidget *area);
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption);
    QAction *addCommand(QWidget *menu, const QString &name, const QString &caption);
    QToolButton *addToolButton(class QToolBar *bar, const QString &name, const QString &caption, int picture);
    // The ledger, its Print (the cash-flow report) for a level given the Reports menu.
    LedgerWindow *ledgerWindow(QWidget *parent) const;
    void startUpdateCheck();
    void firstStart();
    bool mayClose();
    void saveSettingsRow();

    QHash<QString, WindowFactory> m_windows; // command name -> its window
    QMenu *m_reportsPopup = nullptr;
    bool m_endingAtOnce = false;
    bool m_loggedIn = false;
    HomeSummary *m_summary = nullptr;
};
