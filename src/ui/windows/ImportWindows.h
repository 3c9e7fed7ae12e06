#pragma once
#include "import/ImportPlan.h"
#include "ui/controls/Look.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <memory>

class DBLookupComboBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSettings;
class QTableView;
class QTableWidget;

// Financial > Import Statement...: the statement file, its format, the money account the entries
// go into (the one last chosen for a CSV file of the same columns, else the last chosen, else the
// first), the default accounts for money going out and coming in, and for a CSV file how its columns are read, with its first
// rows. The choices are remembered beside the book for the next import. Preview reads the file
// and shows what the import would do (ImportPreviewWindow); nothing is written before that
// window's Import.
class ImportStatementWindow : public FormWindow {
    Q_OBJECT
public:
    explicit ImportStatementWindow(QWidget *parent = nullptr);
    ~ImportStatementWindow() override;

    // Reads the file with the choices made and opens the preview; true when it imported.
    bool preview();
    void setFile(const QString &path); // as if chosen with Browse

private:
    void browse();
    void fileChosen();
    void csvChoicesChanged();
    void showCsvRows();
    Statement::Kind kind() const;
    CsvOptions csvOptions() const;
    QStringList shownColumnNames() const;
    // The order of dates that fit both month-first and day-first, Automatic when none is known.
    DateOrder dateOrder() const;
    void remember() const;
    void recall();
    void chooseMoneyAccount(const QVariant &remembered); // its code; no change for an account that is gone

    std::unique_ptr<QSettings> m_settings;
    QString m_shownPath;  // the file whose first rows and columns the window shows
    QStringList m_header; // the CSV file's first row
    bool m_filling = false;

    QLineEdit *fileBox;
    QComboBox *formatChoice;
    QComboBox *dateFormatChoice;
    QComboBox *moneyAccountList; // in the order of m_moneyAccounts, each its code as its data
    QList<MoneyAccount> m_moneyAccounts;
    DBLookupComboBox *debitAccountList;
    DBLookupComboBox *creditAccountList;
    QGroupBox *csvGroup;
    QComboBox *separatorChoice;
    QComboBox *decimalChoice;
    QCheckBox *headerCheck;
    QCheckBox *moneyOutPositiveCheck;
    QList<QComboBox *> m_columns; // in the order of CsvColumn
    QTableWidget *firstRowsTable;
};

// The lines of a plan in a grid: line, date, payee, vendor, amount, account (changeable), state,
// note.
class ImportPlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Date, Payee, Vendor, Amount, Account, State, Note, Columns };
    explicit ImportPlanModel(ImportPlan &plan, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void accountChanged();

private:
    ImportPlan &m_plan;
};

// Chooses a line's account from the book's accounts.
class AccountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AccountDelegate(const ImportPlan &plan, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    const ImportPlan &m_plan;
};

// What an import would do, line by line, with the totals; Import writes it in one transaction,
// Cancel writes nothing.
class ImportPreviewWindow : public FormWindow {
    Q_OBJECT
public:
    ImportPreviewWindow(ImportPlan &plan, QWidget *parent = nullptr);

    void import();
    const ImportWriter::Result &result() const { return m_result; }

private:
    void showTotals();
    void showNote();
    void setChosenAccount();

    ImportPlan &m_plan;
    ImportPlanModel *m_model;
    ImportWriter::Result m_result;
    QLabel *totalsLabel;
    QTableView *linesTable;
    QLabel *noteLabel; // the whole note of the current line, which the grid's column may cut
    QComboBox *accountChoice;
    QProgressBar *importProgress;
};
