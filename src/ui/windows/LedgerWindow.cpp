#include "ui/windows/LedgerWindow.h"

#include "ui/windows/HelpWindows.h"
#include "core/BookData.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/EntryBin.h"
#include "core/EntryFilter.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Reconciliation.h"
#include "core/ToldApart.h"
#include "ui/windows/TransactionSearch.h"
#include "ui/windows/CopyDialog.h"
#include "ui/windows/MarkPaidDialog.h"
#include "ui/windows/NewVendorDialog.h"
#include "ui/windows/SeriesChangeDialog.h"
#include "core/EntryBin.h"
#include "core/Series.h"
#include "ui/windows/TransferDialog.h"
#include "core/SignRule.h"
#include "ui/windows/CashFlowDatesDialog.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Guard.h"
#include "ui/controls/LookupLists.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <memory>

namespace {
const QColor kAlternateRow(235, 238, 200);
const QString kChooseVendorAndAccount = QStringLiteral("Please, inform Vendor name and Account name!");
const QString kChooseMoneyAccount = QStringLiteral("Please, inform the Money Account!");
constexpr int kBalanceColumn = 4;

// The money account a new entry is given when no account is shown above the grid: the one last
// saved with in this run of the program.
std::optional<qint64> lastUsedMoneyAccount;

// The code of the money account a list shows; none for "All money accounts" or an empty list.
std::optional<qint64> codeShown(const QComboBox *list)
{
    const QVariant code = list->currentData();
    return code.isValid() ? std::optional<qint64>(code.toLongLong()) : std::nullopt;
}

// The grid's Balance column. The balance within one account is kept with each entry; the total
// over all of them is the whole ledger's running sum, which starts from 0, with every account's
// opening added.
DatasetModel::Column balanceColumn(std::optional<qint64> shown, const QList<MoneyAccount> &accounts)
{
    return {shown ? LedgerColumn::bankBalance : LedgerColumn::balance,
            QStringLiteral("Balance"),
            {},
            true,
            shown ? Money() : MoneyAccounts::openings(accounts)};
}

// An entry names its money account by number: on an account whose number another account has
// first, it would be counted in that one. Why the account takes no entry; empty when it does.
QString countedElsewhere(const MoneyAccount &chosen, const QList<MoneyAccount> &accounts)
{
    const MoneyAccount countedIn = MoneyAccounts::ofEntry(accounts, chosen.number);
    if (countedIn.code == chosen.code)
        return QString();
    return QStringLiteral("An entry on the money account %1 would be counted in %2: %3. Give %1 a number of its own in "
                          "Profiles > Money Accounts. The entry is not saved yet.")
        .arg(chosen.name, countedIn.name,
             chosen.number.isEmpty() ? QStringLiteral("neither has an account number")
                                     : QStringLiteral("both have the account number %1").arg(chosen.number));
}

// Each account as the lists show it: accounts of one name told apart by their numbers, a closed
// one marked.
QStringList captionsOf(const QList<MoneyAccount> &accounts)
{
    QStringList names;
    for (const MoneyAccount &a : accounts)
        names << a.name;
    names = toldApart(
        names, [&](int line) { return accounts[line].number; }, [&](int line) { return QString::number(accounts[line].code); });
    for (qsizetype i = 0; i < names.size(); ++i)
        if (accounts[i].closed)
            names[i] += QStringLiteral(" (closed)");
    return names;
}
const QString kToBin = QStringLiteral(" It goes to the bin: Maintenance > Deleted Entries puts it back.");
const QString kBothToBin = QStringLiteral(" They go to the bin: Maintenance > Deleted Entries puts them back.");
const QString kDeleteQuestion = QStringLiteral("Delete this register?") + kToBin;

// What Ctrl+Z asks before it takes back the ledger's last save or delete.
QString undoQuestion(const LedgerUndo::About &last)
{
    switch (last.kind) {
    case LedgerUndo::Kind::Change:
        return QStringLiteral("Undo the change to %1? It goes back to how it was before that Save.").arg(last.what);
    case LedgerUndo::Kind::TransferChange:
        return QStringLiteral("Undo the change to %1 and to the other side of its transfer? Both go back to how they were "
                              "before that Save.")
            .arg(last.what);
    case LedgerUndo::Kind::Add:
        return QStringLiteral("Undo adding %1?").arg(last.what) + kToBin;
    case LedgerUndo::Kind::Deletion:
        return QStringLiteral("Undo the deletion of %1? It comes back into the ledger.").arg(last.what);
    }
    return QString();
}

QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void colour(QWidget *box, bool red)
{
    QPalette p = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Text, red ? Qt::red : Qt::black);
    box->setPalette(p);
}

// A figure is never cut: its box's font is made smaller, from the given size down, until the
// whole text fits.
void fitFigure(QLineEdit *box, int pixels)
{
    QFont font = box->font();
    const int room = box->contentsRect().width() - 8; // the frame's and the text's margins
    for (font.setPixelSize(pixels); font.pixelSize() > 8; font.setPixelSize(font.pixelSize() - 1))
        if (QFontMetrics(font).horizontalAdvance(box->text()) <= room)
            break;
    box->setFont(font);
}

// A due date as the book stores it, "yyyy-mm-dd"; empty when there is none.
QString dayOf(const QVariant &stored)
{
    return Format::storedDate(Format::parseStoredDate(stored.toString()));
}

// The earlier of two stored dates; an entry without a date sorts first, so then every balance.
QString earlier(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return QString();
    return std::min(a, b);
}
}

LedgerWindow::LedgerWindow(QWidget *parent)
    : MasterForm(QStringLiteral("Tillbook"), Pictures::picture(Pictures::CashFlow), QSize(1000, 617), parent, bookData->ledger,
                 {bookData->counters.entries, bookData->ledger.code, CounterPosting::BeforeTransaction}, kDeleteQuestion,
                 {Role::Add, Role::Edit, Role::Delete, Role::Copy, Role::Transfer, Role::Print, Role::Search, Role::Save,
                  Role::Cancel, Role::Help, Role::Close})
    , m_balance(bookData->ledger)
{
    setObjectName(QStringLiteral("ledgerWindow"));
    QWidget *area = body();
    const QFont labels = pixelFont(QStringLiteral("DejaVu Sans"), 11, true);

    // the tab order of the working area is the order in which its controls are made
    dueDateBox = Look::placed<DBDateEdit>(area, "dueDateBox", QRect(12, 26, 130, 24), QStringLiteral("Due Date"));
    dueDateBox->setDataField(bookData->ledgerSource, LedgerColumn::dueDate);
    vendorList = Look::placed<DBLookupComboBox>(area, "vendorList", QRect(12, 72, 285, 24), QStringLiteral("Vendor"));
    // an entry's vendor and account are their codes: names need not be unique, and a renamed
    // vendor's entries show its new name
    LookupLists::vendors(vendorList);
    vendorList->setDataField(bookData->ledgerSource, LedgerColumn::vendorCode);
    addNewVendorButton(area);
    accountList = Look::placed<DBLookupComboBox>(area, "accountList", QRect(12, 118, 313, 24), QStringLiteral("Account"));
    LookupLists::accounts(accountList);
    accountList->setDataField(bookData->ledgerSource, LedgerColumn::accountCode);
    // the entry's money account stands for its code, read from the book at Save: the entry
    // stores the account's number and name
    moneyAccountList =
        Look::placed<QComboBox>(area, "moneyAccountList", QRect(12, 164, 313, 24), QStringLiteral("&Money Account"));
    amountBox = Look::placed<DBEdit>(area, "amountBox", QRect(12, 210, 130, 24), QStringLiteral("$ Amount"));
    amountBox->setDataField(bookData->ledgerSource, LedgerColumn::amount);
    amountBox->setAlignment(Qt::AlignRight);
    const int amountPixels = QFontInfo(amountBox->font()).pixelSize();
    connect(amountBox, &QLineEdit::textChanged, this, [this, amountPixels] { fitFigure(amountBox, amountPixels); });
    invoiceBox = Look::placed<DBEdit>(area, "invoiceBox", QRect(160, 210, 165, 24), QStringLiteral("Invoice #"));
    invoiceBox->setDataField(bookData->ledgerSource, LedgerColumn::invoice);
    notesBox = Look::placed<DBMemo>(area, "notesBox", QRect(12, 256, 313, 49), QStringLiteral("Notes"));
    notesBox->setDataField(bookData->ledgerSource, LedgerColumn::notes);
    // skipped by Tab, reached with Alt+D
    paidDateBox = Look::placed<DBDateEdit>(area, "paidDateBox", QRect(12, 330, 130, 24), QStringLiteral("Pai&d Date"));
    paidDateBox->setDataField(bookData->ledgerSource, LedgerColumn::paidDate);
    paidDateBox->setFocusPolicy(Qt::ClickFocus);

    auto *balanceLabel = new QLabel(QStringLiteral("$ Balance"), area);
    balanceLabel->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 19, true));
    balanceLabel->setGeometry(12, 366, 313, 26);
    // the figure of the grid's Balance column: within the account shown, or over all of them
    balanceBox = Look::placed<QLineEdit>(area, "balanceBox", QRect(12, 392, 313, 44));
    balanceBox->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 32, true));
    connect(balanceBox, &QLineEdit::textChanged, this, [this] { fitFigure(balanceBox, 32); });
    balanceBox->setFrame(false);
    balanceBox->setReadOnly(true);
    balanceBox->setFocusPolicy(Qt::ClickFocus);
    balanceLabel->setBuddy(balanceBox);

    balanceProgress = new QProgressBar(area);
    balanceProgress->setObjectName(QStringLiteral("balanceProgress"));
    balanceProgress->setGeometry(12, 446, 313, 17);
    balanceProgress->setRange(0, 100);
    balanceProgress->setTextVisible(true);
    balanceProgress->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 12, false));
    balanceProgress->setAccessibleName(QStringLiteral("Balance progress"));
    balanceProgress->setStyleSheet(QStringLiteral(
        "QProgressBar { background: rgb(204, 212, 117); border: 1px solid gray; text-align: center; color: black; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, "
        "stop:1 rgb(204, 212, 117)); }"));
    balanceProgress->hide();

    navigator = Look::placed<DBNavigator>(area, "navigator", QRect(12, 472, 120, 25));
    navigator->setDataSource(bookData->ledgerSource);
    for (QWidget *step : navigator->findChildren<QWidget *>())
        step->installEventFilter(this);

    auto *viewLabel = new QLabel(QStringLiteral("&View"), area);
    viewLabel->setGeometry(340, 13, 40, 20);
    moneyAccountView = Look::placed<QComboBox>(area, "moneyAccountView", QRect(384, 10, 180, 24));
    viewLabel->setBuddy(moneyAccountView);
    // beside it, what narrows the entries shown further
    unpaidOnlyBox = Look::placed<QCheckBox>(area, "unpaidOnlyBox", QRect(572, 10, 100, 24));
    unpaidOnlyBox->setText(QStringLiteral("&Unpaid only"));
    accountFilterList = Look::placed<QComboBox>(area, "accountFilterList", QRect(676, 10, 150, 24));
    accountFilterList->setAccessibleName(QStringLiteral("Entries of the account"));
    vendorFilterList = Look::placed<QComboBox>(area, "vendorFilterList", QRect(834, 10, 154, 24));
    vendorFilterList->setAccessibleName(QStringLiteral("Entries of the vendor"));

    ledgerGrid = Look::placed<DBGrid>(area, "ledgerGrid", QRect(340, 42, 648, 462));
    ledgerGrid->setFont(pixelFont(QStringLiteral("Liberation Sans"), 15, false));
    ledgerGrid->setDataSource(bookData->ledgerSource,
                              {{LedgerColumn::dueDate, QStringLiteral("Date")},
                               {LedgerColumn::vendorName, QStringLiteral("Vendor")},
                               {LedgerColumn::accountName, QStringLiteral("Account")},
                               {LedgerColumn::amount, QStringLiteral("Amount"), {}, true},
                               balanceColumn(std::nullopt, {}),
                               {LedgerColumn::status,
                                QStringLiteral("Status"),
                                {},
                                false,
                                Money(),
                                [](const QVariant &status, const QVariant &paid) {
                                    return EntryStatus::text(EntryStatus::of(status, !paid.toString().trimmed().isEmpty()));
                                },
                                LedgerColumn::paidDate}});
    ledgerGrid->datasetModel()->setAlternateBackground(kAlternateRow);
    ledgerGrid->horizontalHeader()->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 12, true));
    ledgerGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive); // each column can be widened
    ledgerGrid->setShowGrid(false);
    ledgerGrid->setStaysWhileEditing(true);
    ledgerGrid->setAccessibleName(QStringLiteral("Ledger entries"));
    // the amount columns wide enough for a million at full size (a larger figure is drawn
    // smaller, never cut); the state takes what the grid has left
    for (int c : {0, 1, 2, 3, 4})
        ledgerGrid->setColumnWidth(c, std::array{88, 120, 110, 105, 105}[size_t(c)]);
    ledgerGrid->horizontalHeader()->setMinimumSectionSize(80); // "Reconciled" fits, beside a scroll bar too
    ledgerGrid->horizontalHeader()->setStretchLastSection(true);
    ledgerGrid->installEventFilter(this);
    addEntryCommands(area);

    for (QLabel *label : area->findChildren<QLabel *>())
        if (label != balanceLabel)
            label->setFont(labels);
    // locked while browsing, the entry's values stay as readable as the amount beside them
    for (QWidget *w : std::initializer_list<QWidget *>{dueDateBox, invoiceBox, notesBox, paidDateBox})
        Look::readableWhenDisabled(w);

    // the band's tab order: Add, Edit, Delete, Print, Copy, Transfer, Save, Cancel, Help, Close, Search
    QWidget *previous = button(Role::Add);
    for (Role r : {Role::Edit, Role::Delete, Role::Print, Role::Copy, Role::Transfer, Role::Save, Role::Cancel, Role::Help,
                   Role::Close, Role::Search}) {
        setTabOrder(previous, button(r));
        previous = button(r);
    }
    setTabOrder(previous, dueDateBox);

    connect(amountBox, &QLineEdit::textEdited, this, [this] { m_amountEdited = true; });
    connect(amountBox, &DBEdit::left, this, [this] { guarded(this, [this] { applySignRule(); }); });
    connect(accountList, &DBLookupComboBox::keyChosen, this, [this] { guarded(this, [this] { applySignRule(); }); });
    for (QComboBox *view : {moneyAccountView, accountFilterList, vendorFilterList})
        connect(view, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { showChosenMoneyAccount(); }); });
    connect(unpaidOnlyBox, &QCheckBox::toggled, this, [this] { guarded(this, [this] { showChosenMoneyAccount(); }); });
    Dataset &ledger = bookData->ledger;
    for (auto signal : {&Dataset::scrolled, &Dataset::stateChanged, &Dataset::rowsChanged}) {
        connect(&ledger, signal, this, &LedgerWindow::colourAmounts);
        connect(&ledger, signal, this, &LedgerWindow::showBalance);
    }
    connect(&ledger, &Dataset::fieldChanged, this, &LedgerWindow::colourAmounts);
    // while an entry is edited its money account is the user's choice
    connect(&ledger, &Dataset::stateChanged, this, &LedgerWindow::showEntryMoneyAccount);
    for (auto signal : {&Dataset::scrolled, &Dataset::rowsChanged})
        connect(&ledger, signal, this, [this] {
            if (!bookData->ledger.editing())
                showEntryMoneyAccount();
        });

    // browsing, the amount stays enabled, so that its value can be read and selected
    disableWhileBrowsing({dueDateBox, vendorList, accountList, moneyAccountList, invoiceBox, notesBox, paidDateBox});
    unlockWhileEditing({dueDateBox, paidDateBox, amountBox, invoiceBox, notesBox});
    enableOnlyWhileBrowsing(navigator);
    for (QWidget *view : std::initializer_list<QWidget *>{moneyAccountView, unpaidOnlyBox, accountFilterList, vendorFilterList})
        enableOnlyWhileBrowsing(view);
    disableWhileBrowsing({newVendorButton});
    enableOnlyWhileBrowsing(markPaidButton);
    enableOnlyWhileBrowsing(seriesButton);
    guarded(this, [this] {
        readFilterLists();
        readMoneyAccounts();
        showChosenMoneyAccount();
    });
    setEditing(false);
    button(Role::Add)->setFocus();
    auto *undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, [this] { guarded(this, [this] { undo(); }); });

    // the window opens at its own size and grows: the grid (its Vendor column) and the lists above
    // it take the room, the form on the left stays as it is
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    area->installEventFilter(this);
}

LedgerWindow::~LedgerWindow()
{
    // the ledger's table outlives the window: the next user of it sees every entry again
    try {
        if (bookData && !bookData->ledger.editing())
            bookData->ledger.setFilter(QString());
    } catch (const DataError &) {
        // the next ledger window sets the filter of its own choice when it opens
    }
}

void LedgerWindow::showEvent(QShowEvent *event)
{
    hideProgress();
    MasterForm::showEvent(event);
    if (!std::exchange(m_activated, true))
        guarded(this, [this] { activationPass(); });
}

bool LedgerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == body() && event->type() == QEvent::Resize)
        fitGridToWindow();
    // a click on the navigator, or the grid taking the focus, hides the progress bar
    if ((event->type() == QEvent::MouseButtonPress && watched != ledgerGrid)
        || (event->type() == QEvent::FocusIn && watched == ledgerGrid))
        hideProgress();
    return MasterForm::eventFilter(watched, event);
}

void LedgerWindow::fitGridToWindow()
{
    const QSize area = body()->size();
    // the room around the grid at the window's own size, kept as the window grows
    if (!m_gridRoom)
        m_gridRoom = QSize(area.width() - ledgerGrid->geometry().right(), area.height() - ledgerGrid->geometry().bottom());
    const QRect grid = ledgerGrid->geometry();
    const int wider = area.width() - m_gridRoom->width() - grid.right();
    ledgerGrid->setGeometry(grid.adjusted(0, 0, wider, area.height() - m_gridRoom->height() - grid.bottom()));
    vendorFilterList->setGeometry(vendorFilterList->geometry().adjusted(0, 0, wider, 0));
    constexpr int kVendorColumn = 1;
    ledgerGrid->setColumnWidth(kVendorColumn, ledgerGrid->columnWidth(kVendorColumn) + wider);
}

void LedgerWindow::activationPass()
{
    Table &ledger = bookData->ledger;
    const QVariant current = ledger.isEmpty() ? QVariant() : bookData->ledger.code->value();
    {
        BusyCursor busy;
        if (!m_balance.unchangedSinceLastPass())
            m_balance.recomputeAll();
    }
    readMoneyAccounts(); // a dialog may have changed them
    readFilterLists();
    showChosenMoneyAccount();
    if (ledger.isEmpty())
        return;
    if (std::exchange(m_positioned, true)) {
        // back from a dialog: the entry it chose (a search's, a copy's source) stays current
        if (!current.isNull())
            ledger.locate(LedgerColumn::code, current);
        return;
    }
    const QDate today = Clock::today();
    ledger.last();
    ledger.locateFirstBetween(LedgerColumn::dueDate, QDate(today.year(), today.month(), 1),
                              QDate(today.year(), today.month(), today.daysInMonth()));
    ledger.locate(LedgerColumn::dueDate, today);
}

void LedgerWindow::startAt(qint64 code)
{
    m_positioned = bookData->ledger.locate(LedgerColumn::code, code);
}

void LedgerWindow::showUnpaidOnly()
{
    unpaidOnlyBox->setChecked(true);
}

void LedgerWindow::balanceRefresh(const QString &fromDate)
{
    balanceProgress->setValue(0);
    balanceProgress->setFormat(QStringLiteral("Updating Balance..."));
    balanceProgress->show();
    balanceProgress->repaint();
    {
        BusyCursor busy;
        m_balance.recomputeFrom(fromDate); // a failure leaves the caption saying it is updating
    }
    balanceProgress->setValue(100);
    balanceProgress->setFormat(QStringLiteral("Balance successfully updated!"));
}

void LedgerWindow::setControlsEditing(bool editing)
{
    m_amountEdited = false;
    m_typedAmount.reset();
    button(Role::Help)->setEnabled(!editing);
}

void LedgerWindow::focusForAdd()
{
    dueDateBox->setFocus();
}

void LedgerWindow::focusForEdit()
{
    dueDateBox->setFocus();
}

std::optional<VendorChoice> LedgerWindow::chosenVendor() const
{
    return VendorChoice::read(bookData->vendors, vendorList->keyValue());
}

std::optional<AccountChoice> LedgerWindow::chosenAccount() const
{
    return AccountChoice::read(bookData->accounts, accountList->keyValue());
}

void LedgerWindow::readMoneyAccounts()
{
    const std::optional<qint64> shown = shownMoneyAccount();
    m_moneyAccounts = MoneyAccounts::all(bookData->connection.handle());
    const QSignalBlocker quiet(moneyAccountView);
    moneyAccountView->clear();
    moneyAccountView->addItem(QStringLiteral("All money accounts"));
    const QStringList captions = captionsOf(m_moneyAccounts);
    for (qsizetype i = 0; i < captions.size(); ++i)
        moneyAccountView->addItem(captions[i], m_moneyAccounts[i].code);
    moneyAccountView->setCurrentIndex(shown ? std::max(0, moneyAccountView->findData(*shown)) : 0);
    showEntryMoneyAccount();
}

void LedgerWindow::readFilterLists()
{
    LookupLists::accountChoices(accountFilterList, QStringLiteral("All accounts"));
    LookupLists::vendorChoices(vendorFilterList, QStringLiteral("All vendors"));
}

std::optional<qint64> LedgerWindow::shownMoneyAccount() const
{
    return codeShown(moneyAccountView);
}

void LedgerWindow::showChosenMoneyAccount()
{
    const std::optional<qint64> shown = shownMoneyAccount();
    ledgerGrid->datasetModel()->setColumn(kBalanceColumn, balanceColumn(shown, m_moneyAccounts));
    EntryFilter chosen;
    chosen.moneyAccount = shown;
    if (unpaidOnlyBox->isChecked())
        chosen.state = EntryFilter::State::Unpaid;
    if (const std::optional<qint64> account = codeShown(accountFilterList))
        chosen.accountCodes = {*account};
    if (const std::optional<qint64> vendor = codeShown(vendorFilterList))
        chosen.vendorCodes = {*vendor};
    // only codes and the unpaid test: a condition of numbers alone, which the table takes as it is
    const EntryFilter::Sql filter = chosen.sql(m_moneyAccounts);
    Q_ASSERT(filter.parameters.isEmpty());
    bookData->ledger.setFilter(filter.text);
    showBalance();
}

void LedgerWindow::showEntryMoneyAccount()
{
    const Table &ledger = bookData->ledger;
    const bool adding = ledger.state() == Dataset::Inserting;
    std::optional<qint64> entryAccount;
    if (!adding && !ledger.isEmpty() && !m_moneyAccounts.isEmpty())
        entryAccount = MoneyAccounts::ofEntry(m_moneyAccounts, bookData->ledger.savingsAccountNumber->asString()).code;
    const QStringList captions = captionsOf(m_moneyAccounts);
    const QSignalBlocker quiet(moneyAccountList);
    moneyAccountList->clear();
    for (qsizetype i = 0; i < captions.size(); ++i)
        if (!m_moneyAccounts[i].closed || entryAccount == m_moneyAccounts[i].code)
            moneyAccountList->addItem(captions[i], m_moneyAccounts[i].code);
    if (!adding)
        return moneyAccountList->setCurrentIndex(entryAccount ? moneyAccountList->findData(*entryAccount) : -1);
    // a new entry: the first of these that is open, else the first open account
    int at = 0;
    for (const std::optional<qint64> &candidate : {shownMoneyAccount(), lastUsedMoneyAccount})
        if (const int found = candidate ? moneyAccountList->findData(*candidate) : -1; found >= 0) {
            at = found;
            break;
        }
    moneyAccountList->setCurrentIndex(at);
}

std::optional<MoneyAccount> LedgerWindow::chosenMoneyAccount() const
{
    const std::optional<qint64> code = codeShown(moneyAccountList);
    if (!code)
        return std::nullopt;
    return MoneyAccounts::withCode(MoneyAccounts::all(bookData->connection.handle()), *code);
}

void LedgerWindow::showBalance()
{
    const Table &ledger = bookData->ledger;
    const DatasetModel &grid = *ledgerGrid->datasetModel();
    std::optional<QVariant> figure;
    if (ledger.isActive() && ledger.currentRow() >= 0 && ledger.state() != Dataset::Inserting)
        figure = grid.shown(ledger.currentRow(), kBalanceColumn);
    balanceBox->setText(figure ? ledger.fields()[size_t(grid.fieldOf(kBalanceColumn))]->displayTextOf(*figure) : QString());
    colour(balanceBox, figure && Money::fromStored(*figure).value_or(Money()).isNegative());
}

bool LedgerWindow::recordChanged()
{
    // the money account is chosen in a list of its own, not typed into a field of the entry
    if (MasterForm::recordChanged())
        return true;
    const Table &ledger = bookData->ledger;
    if (ledger.state() != Dataset::Editing || m_moneyAccounts.isEmpty())
        return false;
    const std::optional<qint64> chosen = codeShown(moneyAccountList);
    return chosen && *chosen != MoneyAccounts::ofEntry(m_moneyAccounts, bookData->ledger.savingsAccountNumber->asString()).code;
}

bool LedgerWindow::readyToSave()
{
    m_transferSides = currentTransfer();
    // a code that matches no vendor or account (one deleted since) shows nothing; a side of a
    // transfer says where the money goes in the place of a vendor
    if ((!chosenVendor() && !m_transferSides) || !chosenAccount()) {
        Messages::inform(kChooseVendorAndAccount, this);
        vendorList->setFocus();
        return false;
    }
    const std::optional<MoneyAccount> moneyAccount = chosenMoneyAccount();
    if (!moneyAccount) {
        Messages::inform(kChooseMoneyAccount, this);
        moneyAccountList->setFocus();
        return false;
    }
    if (const QString why = countedElsewhere(*moneyAccount, MoneyAccounts::all(bookData->connection.handle())); !why.isEmpty()) {
        Messages::error(why, this);
        moneyAccountList->setFocus();
        return false;
    }
    table().updateRecord(); // what is typed in the boxes counts
    const LedgerEntry entry = entryToSave();
    try {
        entry.check();
    } catch (const DataError &e) {
        Messages::error(e.message(), this);
        const bool amountRefused = entry.amount ? !entry.amount->withinLargest() : !entry.unreadAmount.isEmpty();
        (amountRefused ? static_cast<QWidget *>(amountBox) : dueDateBox)->setFocus();
        return false;
    }
    return !m_transferSides || changeBothSides(entry);
}

bool LedgerWindow::changeBothSides(const LedgerEntry &side)
{
    try {
        Transfers::changed(MoneyAccounts::all(bookData->connection.handle()), *m_transferSides, side);
    } catch (const DataError &e) {
        Messages::error(e.message(), this);
        return false;
    }
    if (!Messages::ask(QStringLiteral("Save"), aboutTransfer(QStringLiteral("Change both sides?")), this))
        return false;
    m_savedSide = side;
    return true;
}

std::optional<TransferSides> LedgerWindow::currentTransfer() const
{
    const LedgerTable &ledger = bookData->ledger;
    if (ledger.isEmpty())
        return std::nullopt;
    return Transfers::sidesOf(bookData->connection, ledger.code->asLargeInt(), ledger.transactionCode->value());
}

QString LedgerWindow::aboutTransfer(const QString &more) const
{
    return QStringLiteral("This entry is one side of a transfer between %1 and %2. %3")
        .arg(m_transferSides->from.name, m_transferSides->to.name, more);
}

std::optional<Money> LedgerWindow::enteredAmount(AccountKind kind)
{
    // the amount as typed, before any sign rule made it a debit: the rule applies to the
    // account that is saved, not to one chosen on the way
    if (std::exchange(m_amountEdited, false))
        m_typedAmount = Money::fromStored(bookData->ledger.amount->value());
    if (m_typedAmount)
        return *m_typedAmount;
    // untouched, the amount is the one saved; a payable entry moved to a receivable account: what
    // went out as a debit now comes in
    const std::optional<Money> saved = Money::fromStored(unchangedValues().value(bookData->ledger.amount->index()));
    const QString savedKind = unchangedValues().value(bookData->ledger.debitOrCredit->index()).toString();
    const bool toReceivable = StoredKind::kindOf(savedKind) == AccountKind::Payable && kind == AccountKind::Receivable;
    return saved && toReceivable ? saved->abs() : saved;
}

LedgerEntry LedgerWindow::entryToSave()
{
    // the vendor and the account chosen, by code, as they are now; one that another program
    // deleted after readyToSave looked leaves nothing to save
    const std::optional<VendorChoice> vendor = chosenVendor();
    const std::optional<AccountChoice> account = chosenAccount();
    if ((!vendor && !m_transferSides) || !account)
        throw DataError(kChooseVendorAndAccount);
    const std::optional<MoneyAccount> moneyAccount = chosenMoneyAccount();
    if (!moneyAccount)
        throw DataError(kChooseMoneyAccount);
    LedgerEntry entry = LedgerEntry::current(*bookData);
    if (vendor) {
        entry.vendorCode = vendor->code;
        entry.vendor = vendor->name;
    }
    entry.accountCode = account->code;
    entry.account = account->name;
    entry.kind = account->kind;
    entry.otherKind = account->otherKind;
    entry.pr = account->payOrReceive;
    entry.amount = enteredAmount(account->kind);
    entry.moneyAccountNumber = moneyAccount->number;
    entry.moneyAccountName = moneyAccount->name;
    return entry;
}

void LedgerWindow::beforePost()
{
    Table &ledger = table();
    const QString oldDate = dayOf(unchangedValues().value(bookData->ledger.dueDate->index()));
    const bool adding = ledger.state() == Dataset::Inserting;
    for (const auto &[column, value] : entryToSave().columns())
        ledger.field(column)->setValue(value);
    const QString newDate = dayOf(bookData->ledger.dueDate->value());
    m_refreshFrom = adding ? newDate : earlier(oldDate, newDate);
    // what Undo puts back: the entries as the book holds them before this Save (none yet for one
    // added); a transfer's other side changes with it
    Connection &db = bookData->connection;
    m_beforeSave = {{bookData->ledger.code->asLargeInt(), LedgerUndo::imageOf(db, bookData->ledger.code->asLargeInt())}};
    if (m_transferSides)
        m_beforeSave.append({m_transferSides->other, LedgerUndo::imageOf(db, m_transferSides->other)});
}

void LedgerWindow::beforeCommit()
{
    if (m_transferSides) {
        Transfers::follow(bookData->connection, *m_transferSides, m_savedSide);
        m_refreshFrom = earlier(m_refreshFrom, dayOf(m_transferSides->otherDue));
        table().refresh(); // the other side may have moved in the ledger's order
    }
    // the entry and the balances it changes are kept together or not at all: a balance left
    // behind would be wrong until the ledger is opened again
    try {
        balanceRefresh(m_refreshFrom);
    } catch (...) {
        hideProgress();
        throw;
    }
}

void LedgerWindow::afterSave()
{
    bookData->ledgerUndo.saved(bookData->connection, m_beforeSave);
    const std::optional<qint64> saved = codeShown(moneyAccountList);
    lastUsedMoneyAccount = saved;
    // an entry moved to another account than the one shown leaves the view
    if (shownMoneyAccount() && saved != shownMoneyAccount())
        table().refresh();
}

void LedgerWindow::afterCancel()
{
    balanceRefresh(dayOf(bookData->ledger.dueDate->value()));
}

QString LedgerWindow::aboutReconciled() const
{
    const LedgerTable &ledger = bookData->ledger;
    if (ledger.isEmpty())
        return QString();
    Connection &db = bookData->connection;
    // a change to one side of a transfer changes the other side too
    QString whose = QStringLiteral("This entry");
    std::optional<Reconciliation::ReconciledWith> with = Reconciliation::reconciledWith(db, ledger.code->asLargeInt());
    if (const std::optional<TransferSides> sides = currentTransfer(); !with && sides) {
        whose = QStringLiteral("The other side of this transfer");
        with = Reconciliation::reconciledWith(db, sides->other);
    }
    if (!with)
        return QString();
    return QStringLiteral("%1 is reconciled with the bank statement (%2%3): changed, the book no longer agrees with it.")
        .arg(whose, MoneyAccounts::title(with->account),
             with->statement ? QStringLiteral(" of ") + Format::date(*with->statement) : QString());
}

bool LedgerWindow::mayEdit()
{
    const QString reconciled = aboutReconciled();
    return reconciled.isEmpty() || Messages::ask(QStringLiteral("Edit"), reconciled + QStringLiteral(" Change it anyway?"), this);
}

bool LedgerWindow::mayDelete()
{
    m_transferSides = currentTransfer();
    const QString reconciled = aboutReconciled();
    const QString question = m_transferSides        ? aboutTransfer(QStringLiteral("Delete both sides?") + kBothToBin)
                             : reconciled.isEmpty() ? kDeleteQuestion
                                                    : QStringLiteral("Delete it anyway?") + kToBin;
    setDeleteQuestion(reconciled.isEmpty() ? question : reconciled + QLatin1Char(' ') + question);
    return true;
}

void LedgerWindow::afterDelete(bool deleted)
{
    // the balances change from the day of the entries deleted on
    balanceRefresh(deleted ? m_deletedFrom : dayOf(bookData->ledger.dueDate->value()));
}

void LedgerWindow::removeCurrent()
{
    Connection &db = bookData->connection;
    const LedgerTable &ledger = bookData->ledger;
    QList<qint64> codes{ledger.code->asLargeInt()};
    QString what = EntryBin::nameOf(db, codes.first());
    m_deletedFrom = dayOf(ledger.dueDate->value());
    if (m_transferSides) {
        // the other side goes with it, in the same deletion
        codes << m_transferSides->other;
        what += QStringLiteral(", both sides of the transfer between %1 and %2")
                    .arg(m_transferSides->from.name, m_transferSides->to.name);
        m_deletedFrom = earlier(m_deletedFrom, dayOf(m_transferSides->otherDue));
    }
    const QVariant next = entryAfter(codes);
    m_deletion = EntryBin::put(db, codes, what);
    table().refresh();
    if (next.isNull())
        table().last();
    else
        table().locate(LedgerColumn::code, next);
}

void LedgerWindow::afterDeleteKept()
{
    bookData->ledgerUndo.deleted(bookData->connection, m_deletion);
}

QVariant LedgerWindow::entryAfter(const QList<qint64> &deleted) const
{
    const LedgerTable &ledger = bookData->ledger;
    for (int row = ledger.currentRow() + 1; row < ledger.recordCount(); ++row)
        if (QVariant code = ledger.valueAt(row, ledger.code->index()); !deleted.contains(code.toLongLong()))
            return code;
    return {};
}

void LedgerWindow::undo()
{
    if (isEditing())
        return; // while editing, Ctrl+Z belongs to the box being typed in
    hideProgress();
    LedgerUndo &steps = bookData->ledgerUndo;
    if (steps.isEmpty()) {
        Messages::inform(QStringLiteral("There is nothing to undo: no entry was saved or deleted in the ledger since "
                                        "Tillbook started, or every change was undone."),
                         this);
        return;
    }
    if (!Messages::ask(QStringLiteral("Undo"), undoQuestion(steps.last()), this))
        return;
    qint64 shown = 0;
    try {
        shown = steps.undoLast(bookData->connection, [this](const QString &from) { balanceRefresh(from); });
    } catch (...) {
        hideProgress();
        throw;
    }
    table().refresh();
    if (shown)
        table().locate(LedgerColumn::code, shown);
}

void LedgerWindow::beforeCommand(Role role)
{
    switch (role) {
    case Role::Add:
    case Role::Edit:
    case Role::Delete:
    case Role::Copy:
    case Role::Transfer:
    case Role::Print:
    case Role::Help:
    case Role::Close:
        return hideProgress();
    case Role::Search:
        return hideProgress(false);
    default:
        return;
    }
}

void LedgerWindow::applySignRule()
{
    // browsing writes nothing: a saved entry changes only through Edit and Save
    if (!isEditing() || !table().editing())
        return;
    const std::optional<AccountChoice> account = chosenAccount();
    if (!account)
        return; // no account chosen yet gives no kind: the amount stays as typed
    const std::optional<Money> amount = enteredAmount(account->kind);
    if (!amount)
        return; // nothing typed yet
    const SignedAmount stored{bookData->ledger.amount->value(), bookData->ledger.debit->value(),
                              bookData->ledger.credit->value()};
    const SignedAmount signedAmount = SignedAmount::of(account->kind, {amount->toVariant(), stored.debit, stored.credit});
    if (signedAmount.amount != stored.amount)
        bookData->ledger.amount->setValue(signedAmount.amount); // the box shows the sign Save will store
}

void LedgerWindow::colourAmounts()
{
    const Table &ledger = bookData->ledger;
    const bool active = ledger.isActive();
    // by the amount in cents: a leftover of binary arithmetic is no overdraft
    const auto negative = [active](const Field *field) {
        return active && Money::fromStored(field->value()).value_or(Money()).isNegative();
    };
    colour(amountBox, negative(bookData->ledger.amount));
}

void LedgerWindow::hideProgress(bool clearCaption)
{
    balanceProgress->hide();
    if (clearCaption)
        balanceProgress->setFormat(QString());
}

void LedgerWindow::openDialog(QDialog *dialog)
{
    std::unique_ptr<QDialog> owned(dialog);
    owned->exec();
    owned.reset();
    activationPass();
}

void LedgerWindow::search()
{
    auto *dialog = new TransactionSearch(this);
    connect(dialog, &TransactionSearch::entryNotShown, this, &LedgerWindow::showAmongAllMoneyAccounts);
    openDialog(dialog);
}

void LedgerWindow::showAmongAllMoneyAccounts(const QVariant &code)
{
    {
        // every entry, the chosen one among them, read once
        const QSignalBlocker quietView(moneyAccountView), quietUnpaid(unpaidOnlyBox), quietAccount(accountFilterList),
            quietVendor(vendorFilterList);
        for (QComboBox *view : {moneyAccountView, accountFilterList, vendorFilterList})
            view->setCurrentIndex(0);
        unpaidOnlyBox->setChecked(false);
    }
    showChosenMoneyAccount();
    bookData->ledger.locate(LedgerColumn::code, code);
}

void LedgerWindow::copy()
{
    if (table().isEmpty())
        return; // nothing to copy
    // a copy of one side alone would be money that leaves one account and reaches no other
    if ((m_transferSides = currentTransfer())) {
        Messages::inform(aboutTransfer(QStringLiteral("A copy of one side alone would take money out of one account "
                                                      "without putting it into the other: to move money again, use "
                                                      "Transfer.")),
                         this);
        return;
    }
    openDialog(new CopyDialog(*this));
}

void LedgerWindow::transfer()
{
    bookData->connection.checkWritable(); // no dialog whose OK would be refused
    if (TransferDialog::openAccounts().size() < 2) {
        Messages::inform(QStringLiteral("A transfer moves money from one money account to another: add a second money "
                                        "account first (Profiles > Money Accounts)."),
                         this);
        return;
    }
    openDialog(new TransferDialog(*this));
}

void LedgerWindow::setReportsAllowed(bool allowed)
{
    button(Role::Print)->setVisible(allowed);
}

void LedgerWindow::print()
{
    openDialog(new CashFlowDatesDialog(this));
}

void LedgerWindow::help()
{
    showHelp<ProgramHelp>(this);
}

void LedgerWindow::addEntryCommands(QWidget *area)
{
    // under the navigator, in the column that stays put when the window is made larger
    markPaidButton = Look::placed<QPushButton>(area, "markPaidButton", QRect(140, 472, 90, 25));
    markPaidButton->setText(QStringLiteral("Mar&k Paid"));
    // as the commands below: the window has no default button for Enter to press
    markPaidButton->setAutoDefault(false);
    connect(markPaidButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { markPaid(); }); });
    auto *seriesMenu = new QMenu(this);
    seriesMenu->setObjectName(QStringLiteral("seriesMenu"));
    const auto seriesCommands = [this](QMenu *menu) {
        menu->addAction(QStringLiteral("&Delete the rest of this series..."), this,
                        [this] { guarded(this, [this] { deleteRestOfSeries(); }); });
        menu->addAction(QStringLiteral("&Change the rest of this series..."), this,
                        [this] { guarded(this, [this] { changeRestOfSeries(); }); });
    };
    seriesCommands(seriesMenu);
    seriesButton = Look::placed<QPushButton>(area, "seriesButton", QRect(236, 472, 89, 25));
    seriesButton->setText(QStringLiteral("Ser&ies"));
    seriesButton->setAutoDefault(false);
    seriesButton->setMenu(seriesMenu);

    entryMenu = new QMenu(this);
    entryMenu->setObjectName(QStringLiteral("entryMenu"));
    entryMenu->addAction(QStringLiteral("Mark &Paid..."), this, [this] { guarded(this, [this] { markPaid(); }); });
    entryMenu->addSeparator();
    seriesCommands(entryMenu);
    ledgerGrid->setManyRowsChosen(true);
    ledgerGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ledgerGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!isEditing() && !table().isEmpty())
            entryMenu->popup(ledgerGrid->viewport()->mapToGlobal(at));
    });
}

QList<qint64> LedgerWindow::chosenCodes() const
{
    const Table &ledger = bookData->ledger;
    QList<qint64> codes;
    for (int row : ledgerGrid->chosenRows())
        codes << ledger.valueAt(row, bookData->ledger.code->index()).toLongLong();
    return codes;
}

void LedgerWindow::markPaid()
{
    const QList<int> rows = ledgerGrid->chosenRows();
    if (rows.isEmpty())
        return; // nothing to mark
    // the entry named is the one chosen, which a Ctrl+click may have made another than the current one
    const LedgerTable &ledger = bookData->ledger;
    const auto chosen = [&](const Field *field) { return ledger.valueAt(rows.first(), field->index()).toString(); };
    const QString which =
        rows.size() > 1 ? Format::entries(rows.size())
                        : QStringLiteral("the entry of %1 due %2")
                              .arg(chosen(ledger.vendorName), Format::date(Format::parseStoredDate(chosen(ledger.dueDate))));
    if (MarkPaidDialog::markPaid(chosenCodes(), which, this) && unpaidOnlyBox->isChecked())
        table().refresh(); // the entries paid are no longer among the unpaid ones shown
}

std::optional<qint64> LedgerWindow::currentSeries()
{
    if (table().isEmpty())
        return std::nullopt;
    const std::optional<qint64> series = Series::of(bookData->connection, bookData->ledger.code->asLargeInt());
    if (!series)
        Messages::inform(QStringLiteral("This entry is not one of a series: only the copies that Copy makes, and the "
                                        "entry they were made from, are. Nothing was changed."),
                         this);
    return series;
}

void LedgerWindow::deleteRestOfSeries()
{
    if (!currentSeries())
        return;
    const qint64 code = bookData->ledger.code->asLargeInt();
    const Series::Members later = Series::after(bookData->connection, code, false);
    if (later.codes.isEmpty()) {
        Messages::inform(QStringLiteral("This entry is the last of its series: no later entry to delete."), this);
        return;
    }
    const QString range = later.codes.size() == 1
                              ? Format::date(later.first)
                              : QStringLiteral("%1 to %2").arg(Format::date(later.first), Format::date(later.last));
    QString question =
        later.codes.size() == 1
            ? QStringLiteral("Delete the later entry of this series, due %1?").arg(range)
            : QStringLiteral("Delete the %1 later entries of this series, due %2?").arg(later.codes.size()).arg(range);
    if (later.paid > 0)
        question += QStringLiteral(" Already paid among them: %1.").arg(Format::entries(later.paid));
    if (!Messages::ask(QStringLiteral("Delete the rest of this series"),
                       question + QStringLiteral(" They can be put back from Maintenance > Deleted Entries."), this))
        return;
    const QString what =
        QStringLiteral("%1 of the series of %2 from %3")
            .arg(Format::entries(later.codes.size()), bookData->ledger.vendorName->asString(), Format::date(later.first));
    qint64 deletion = 0;
    try {
        // the entries and the balances after them go together or not at all
        bookData->connection.inOneTransaction([&] {
            deletion = EntryBin::put(bookData->connection, later.codes, what);
            balanceRefresh(Format::storedDate(later.first));
        });
    } catch (...) {
        hideProgress();
        table().refresh();
        throw;
    }
    bookData->ledgerUndo.deleted(bookData->connection, deletion);
    table().refresh();
    bookData->ledger.locate(LedgerColumn::code, code);
}

void LedgerWindow::changeRestOfSeries()
{
    if (!currentSeries())
        return;
    const qint64 code = bookData->ledger.code->asLargeInt();
    const Series::Members rest = Series::after(bookData->connection, code, true);
    const LedgerEntry current = LedgerEntry::current(*bookData);
    const std::optional<AccountChoice> account = AccountChoice::read(bookData->accounts, current.accountCode);
    const std::optional<VendorChoice> vendor = VendorChoice::read(bookData->vendors, current.vendorCode);
    QString entries = rest.codes.size() == 1 ? QStringLiteral("this entry, the last of its series,")
                                             : QStringLiteral("this entry and the %1 later ones of its series, due %2 to %3")
                                                   .arg(rest.codes.size() - 1)
                                                   .arg(Format::date(rest.first), Format::date(rest.last));
    if (rest.paid > 0)
        entries += QStringLiteral(" (paid ones are left as they are: %1)").arg(Format::entries(rest.paid));
    // a payable's amount is offered without its minus, which the sign rule gives back: moved to a
    // receivable account, what went out now comes in
    const Money amount = current.amount.value_or(Money());
    SeriesChangeDialog dialog(entries,
                              {current.kind == AccountKind::Payable ? amount.abs() : amount, account.value_or(AccountChoice()),
                               vendor.value_or(VendorChoice())},
                              this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Series::Changed done;
    try {
        bookData->connection.inOneTransaction([&] {
            done = Series::change(bookData->connection, rest.codes, dialog.change());
            balanceRefresh(Format::storedDate(rest.first));
        });
    } catch (...) {
        hideProgress();
        table().refreshValues();
        throw;
    }
    if (codeShown(accountFilterList) || codeShown(vendorFilterList))
        table().refresh(); // entries given another account or vendor leave a ledger showing one
    else
        table().refreshValues();
    if (done.left > 0)
        Messages::inform(QStringLiteral("Changed: %1. Paid, cleared or reconciled, and left as they were: %2.")
                             .arg(Format::entries(done.changed), Format::entries(done.left)),
                         this);
}

void LedgerWindow::addNewVendorButton(QWidget *area)
{
    // a vendor met for the first time is added without leaving the entry; Tab goes on from the
    // vendor list to the account as it always has, Alt+N presses it
    newVendorButton = Look::placed<QToolButton>(area, "newVendorButton", QRect(301, 72, 24, 24));
    newVendorButton->setText(QStringLiteral("+"));
    newVendorButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_N));
    newVendorButton->setFocusPolicy(Qt::NoFocus);
    newVendorButton->setAccessibleName(QStringLiteral("New vendor"));
    newVendorButton->setToolTip(QStringLiteral("New vendor (Alt+N)"));
    connect(newVendorButton, &QToolButton::clicked, this, [this] { guarded(this, [this] { newVendor(); }); });
}

void LedgerWindow::newVendor()
{
    NewVendorDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bookData->ledger.vendorCode->setValue(dialog.code()); // the list shows it, chosen
    vendorList->setFocus();
}
