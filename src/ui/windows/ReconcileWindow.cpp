/*
 * Holds a money account's entries against a bank statement and marks the ticked ones reconciled.
 * Choosing an account proposes a date and closing balance, a valid date reads the entries into the
 * model, and a changed tick or balance leads to showDifference(), which alone decides whether
 * Finish is enabled. m_statement has the entries as read, the model has the current ticks, and
 * m_startTicks has the ticks as they were at reading. Ticks live only in the model until finish()
 * hands them over.
 */
#include "ui/windows/ReconcileWindow.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// The entries of the statement, a row each, with the tick of whether the bank has it. Only the
// rows painted are asked for, so a long list stays quick.
class ReconcileEntriesModel : public QAbstractTableModel {
public:
    // Columns stands last and so counts the others, 6 here. headerData() and the width list in the
    // window follow the same order, so a new column has to be added in the same place there.
    enum Column { Tick, Date, Vendor, Account, Amount, Status, Columns };

    explicit ReconcileEntriesModel(QObject *parent)
        : QAbstractTableModel(parent)
    {
    }

    // A reset does not send dataChanged, so the window's totals do not follow by themselves;
    // readEntries() calls showDifference() afterwards.
    void setEntries(const QList<ReconcileEntry> &entries, const QSet<qint64> &ticked)
    {
        beginResetModel();
        m_entries = entries;
        m_ticked = ticked;
        endResetModel();
    }
    const QSet<qint64> &ticked() const { return m_ticked; }
    // Ticks are kept by rowid, not by row number. An unchanged tick returns early, so no signal
    // goes out and the window does not work out its totals for nothing.
    void setTicked(int row, bool ticked)
    {
        const qint64 rowid = m_entries[row].rowid;
        if (ticked == m_ticked.contains(rowid))
            return;
        // insert() and remove() return different types; the casts to void let both stand in one
        // conditional expression.
        ticked ? void(m_ticked.insert(rowid)) : void(m_ticked.remove(rowid));
        emit dataChanged(index(row, Tick), index(row, Tick), {Qt::CheckStateRole});
    }
    void toggle(int row) { setTicked(row, !m_ticked.contains(m_entries[row].rowid)); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }

    // Tick has no display text, so its cells show just the check box; a negative amount is drawn
    // in red.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const ReconcileEntry &e = m_entries[index.row()];
        if (role == Qt::CheckStateRole && index.column() == Tick)
            return m_ticked.contains(e.rowid) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole && index.column() == Amount)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole && index.column() == Amount && e.amount.isNegative())
            return QColor(Qt::red);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Date:
            return Format::date(e.bankDate());
        case Vendor:
            return e.vendor;
        case Account:
            return e.account;
        case Amount:
            return e.amount.text();
        case Status:
            return EntryStatus::text(e.state);
        default:
            return {};
        }
    }

    // The view calls this when a check box is clicked, which the flag added in flags() makes
    // possible. Any other column or role is refused with false.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != Tick)
            return false;
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags f = QAbstractTableModel::flags(index);
        return index.column() == Tick ? f | Qt::ItemIsUserCheckable : f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return std::array{QStringLiteral("Cleared"), QStringLiteral("Date"),   QStringLiteral("Vendor"),
                          QStringLiteral("Account"), QStringLiteral("Amount"), QStringLiteral("Status")}[size_t(section)];
    }

private:
    QList<ReconcileEntry> m_entries;
    QSet<qint64> m_ticked;
};

ReconcileWindow::ReconcileWindow(QWidget *parent)
    : FormWindow(QStringLiteral("Reconcile"), Pictures::picture(Pictures::CashFlow), QSize(720, 560), parent)
    , m_accounts(MoneyAccounts::all(bookData->connection.handle()))
    , m_model(new ReconcileEntriesModel(this))
{
    setObjectName(QStringLiteral("reconcileWindow"));
    QWidget *area = body();
    accountList = Look::placed<QComboBox>(area, "accountList", QRect(12, 26, 300, 24), QStringLiteral("Money Account"));
    for (const MoneyAccount &account : std::as_const(m_accounts))
        accountList->addItem(MoneyAccounts::title(account));
    dateBox = Look::placed<DBDateEdit>(area, "dateBox", QRect(330, 26, 130, 24), QStringLiteral("Statement Date"));
    closingBox = Look::placed<QLineEdit>(area, "closingBox", QRect(478, 26, 150, 24), QStringLiteral("$ Closing Balance"));
    closingBox->setAlignment(Qt::AlignRight);
    lastReconciledLabel = Look::placed<QLabel>(area, "lastReconciledLabel", QRect(12, 56, 696, 20));

    entriesGrid = Look::placed<QTableView>(area, "entriesGrid", QRect(12, 80, 696, 300));
    entriesGrid->setModel(m_model);
    entriesGrid->setAccessibleName(QStringLiteral("Entries not yet reconciled"));
    entriesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    entriesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    entriesGrid->setTabKeyNavigation(false); // Tab leaves the grid, as in every other window
    entriesGrid->verticalHeader()->hide();
    entriesGrid->verticalHeader()->setDefaultSectionSize(22);
    // Runs over columns 0 to 4, matching the five widths; the sixth, Status, takes the remaining
    // room by stretching.
    for (int c = 0; c < ReconcileEntriesModel::Columns - 1; ++c)
        entriesGrid->setColumnWidth(c, std::array{64, 90, 180, 140, 110}[size_t(c)]);
    entriesGrid->horizontalHeader()->setStretchLastSection(true);
    entriesGrid->installEventFilter(this);

    clearedLabel = Look::placed<QLabel>(area, "clearedLabel", QRect(12, 388, 340, 22));
    differenceLabel = Look::placed<QLabel>(area, "differenceLabel", QRect(368, 388, 340, 22));
    differenceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *figure : {clearedLabel, differenceLabel})
        figure->setFont(Look::labelFont());

    QPushButton *tickAllButton = buttons()->addButton(QStringLiteral("tickAllButton"), QStringLiteral("Tick All"), QSize(85, 29));
    QPushButton *untickAllButton =
        buttons()->addButton(QStringLiteral("untickAllButton"), QStringLiteral("Untick All"), QSize(85, 29));
    buttons()->addStretch();
    finishButton = buttons()->addButton(QStringLiteral("finishButton"), QStringLiteral("Finish"), QSize(75, 29));
    QPushButton *cancel = buttons()->addButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), QSize(75, 29));
    connect(tickAllButton, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(untickAllButton, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(finishButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { finish(); }); });
    connect(cancel, &QPushButton::clicked, this, &ReconcileWindow::reject);

    connect(accountList, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { proposeStatement(); }); });
    connect(dateBox, &QLineEdit::textChanged, this, [this] {
        if (dateBox->date().isValid())
            guarded(this, [this] { readEntries(); });
        else
            showDifference(); // the entries shown are another day's: nothing to finish
    });
    connect(closingBox, &QLineEdit::textChanged, this, &ReconcileWindow::showDifference);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ReconcileWindow::showDifference);

    setTabOrder(accountList, dateBox);
    setTabOrder(dateBox, closingBox);
    setTabOrder(closingBox, entriesGrid);
    setTabOrder(entriesGrid, tickAllButton);
    setTabOrder(tickAllButton, untickAllButton);
    setTabOrder(untickAllButton, finishButton);
    setTabOrder(finishButton, cancel);

    // The accounts were added before currentIndexChanged was connected, so the first one's
    // statement is proposed by hand.
    guarded(this, [this] { proposeStatement(); });
    closingBox->setFocus();
}

MoneyAccount ReconcileWindow::chosenAccount() const
{
    // With no accounts the index is -1, and value() gives a default account instead of reading out
    // of range.
    return m_accounts.value(accountList->currentIndex());
}

void ReconcileWindow::proposeStatement()
{
    Connection &db = bookData->connection;
    const MoneyAccount account = chosenAccount();
    const std::optional<StatementClosing> last = Reconciliation::last(db, account.code);
    lastReconciledLabel->setText(
        last ? QStringLiteral("Last reconciled on %1, closing balance %2.").arg(Format::date(last->date), last->closing.text())
             : QStringLiteral("Not reconciled before."));
    // the last import's statement, unless a reconciliation has counted it already
    std::optional<StatementClosing> statement = Reconciliation::lastStatement(db, account.code);
    // A statement dated on or before the last reconciliation is dropped: with the last one on 31
    // March, a statement of 31 March goes and one of 30 April stays.
    if (statement && last && statement->date <= last->date)
        statement.reset();
    closingBox->setText(statement ? statement->closing.text() : QString());
    const QDate date = statement && statement->date.isValid() ? statement->date : Clock::today();
    // Setting a new date reads the entries through textChanged. Setting the same date changes no
    // text and sends no signal, so the new account's entries are read directly.
    if (dateBox->date() == date)
        readEntries(); // the same day, another account
    else
        dateBox->setDate(date);
}

// Reads the statement and starts its ticks from the cleared entries. The model's ticks are
// replaced, so those made for an earlier account or date are gone, and m_startTicks becomes the
// new mark for reject().
void ReconcileWindow::readEntries()
{
    m_statement = Reconciliation::read(bookData->connection, chosenAccount(), dateBox->date());
    m_startTicks = m_statement.cleared();
    m_model->setEntries(m_statement.entries, m_startTicks);
    // A current row lets Space tick at once, since eventFilter() ignores the key without one.
    if (m_model->rowCount() > 0)
        entriesGrid->selectRow(0);
    showDifference();
}

std::optional<Money> ReconcileWindow::closing() const
{
    return Money::parse(closingBox->text(), Money::Decimals::RefuseMore).money;
}

// Works out both figures afresh from m_statement and the model's ticks, so it can run after any
// change. Without a readable closing balance there is no difference and Finish stays off.
void ReconcileWindow::showDifference()
{
    clearedLabel->setText(QStringLiteral("Cleared balance: %1").arg(m_statement.clearedBalance(m_model->ticked()).text()));
    const std::optional<Money> typed = closing();
    const std::optional<Money> difference =
        typed ? std::optional(m_statement.difference(*typed, m_model->ticked())) : std::nullopt;
    differenceLabel->setText(difference ? QStringLiteral("Difference: %1").arg(difference->text())
                                        : QStringLiteral("Difference: type the closing balance"));
    // The date has to match the entries read: while another is being typed, the grid still holds
    // the old statement, and a zero difference would belong to that one.
    finishButton->setEnabled(difference && difference->isZero() && dateBox->date() == m_statement.date);
}

// Goes through setTicked(), so each row that changes sends dataChanged and showDifference() runs
// again: 40 rows with 10 already ticked make 30 runs on Tick All.
void ReconcileWindow::tickAll(bool ticked)
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->setTicked(row, ticked);
}

bool ReconcileWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Space toggles the current row whichever of its columns is current. Returning true keeps the
    // key from the view, which would toggle the check box a second time when Tick is the current
    // column.
    if (watched == entriesGrid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && entriesGrid->currentIndex().isValid()) {
        m_model->toggle(entriesGrid->currentIndex().row());
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void ReconcileWindow::finish()
{
    const std::optional<Money> typed = closing();
    if (!typed)
        return;
    const int count =
        Reconciliation::finish(bookData->connection, chosenAccount(), dateBox->date(), *typed, m_model->ticked(), Clock::now());
    if (bookData->ledger.isActive())
        bookData->ledger.refresh(); // the ledger shows the entries' new state
    Messages::inform(QStringLiteral("%1 %2 of %3 reconciled with the statement of %4.")
                         .arg(QString::number(count), count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"),
                              MoneyAccounts::title(chosenAccount()), Format::date(dateBox->date())),
                     this);
    // Accepting closes the window without passing through reject(), so the question about lost
    // ticks is not asked.
    QDialog::accept();
}

void ReconcileWindow::reject()
{
    // The sets are compared by content, so an entry ticked and then unticked again raises no
    // question. A refusal returns before the dialog closes and leaves the ticks in place.
    if (m_model->ticked() != m_startTicks
        && !Messages::ask(QStringLiteral("Cancel"),
                          QStringLiteral("Close without finishing? The entries you ticked or unticked are not kept; the "
                                         "book stays as it was."),
                          this))
        return;
    QDialog::reject();
}
