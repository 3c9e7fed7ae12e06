#pragma once
#include "import/ImportPlan.h"
#include "ui/controls/Look.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>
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
    void chooseMoneyAccount(const QVariant &remembered);    // its code; no change for an account that is gone
    bool makeMoneyAccount(const StatementAccount &account); // asked: true to make one for the statement's account
    // Plans a statement read with the choices made and opens the preview; true when it imported.
    bool previewStatement(const Statement &statement);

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

// The lines of a plan in a grid: line, date, payee, vendor (changeable), amount, account
// (changeable), state, what the book holds of the line (its tick says whether the match is used),
// note.
class ImportPlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Date, Payee, Vendor, Amount, Account, State, Match, Note, Columns };
    // The choice a changeable cell holds, as ChoiceDelegate lists it: an account's index, a vendor's code.
    static constexpr int ChoiceRole = Qt::UserRole;
    explicit ImportPlanModel(ImportPlan &plan, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void lineChanged(); // an account, a vendor or a tick: the totals and the note follow

private:
    QString vendorText(const ImportPlan::Line &line) const;
    void changed();

    ImportPlan &m_plan;
    QHash<qint64, QString> m_vendorTitles; // by code
};

// Chooses a changeable cell's value from a list, each item the text shown and the choice it stands for.
class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Choices = std::function<QList<QPair<QString, QVariant>>(int row)>;
    ChoiceDelegate(const char *name, const QString &accessibleName, Choices choices, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QString m_name, m_accessibleName;
    Choices m_choices;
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
    QString imported(const ImportPlan::Totals &totals) const; // what the import did, as the message after it says
    void setChosenAccount();

    ImportPlan &m_plan;
    ImportPlanModel *m_model;
    ImportWriter::Result m_result;
    QLabel *totalsLabel;
    QTableView *linesTable;
    QLabel *noteLabel; // the whole match and note of the current line, which the grid's columns may cut
    QComboBox *accountChoice;
    QProgressBar *importProgress;
};
