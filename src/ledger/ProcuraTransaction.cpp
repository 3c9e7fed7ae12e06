/*
 * Lets the user pick a vendor name found in the ledger and double-click one of the entries found,
 * which then becomes the ledger's current entry. The window works on the shared ledger table
 * itself, so choosing a name already moves the ledger before any result is clicked. Accepting the
 * window returns control to the ledger window, whose activation pass notes the current entry's
 * code and locates it again after the balances are brought up to date.
 */
#include "ledger/ProcuraTransaction.h"

#include "data/Base.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/Pictures.h"

#include <QHeaderView>

TfmProcuraTransaction *fmProcuraTransaction = nullptr;

namespace {
// The result's fields, in the order the grid shows them.
const char *const kResultFields[] = {
    "Flx_Codigo", "Flx_Destinatario", "Flx_AccCodigo", "Flx_AccName", "Flx_DC", "Flx_Status", "Flx_ValorRealizado",
    "Flx_ValorPrevisto", "Flx_ValorConfirmado", "Flx_Valor", "Flx_Data", "Flx_Obs", "Flx_Debito", "Flx_Credito",
    "Flx_BankBalance", "Flx_Recurrance", "Flx_NrVezes", "Flx_NrCheque", "Flx_NrCartao", "Flx_FormaPagto",
    "Flx_ValorPago", "Flx_DataPagto", "Flx_Intervalo", "Flx_CodTransacao", "Flx_TotalDebito", "Flx_TotalCredito",
    "Flx_Documento", "Flx_DestinatarioCodigo", "Flx_StatusDescricao", "Flx_DataOriginal", "Flx_Ntimes", "Flx_Interval",
};

// The outer loop runs over the names, so the definitions come out in the grid's order, not the
// schema's. A name the schema lacks is skipped without an error, though the grid still gets a
// column for it.
QList<FieldDef> resultFields()
{
    QList<FieldDef> fields;
    const QList<FieldDef> ledger = Schema::fieldsOf("Fluxo");
    for (const char *name : kResultFields)
        for (const FieldDef &f : ledger)
            if (f.name == QLatin1String(name))
                fields << f;
    return fields;
}
}

TfmProcuraTransaction::TfmProcuraTransaction(QWidget *parent)
    : SearchWindow(QStringLiteral("Search a\nTransaction"), Pictures::picture(Pictures::CashFlow), QSize(418, 314), parent,
                   resultFields(),
                   {QStringLiteral("Fluxo"), QStringLiteral("Flx_Destinatario"), QRect(15, 30, 257, 24),
                    QRect(15, 66, 385, 126)}),
      m_vendors(dm->BancoDados, QStringLiteral("qryVendors"), {{QStringLiteral("Flx_Destinatario"), FieldKind::Text, 100}})
{
    setObjectName(QStringLiteral("fmProcuraTransaction"));
    fmProcuraTransaction = this;

    // each vendor of the ledger once, by name: a ledger of a million entries offers its vendors,
    // not a million lines
    m_vendors.SQL().Add(QStringLiteral("Select Distinct Flx_Destinatario from Fluxo where Flx_Destinatario <> '' "
                                       "order By Flx_Destinatario collate nocase"));
    // Comparing with '' also drops entries whose vendor is null, because SQL does not count that
    // comparison as true.
    m_vendors.Open();
    // The name serves as both key and shown text, so vendors who share a name appear as one line.
    DBLookupComboBox1->setListSource(&m_vendorSource, QStringLiteral("Flx_Destinatario"),
                                     QStringLiteral("Flx_Destinatario"));

    QList<DatasetModel::Column> columns;
    for (const char *name : kResultFields)
        columns.append({QString::fromLatin1(name), QString::fromLatin1(name)});
    DBGrid1->setDataSource(ds1, columns);
    DBGrid1->setShowGrid(true);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: palette(highlight); color: white; font-size: 12px; }"));
    DBLookupComboBox1->setFocus();
}

TfmProcuraTransaction::~TfmProcuraTransaction()
{
    fmProcuraTransaction = nullptr;
}

bool TfmProcuraTransaction::choosing(const QString &name)
{
    // the ledger moves to the first entry of that vendor
    dm->tbFluxo.Locate(QStringLiteral("Flx_Destinatario"), name);
    // The answer depends on the vendor table's current row having a code, not on whether Locate
    // found an entry.
    return !dm->tbFornecedoresFor_Codigo->AsString().isEmpty();
}

void TfmProcuraTransaction::resultDoubleClicked(int row)
{
    Table &ledger = dm->tbFluxo;
    if (dm->tbFluxoFlx_Codigo->AsLargeInt() > 0) {
        const QVariant code = resultValue(row, QStringLiteral("Flx_Codigo"));
        // Without a code the ledger stays on its present entry, and the window still closes.
        if (!code.isNull())
            ledger.Locate(QStringLiteral("Flx_Codigo"), code);
    } else {
        ledger.First();
    }
    accept();
}
