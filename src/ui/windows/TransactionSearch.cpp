/*
 * Searches the ledger by vendor, dates, accounts, amounts, state and text, and lists the entries
 * found. The boxes are read into one EntryFilter, which prepares the query behind the grid and, in
 * a later turn of the event loop, counts the matches, so the list and its count rest on the same
 * conditions. A double click moves the shared ledger to the entry chosen and closes the window.
 */
#include "ui/windows/TransactionSearch.h"

#include "core/BookData.h"
#include "core/DataError.h"
#include "core/Money.h"
#include "print/Pictures.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DatasetModel.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/EnterAsTab.h"
#include "ui/controls/Guard.h"
#include "ui/controls/LookupLists.h"
#include "ui/controls/Messages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <array>

namespace {
// The result's fields: the code for the choice, what the grid shows.
const QLatin1String kResultFields[] = {LedgerColumn::code,
                                       LedgerColumn::dueDate,
                                       LedgerColumn::vendorName,
                                       LedgerColumn::accountName,
                                       LedgerColumn::savingsAccountName,
                                       LedgerColumn::amount,
                                       LedgerColumn::paidDate,
                                       LedgerColumn::invoice,
                                       LedgerColumn::notes};

// Copies the ledger's own definitions in the order of kResultFields, not the ledger's. A name the
// ledger does not have is passed over in silence.
QList<FieldDef> resultFields()
{
    QList<FieldDef> fields;
    const QList<FieldDef> ledger = Schema::fieldsOf("Fluxo");
    for (const QLatin1String name : kResultFields)
        for (const FieldDef &f : ledger)
            if (f.name == name)
                fields << f;
    return fields;
}

// The cents of an amount box without their sign; none when it is empty.
std::optional<qint64> centsIn(const QLineEdit *box, const QString &what)
{
    // Empty and zero differ: an empty box sets no condition, while "0" searches for zero.
    if (box->text().trimmed().isEmpty())
        return std::nullopt;
    const ParsedMoney typed = Money::parse(box->text().trimmed(), Money::Decimals::RefuseMore);
    if (!typed.money)
        throw DataError(QStringLiteral("The %1 '%2' cannot be searched for: %3.").arg(what, box->text(), typed.error));
    // The sign is dropped, so "-12.50" and "12.50" both give 1250.
    return std::abs(typed.money->cents());
}

// The day of a date box; none when nothing is typed in it.
QDate dayIn(const DBDateEdit *box, const QString &what)
{
    // Looks for a digit, not for empty text, so a box holding only separators counts as not filled
    // in.
    if (!box->text().contains(QRegularExpression(QStringLiteral("\\d"))))
        return {};
    // Something typed that is no date stops the search; taken as empty, it would quietly widen the
    // search to all dates.
    if (!box->date().isValid())
        throw DataError(QStringLiteral("The %1 date '%2' is no date: please type it as MM/DD/YYYY.").arg(what, box->text()));
    return box->date();
}
}

TransactionSearch::TransactionSearch(QWidget *parent)
    : SearchWindow(
        QStringLiteral("Search a\nTransaction"), Pictures::picture(Pictures::CashFlow), QSize(760, 540), parent, resultFields(),
        {QStringLiteral("Fluxo"), LedgerColumn::vendorName, QRect(15, 30, 257, 24), QRect(15, 166, 730, 262), QString()})
    , m_vendors(bookData->connection, QStringLiteral("vendorNames"), {{LedgerColumn::vendorName, FieldKind::Text, 100}})
    , m_moneyAccounts(MoneyAccounts::all(bookData->connection.handle()))
{
    setObjectName(QStringLiteral("transactionSearch"));
    QWidget *area = body();

    // each vendor of the ledger once, by name: a ledger of a million entries offers its vendors,
    // not a million lines
    m_vendors.sql().add(
        QStringLiteral("SELECT DISTINCT %1 FROM Fluxo WHERE %1 <> '' ORDER BY %1 COLLATE NOCASE").arg(LedgerColumn::vendorName));
    // Opened only after its SQL is set, and before the list is given its source.
    m_vendors.open();
    // The name is both the key and the text shown: the search goes by vendor name, not by code.
    nameList->setListSource(&m_vendorSource, LedgerColumn::vendorName, LedgerColumn::vendorName);

    // the tab order is the order in which the boxes are made, after the vendor
    fromBox = Look::placed<DBDateEdit>(area, "fromBox", QRect(285, 30, 120, 24), QStringLiteral("Due fr&om"));
    toBox = Look::placed<DBDateEdit>(area, "toBox", QRect(415, 30, 120, 24), QStringLiteral("Due &to"));
    accountList = Look::placed<QComboBox>(area, "accountList", QRect(545, 30, 200, 24), QStringLiteral("A&ccount"));
    LookupLists::accountChoices(accountList, QStringLiteral("All accounts"));
    amountBox = Look::placed<QLineEdit>(area, "amountBox", QRect(15, 80, 100, 24), QStringLiteral("&Amount"));
    leastBox = Look::placed<QLineEdit>(area, "leastBox", QRect(125, 80, 100, 24), QStringLiteral("or from (m&in)"));
    mostBox = Look::placed<QLineEdit>(area, "mostBox", QRect(235, 80, 100, 24), QStringLiteral("to (ma&x)"));
    for (QLineEdit *box : {amountBox, leastBox, mostBox})
        box->setAlignment(Qt::AlignRight);
    moneyAccountList =
        Look::placed<QComboBox>(area, "moneyAccountList", QRect(345, 80, 190, 24), QStringLiteral("&Money account"));
    // Added without data, which is how typedFilter() tells "all" from an account; the others carry
    // their code.
    moneyAccountList->addItem(QStringLiteral("All money accounts"));
    for (const MoneyAccount &a : m_moneyAccounts)
        moneyAccountList->addItem(MoneyAccounts::title(a), a.code);
    stateList = Look::placed<QComboBox>(area, "stateList", QRect(545, 80, 200, 24), QStringLiteral("&State"));
    // The state is kept in the item as an int and turned back into the enum by typedFilter().
    stateList->addItem(QStringLiteral("Any"), int(EntryFilter::State::Any));
    stateList->addItem(QStringLiteral("Unpaid"), int(EntryFilter::State::Unpaid));
    stateList->addItem(QStringLiteral("Paid"), int(EntryFilter::State::Paid));
    stateList->addItem(QStringLiteral("Reconciled"), int(EntryFilter::State::Reconciled));
    textBox =
        Look::placed<QLineEdit>(area, "textBox", QRect(15, 130, 520, 24), QStringLiteral("Text in the &notes or invoice #"));
    findButton = Look::placed<QPushButton>(area, "findButton", QRect(545, 130, 90, 24));
    findButton->setText(QStringLiteral("&Find"));
    // As the default button, Find is what Enter presses from the boxes exempted from EnterAsTab
    // below.
    findButton->setDefault(true);
    countLabel = Look::placed<QLabel>(area, "countLabel", QRect(645, 130, 100, 24));
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Enter in a box searches, as in any search box
    for (QWidget *box : std::initializer_list<QWidget *>{fromBox, toBox, accountList, amountBox, leastBox, mostBox,
                                                         moneyAccountList, stateList, textBox})
        EnterAsTab::exempt(box);
    connect(findButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { search(nameList->currentText()); }); });
    Look::labelAbove(QStringLiteral("Entries found, the newest first"), resultsGrid);

    resultsGrid->setDataSource(resultsSource, {{LedgerColumn::dueDate, QStringLiteral("Date")},
                                               {LedgerColumn::vendorName, QStringLiteral("Vendor")},
                                               {LedgerColumn::accountName, QStringLiteral("Account")},
                                               {LedgerColumn::savingsAccountName, QStringLiteral("Money account")},
                                               {LedgerColumn::amount, QStringLiteral("Amount"), {}, true},
                                               {LedgerColumn::paidDate, QStringLiteral("Paid")},
                                               {LedgerColumn::invoice, QStringLiteral("Invoice")},
                                               {LedgerColumn::notes, QStringLiteral("Notes")}});
    // Widths for the first seven of the eight columns; the last, the notes, stretches over what is
    // left.
    for (int c = 0; c < 7; ++c)
        resultsGrid->setColumnWidth(c, std::array{80, 130, 100, 100, 90, 80, 70}[size_t(c)]);
    resultsGrid->horizontalHeader()->setStretchLastSection(true);
    resultsGrid->setShowGrid(true);
    resultsGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: palette(highlight); color: white; font-size: 12px; }"));
    nameList->setFocus();
}

bool TransactionSearch::choosing(const QString &name)
{
    // the ledger moves to the first entry of that vendor
    bookData->ledger.locate(LedgerColumn::vendorName, name);
    // The answer comes from the vendors table's current code, not from whether the ledger found an
    // entry.
    return !bookData->vendors.code->asString().isEmpty();
}

// Gathers the boxes into a filter and throws a DataError at the first one that cannot be read, the
// dates before the amounts. Conditions not typed keep the filter's defaults.
EntryFilter TransactionSearch::typedFilter(const QString &vendorName) const
{
    EntryFilter f;
    f.vendorName = vendorName;
    f.from = dayIn(fromBox, QStringLiteral("first"));
    f.to = dayIn(toBox, QStringLiteral("last"));
    f.amountCents = centsIn(amountBox, QStringLiteral("amount"));
    f.leastCents = centsIn(leastBox, QStringLiteral("least amount"));
    f.mostCents = centsIn(mostBox, QStringLiteral("most amount"));
    // An item without data sets no account, so the entries of all accounts are searched.
    if (accountList->currentData().isValid())
        f.accountCodes = {accountList->currentData().toLongLong()};
    if (moneyAccountList->currentData().isValid())
        f.moneyAccount = moneyAccountList->currentData().toLongLong();
    f.text = textBox->text();
    f.state = EntryFilter::State(stateList->currentData().toInt());
    return f;
}

void TransactionSearch::search(const QString &name)
{
    EntryFilter filter;
    // The boxes are read before the results are touched, so after a typing mistake the last
    // search's entries stay in the grid.
    try {
        filter = typedFilter(name);
    } catch (const DataError &e) {
        Messages::inform(e.message(), this);
        return;
    }
    BusyCursor busy;
    // read as the grid reaches them, newest first through the index of the ledger's order: the
    // first ones show at once on a large book
    filter.prepare(results, bookData->ledger, true, m_moneyAccounts);
    results.open();
    // The empty index stands for the model's root, whose rows are the entries.
    resultsGrid->datasetModel()->fetchMore({}); // a first screen of them, and more as the grid scrolls
    countLabel->setText(QStringLiteral("counting..."));
    // Counting waits for the event loop, so the first rows can be painted before it starts. The
    // filter is captured by value because the local one is gone by then, and with this window as
    // the context the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, filter] { guarded(this, [&] { showCount(filter); }); });
}

// Counts with a query of its own: the grid reads its rows as it scrolls, so the rows it has loaded
// do not tell the total.
void TransactionSearch::showCount(const EntryFilter &filter)
{
    BusyCursor busy;
    const qint64 found = filter.count(bookData->connection.handle(), m_moneyAccounts);
    // The L in %L1 groups the digits by the locale, as in "12,345 found"; none found reads "0
    // found".
    countLabel->setText(found == 1 ? QStringLiteral("1 found") : QStringLiteral("%L1 found").arg(found));
}

// Takes the entry double-clicked as the choice; each path ends in accept(), so the window closes
// even when no entry was hit.
void TransactionSearch::resultDoubleClicked(int row)
{
    Table &ledger = bookData->ledger;
    if (row < 0 || results.isEmpty()) {
        accept();
        return;
    }
    // Read from the results before the ledger moves; the code identifies the entry, where a date
    // or a vendor may be shared by several.
    const QVariant code = resultValue(row, LedgerColumn::code);
    // The ledger may not hold the entry among its present rows; the signal then carries its code
    // to whoever listens, before the window closes.
    if (ledger.isEmpty() || !ledger.locate(LedgerColumn::code, code))
        emit entryNotShown(code);
    accept();
}
