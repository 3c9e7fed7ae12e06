#include "ledger/ProcuraTransaction.h"

#include "data/Base.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QHeaderView>
#include <QPushButton>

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

FrameStyle searchFrame()
{
    FrameStyle style;
    style.titlePixels = 24;
    return style;
}
}

TfmProcuraTransaction::TfmProcuraTransaction(QWidget *parent)
    : FormWindow(QStringLiteral("Search a\nTransaction"), Pictures::picture(Pictures::CashFlow), QSize(418, 314), parent,
                 searchFrame()),
      m_vendors(dm->BancoDados, QStringLiteral("qryVendors"), {{QStringLiteral("Flx_Destinatario"), FieldKind::Text, 100}}),
      ZQuery1(dm->BancoDados, QStringLiteral("ZQuery1"), resultFields())
{
    setObjectName(QStringLiteral("fmProcuraTransaction"));
    fmProcuraTransaction = this;
    QWidget *area = body();

    // each vendor of the ledger once, by name: a ledger of a million entries offers its vendors,
    // not a million lines
    m_vendors.SQL().Add(QStringLiteral("Select Distinct Flx_Destinatario from Fluxo where Flx_Destinatario <> '' "
                                       "order By Flx_Destinatario collate nocase"));
    m_vendors.Open();
    ZQuery1.SQL().Add(QStringLiteral("Select * from Fluxo"));

    DBLookupComboBox1 = Look::placed<DBLookupComboBox>(area, "DBLookupComboBox1", QRect(15, 30, 257, 24),
                                                       QStringLiteral("Select a Vendor"));
    DBLookupComboBox1->setListSource(&m_vendorSource, QStringLiteral("Flx_Destinatario"),
                                     QStringLiteral("Flx_Destinatario"));
    connect(DBLookupComboBox1, &DBLookupComboBox::keyChosen, this, [this] { guarded(this, [this] { chosen(); }); });

    DBGrid1 = Look::placed<DBGrid>(area, "DBGrid1", QRect(15, 66, 385, 126));
    QList<DatasetModel::Column> columns;
    for (const char *name : kResultFields)
        columns.append({QString::fromLatin1(name), QString::fromLatin1(name)});
    DBGrid1->setDataSource(ds1, columns);
    DBGrid1->setShowGrid(true);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: palette(highlight); color: white; font-size: 12px; }"));
    connect(DBGrid1, &DBGrid::rowDoubleClicked, this, [this](int row) {
        guarded(this, [&] { resultDoubleClicked(row); });
    });

    QPushButton *close = buttons()->addButton(QStringLiteral("BitBtn1"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    DBLookupComboBox1->setFocus();
}

TfmProcuraTransaction::~TfmProcuraTransaction()
{
    fmProcuraTransaction = nullptr;
}

void TfmProcuraTransaction::chosen()
{
    const QString name = DBLookupComboBox1->currentText();
    // the ledger moves to the first entry of that vendor
    dm->tbFluxo.Locate(QStringLiteral("Flx_Destinatario"), name);
    if (dm->tbFornecedoresFor_Codigo->AsString().isEmpty())
        return;
    BusyCursor busy;
    ZQuery1.Close();
    ZQuery1.SQL().Clear();
    ZQuery1.SQL().Add(QStringLiteral("Select * from Fluxo where Flx_Destinatario like :pNome order By Flx_Destinatario"));
    ZQuery1.ParamByName(QStringLiteral("pNome")).SetAsString(QLatin1Char('%') + name + QLatin1Char('%'));
    ZQuery1.Open();
    DBLookupComboBox1->setKeyValue(QVariant());
    DBLookupComboBox1->setFocus();
}

void TfmProcuraTransaction::resultDoubleClicked(int row)
{
    Table &ledger = dm->tbFluxo;
    if (dm->tbFluxoFlx_Codigo->AsLargeInt() > 0) {
        const QVariant code = ZQuery1.valueAt(row, ZQuery1.FieldByName(QStringLiteral("Flx_Codigo"))->Index());
        if (!code.isNull())
            ledger.Locate(QStringLiteral("Flx_Codigo"), code);
    } else {
        ledger.First();
    }
    accept();
}
