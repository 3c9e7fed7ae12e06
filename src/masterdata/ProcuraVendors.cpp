/*
 * Searches the vendors by name and lets a double-click pick one. Choosing a name in the lookup box
 * runs chosen, which rebuilds ZQuery1 and so fills the grid through ds1. Double-clicking a result
 * runs resultDoubleClicked, which closes the window and moves the shared vendors table to that
 * vendor. The query is separate from that table, so filling the grid does not move the table's
 * current row.
 */
#include "masterdata/ProcuraVendors.h"

#include "data/Base.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QHeaderView>
#include <QPushButton>

TfmProcuraVendors *fmProcuraVendors = nullptr;

namespace {
FrameStyle searchFrame()
{
    FrameStyle style;
    style.titlePixels = 24;
    return style;
}
}

TfmProcuraVendors::TfmProcuraVendors(QWidget *parent)
    : FormWindow(QStringLiteral("Search a Vendor"), Pictures::picture(Pictures::Vendors), QSize(288, 314), parent,
                 searchFrame()),
      ZQuery1(dm->BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fornecedores"))
{
    setObjectName(QStringLiteral("fmProcuraVendors"));
    fmProcuraVendors = this;
    // The query is not opened here, so the grid starts empty; chosen replaces this text before it
    // opens the query.
    ZQuery1.SQL().Add(QStringLiteral("Select * from Fornecedores"));
    QWidget *area = body();

    DBLookupComboBox1 = Look::placed<DBLookupComboBox>(area, "DBLookupComboBox1", QRect(15, 30, 257, 24),
                                                       QStringLiteral("Select a Vendor"));
    // The name serves as both key and displayed text, so vendors sharing a name are not told apart
    // here; the result grid shows their codes.
    DBLookupComboBox1->setListSource(&dm->dsfornecedores, QStringLiteral("For_Razao"), QStringLiteral("For_Razao"));
    connect(DBLookupComboBox1, &DBLookupComboBox::keyChosen, this, [this] { guarded(this, [this] { chosen(); }); });

    DBGrid1 = Look::placed<DBGrid>(area, "DBGrid1", QRect(15, 66, 257, 126));
    DBGrid1->setDataSource(ds1, {{QStringLiteral("For_Codigo"), QStringLiteral("#"), Qt::AlignCenter},
                                 {QStringLiteral("For_Razao"), QStringLiteral("Vendor"), Qt::AlignCenter}});
    DBGrid1->setColumnWidth(0, 46);
    DBGrid1->setColumnWidth(1, 167);
    QPalette grey = DBGrid1->palette();
    grey.setColor(QPalette::Base, QColor(0xe4, 0xe4, 0xe4));
    DBGrid1->setPalette(grey);
    connect(DBGrid1, &DBGrid::rowDoubleClicked, this, [this](int row) {
        guarded(this, [&] { resultDoubleClicked(row); });
    });

    QPushButton *close = buttons()->addButton(QStringLiteral("BitBtn1"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    DBLookupComboBox1->setFocus();
}

TfmProcuraVendors::~TfmProcuraVendors()
{
    fmProcuraVendors = nullptr;
}

// Does nothing when the current vendor has no code, as when the vendors table is empty.
void TfmProcuraVendors::chosen()
{
    // the lookup list has made the first vendor of that name current
    if (dm->tbFornecedoresFor_Codigo->AsString().isEmpty())
        return;
    BusyCursor busy;
    // The name is read first because the box is emptied at the end of this method.
    const QString name = DBLookupComboBox1->currentText();
    ZQuery1.Close();
    ZQuery1.SQL().Clear();
    ZQuery1.SQL().Add(QStringLiteral("Select * from Fornecedores where For_Razao like :pNome order By For_Razao"));
    // The percent signs let the name stand anywhere: "Mill" is bound as "%Mill%" and finds both
    // "Mill Road" and "Old Mill". Binding it as a parameter means a quote in a name needs no
    // escaping.
    ZQuery1.ParamByName(QStringLiteral("pNome")).SetAsString(QLatin1Char('%') + name + QLatin1Char('%'));
    ZQuery1.Open();
    // The box is emptied for the next search; the results stay in the grid.
    DBLookupComboBox1->setKeyValue(QVariant());
    DBLookupComboBox1->setFocus();
}

void TfmProcuraVendors::resultDoubleClicked(int row)
{
    // the vendor of the row double-clicked becomes the current one
    const Field *code = ZQuery1.FieldByName(QStringLiteral("For_Codigo"));
    // The code is read from the row that was clicked, whichever row the query has as current, and
    // before the window is closed.
    const QVariant chosenCode = ZQuery1.valueAt(row, code->Index());
    accept();
    if (!chosenCode.isNull())
        dm->tbFornecedores.Locate(QStringLiteral("For_Codigo"), chosenCode);
    // If the vendors table still stands on no vendor with a positive code, for instance after a
    // search that found nothing, it goes to its first row.
    if (dm->tbFornecedoresFor_Codigo->AsLargeInt() <= 0)
        dm->tbFornecedores.First();
}
