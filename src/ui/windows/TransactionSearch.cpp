#include "ui/windows/TransactionSearch.h"

#include "core/BookData.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "print/Pictures.h"

#include <QHeaderView>
#include <array>

namespace {
// The result's fields: the code for the double-click, what the grid shows.
const QLatin1String kResultFields[] = {LedgerColumn::code, LedgerColumn::dueDate, LedgerColumn::vendorName,
                                       LedgerColumn::accountName, LedgerColumn::amount};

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
}

TransactionSearch::TransactionSearch(QWidget *parent)
    : SearchWindow(QStringLiteral("Search a\nTransaction"), Pictures::picture(Pictures::CashFlow), QSize(478, 314), parent,
                   resultFields(),
                   {QStringLiteral("Fluxo"), LedgerColumn::vendorName, QRect(15, 30, 257, 24), QRect(15, 66, 448, 126),
                    QStringLiteral("%1 desc, %2 desc").arg(LedgerColumn::dueDate, LedgerColumn::code)})
    , m_vendors(bookData->connection, QStringLiteral("vendorNames"), {{LedgerColumn::vendorName, FieldKind::Text, 100}})
{
    setObjectName(QStringLiteral("transactionSearch"));

    // each vendor of the ledger once, by name: a ledger of a million entries offers its vendors,
    // not a million lines
    m_vendors.sql().add(
        QStringLiteral("SELECT DISTINCT %1 FROM Fluxo WHERE %1 <> '' ORDER BY %1 COLLATE NOCASE").arg(LedgerColumn::vendorName));
    m_vendors.open();
    nameList->setListSource(&m_vendorSource, LedgerColumn::vendorName, LedgerColumn::vendorName);

    // the newest first, each with what tells it apart: its date, vendor, account and amount
    resultsGrid->setDataSource(resultsSource, {{LedgerColumn::dueDate, QStringLiteral("Date")},
                                               {LedgerColumn::vendorName, QStringLiteral("Vendor")},
                                               {LedgerColumn::accountName, QStringLiteral("Account")},
                                               {LedgerColumn::amount, QStringLiteral("Amount"), {}, true}});
    for (int c = 0; c < 3; ++c)
        resultsGrid->setColumnWidth(c, std::array{80, 116, 100}[size_t(c)]);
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
    return !bookData->vendors.code->asString().isEmpty();
}

void TransactionSearch::resultDoubleClicked(int row)
{
    Table &ledger = bookData->ledger;
    if (bookData->ledger.code->asLargeInt() > 0) {
        const QVariant code = resultValue(row, LedgerColumn::code);
        if (!code.isNull() && !ledger.locate(LedgerColumn::code, code))
            emit entryNotShown(code);
    } else {
        ledger.first();
    }
    accept();
}
