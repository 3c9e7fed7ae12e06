#include "ledger/Flow.h"

#include "app/HelpWindows.h"
#include "data/Base.h"
#include "data/Clock.h"
#include "data/Format.h"
#include "ledger/ProcuraTransaction.h"
#include "ledger/Repete.h"
#include "ledger/SignRule.h"
#include "reports/SelecionaDataFluxo.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/Guard.h"
#include "widgets/Messages.h"
#include "widgets/Pictures.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

TfmFlow *fmFlow = nullptr;

namespace {
const QColor kAlternateRow(235, 238, 200);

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

TfmFlow::TfmFlow(QWidget *parent)
    : MasterForm(QStringLiteral("Tillbook"), Pictures::picture(Pictures::CashFlow), QSize(810, 617), parent, dm->tbFluxo,
                 {dm->tbInformativoInf_Fluxo, dm->tbFluxoFlx_Codigo, CounterPosting::BeforeTransaction},
                 QStringLiteral("Delete this register?"),
                 {{"BitBtn1", "Add", Role::Add},
                  {"BitBtn2", "Edit", Role::Edit},
                  {"BitBtn3", "Delete", Role::Delete},
                  {"BitBtn5", "Copy", Role::Copy},
                  {"BitBtn4", "Print", Role::Print},
                  {"BitBtn11", "Search", Role::Search},
                  {"BitBtn6", "Save", Role::Save},
                  {"BitBtn7", "Cancel", Role::Cancel},
                  {"BitBtn8", "Help", Role::Help},
                  {"BitBtn9", "Close", Role::Close}}),
      m_balance(dm->tbFluxo)
{
    setObjectName(QStringLiteral("fmFlow"));
    fmFlow = this;
    QWidget *area = body();
    const QFont labels = pixelFont(QStringLiteral("DejaVu Sans"), 11, true);

    // the tab order of the working area is the order in which its controls are made
    JvDBDateEdit1 = Look::placed<DBDateEdit>(area, "JvDBDateEdit1", QRect(12, 26, 130, 24), QStringLiteral("Due Date"));
    JvDBDateEdit1->setDataField(dm->dsFluxo, QStringLiteral("Flx_Data"));
    DBLookupComboBox1 = Look::placed<DBLookupComboBox>(area, "DBLookupComboBox1", QRect(12, 72, 313, 24),
                                                       QStringLiteral("Vendor"));
    DBLookupComboBox1->setListSource(&dm->dsfornecedores, QStringLiteral("For_Razao"), QStringLiteral("For_Razao"));
    DBLookupComboBox1->setDataField(dm->dsFluxo, QStringLiteral("Flx_Destinatario"));
    DBLookupComboBox2 = Look::placed<DBLookupComboBox>(area, "DBLookupComboBox2", QRect(12, 118, 313, 24),
                                                       QStringLiteral("Account"));
    DBLookupComboBox2->setListSource(&dm->dsContas, QStringLiteral("Acc_Name"), QStringLiteral("Acc_Name"));
    DBLookupComboBox2->setDataField(dm->dsFluxo, QStringLiteral("Flx_AccName"));
    DBEdit4 = Look::placed<DBEdit>(area, "DBEdit4", QRect(12, 164, 130, 24), QStringLiteral("$ Amount"));
    DBEdit4->setDataField(dm->dsFluxo, QStringLiteral("Flx_Valor"));
    DBEdit4->setAlignment(Qt::AlignRight);
    DBEdit6 = Look::placed<DBEdit>(area, "DBEdit6", QRect(160, 164, 165, 24), QStringLiteral("Invoice #"));
    DBEdit6->setDataField(dm->dsFluxo, QStringLiteral("Flx_Documento"));
    DBMemo1 = Look::placed<DBMemo>(area, "DBMemo1", QRect(12, 210, 313, 49), QStringLiteral("Notes"));
    DBMemo1->setDataField(dm->dsFluxo, QStringLiteral("Flx_Obs"));
    // skipped by Tab, reached with Alt+D
    JvDBDateEdit2 = Look::placed<DBDateEdit>(area, "JvDBDateEdit2", QRect(12, 284, 130, 24), QStringLiteral("Pai&d Date"));
    JvDBDateEdit2->setDataField(dm->dsFluxo, QStringLiteral("Flx_DataPagto"));
    JvDBDateEdit2->setFocusPolicy(Qt::ClickFocus);

    auto *balanceLabel = new QLabel(QStringLiteral("$ Balance"), area);
    balanceLabel->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 19, true));
    balanceLabel->setGeometry(12, 326, 313, 26);
    DBEdit5 = Look::placed<DBEdit>(area, "DBEdit5", QRect(12, 354, 313, 44));
    DBEdit5->setDataField(dm->dsFluxo, QStringLiteral("Flx_ValorPrevisto"));
    DBEdit5->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 32, true));
    DBEdit5->setFrame(false);
    DBEdit5->setReadOnly(true);
    DBEdit5->setFocusPolicy(Qt::ClickFocus);
    balanceLabel->setBuddy(DBEdit5);

    LMDProgressFill1 = new QProgressBar(area);
    LMDProgressFill1->setObjectName(QStringLiteral("LMDProgressFill1"));
    LMDProgressFill1->setGeometry(12, 410, 313, 17);
    LMDProgressFill1->setRange(0, 100);
    LMDProgressFill1->setTextVisible(true);
    LMDProgressFill1->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 12, false));
    LMDProgressFill1->setAccessibleName(QStringLiteral("Balance progress"));
    LMDProgressFill1->setStyleSheet(QStringLiteral(
        "QProgressBar { background: rgb(204, 212, 117); border: 1px solid gray; text-align: center; color: black; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, "
        "stop:1 rgb(204, 212, 117)); }"));
    LMDProgressFill1->hide();

    DBNavigator1 = Look::placed<DBNavigator>(area, "DBNavigator1", QRect(12, 440, 120, 25));
    DBNavigator1->setDataSource(dm->dsFluxo);
    for (QWidget *step : DBNavigator1->findChildren<QWidget *>())
        step->installEventFilter(this);

    DBGrid1 = Look::placed<DBGrid>(area, "DBGrid1", QRect(340, 10, 458, 494));
    DBGrid1->setFont(pixelFont(QStringLiteral("Liberation Sans"), 15, false));
    DBGrid1->setDataSource(dm->dsFluxo, {{QStringLiteral("Flx_Data"), QStringLiteral("Date")},
                                         {QStringLiteral("Flx_Destinatario"), QStringLiteral("Vendor")},
                                         {QStringLiteral("Flx_Valor"), QStringLiteral("US$"), {}, true},
                                         {QStringLiteral("Flx_ValorPrevisto"), QStringLiteral("$ Balance"), {}, true}});
    DBGrid1->datasetModel()->setAlternateBackground(kAlternateRow);
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->setShowGrid(false);
    DBGrid1->setStaysWhileEditing(true);
    DBGrid1->setAccessibleName(QStringLiteral("Ledger entries"));
    for (int c : {0, 1, 2})
        DBGrid1->setColumnWidth(c, std::array{88, 161, 72}[size_t(c)]);
    DBGrid1->installEventFilter(this);

    for (QLabel *label : area->findChildren<QLabel *>())
        if (label != balanceLabel)
            label->setFont(labels);
    // locked while browsing, the entry's values stay as readable as the amount beside them
    for (QWidget *w : std::initializer_list<QWidget *>{JvDBDateEdit1, DBEdit6, DBMemo1, JvDBDateEdit2})
        Look::readableWhenDisabled(w);

    // the band's tab order: Add, Edit, Delete, Print, Copy, Save, Cancel, Help, Close, Search
    QWidget *previous = button(Role::Add);
    for (Role r : {Role::Edit, Role::Delete, Role::Print, Role::Copy, Role::Save, Role::Cancel, Role::Help, Role::Close,
                   Role::Search}) {
        setTabOrder(previous, button(r));
        previous = button(r);
    }
    setTabOrder(previous, JvDBDateEdit1);

    connect(JvDBDateEdit1, &DBDateEdit::left, this, [this] { guarded(this, [this] { keepFirstDueDate(); }); });
    connect(DBEdit4, &DBEdit::left, this, [this] { guarded(this, [this] { amountLeft(); }); });
    Dataset &ledger = dm->tbFluxo;
    for (auto signal : {&Dataset::scrolled, &Dataset::stateChanged, &Dataset::rowsChanged})
        connect(&ledger, signal, this, &TfmFlow::colourAmounts);
    connect(&ledger, &Dataset::fieldChanged, this, &TfmFlow::colourAmounts);

    setEditing(false);
    button(Role::Add)->setFocus();
}

TfmFlow::~TfmFlow()
{
    fmFlow = nullptr;
}

void TfmFlow::showEvent(QShowEvent *event)
{
    hideProgress();
    MasterForm::showEvent(event);
    if (!std::exchange(m_activated, true))
        guarded(this, [this] { activationPass(); });
}

bool TfmFlow::eventFilter(QObject *watched, QEvent *event)
{
    // a click on the navigator, or the grid taking the focus, hides the progress bar
    if ((event->type() == QEvent::MouseButtonPress && watched != DBGrid1)
        || (event->type() == QEvent::FocusIn && watched == DBGrid1))
        hideProgress();
    return MasterForm::eventFilter(watched, event);
}

void TfmFlow::activationPass()
{
    Table &ledger = dm->tbFluxo;
    {
        BusyCursor busy;
        if (!m_balance.unchangedSinceLastPass())
            m_balance.recomputeAll();
    }
    if (ledger.IsEmpty())
        return;
    const QDate today = Clock::today();
    if (!std::exchange(m_positioned, true))
        ledger.Last(); // at the first showing; later, the entry a dialog left current stays
    ledger.Locate(QStringLiteral("Flx_Mes"), today.toString(QStringLiteral("MM")));
    ledger.Locate(QStringLiteral("Flx_Data"), today);
}

void TfmFlow::balanceRefresh(const QString &fromDate)
{
    LMDProgressFill1->setValue(0);
    LMDProgressFill1->setFormat(QStringLiteral("Updating Balance..."));
    LMDProgressFill1->show();
    LMDProgressFill1->repaint();
    {
        BusyCursor busy;
        m_balance.recomputeFrom(fromDate); // a failure leaves the caption saying it is updating
    }
    LMDProgressFill1->setValue(100);
    LMDProgressFill1->setFormat(QStringLiteral("Balance successfully updated!"));
}

QString TfmFlow::monthText() const
{
    return JvDBDateEdit1->isEmpty() ? QString() : JvDBDateEdit1->text().left(2);
}

void TfmFlow::Hab_Edits()
{
    for (QWidget *w : std::initializer_list<QWidget *>{JvDBDateEdit1, DBLookupComboBox1, DBLookupComboBox2, DBEdit6,
                                                       DBMemo1, JvDBDateEdit2})
        w->setEnabled(true);
    JvDBDateEdit1->setReadOnly(false);
    JvDBDateEdit2->setReadOnly(false);
    DBEdit4->setReadOnly(false);
    DBEdit6->setReadOnly(false);
    DBMemo1->setReadOnly(false);
    DBNavigator1->setEnabled(false);
}

void TfmFlow::Desab_Edits()
{
    for (QWidget *w : std::initializer_list<QWidget *>{JvDBDateEdit1, DBLookupComboBox1, DBLookupComboBox2, DBEdit6,
                                                       DBMemo1, JvDBDateEdit2})
        w->setEnabled(false);
    JvDBDateEdit1->setReadOnly(true);
    JvDBDateEdit2->setReadOnly(true);
    DBEdit4->setReadOnly(true); // enabled, so that its value can be read and selected
    DBEdit6->setReadOnly(true);
    DBMemo1->setReadOnly(true);
    DBNavigator1->setEnabled(true);
}

void TfmFlow::setControlsEditing(bool editing)
{
    editing ? Hab_Edits() : Desab_Edits();
    button(Role::Help)->setEnabled(!editing);
}

void TfmFlow::focusForAdd()
{
    JvDBDateEdit1->setFocus();
}

void TfmFlow::focusForEdit()
{
    JvDBDateEdit1->setFocus();
}

bool TfmFlow::readyToSave()
{
    // a name that matches no vendor or account (one deleted since) shows nothing
    if (DBLookupComboBox1->currentIndex() >= 0 && DBLookupComboBox2->currentIndex() >= 0)
        return true;
    Messages::inform(QStringLiteral("Please, inform Vendor name and Account name!"), this);
    DBLookupComboBox1->setFocus();
    return false;
}

void TfmFlow::beforePost()
{
    Table &ledger = table();
    ledger.UpdateRecord(); // what is typed in the boxes counts
    const QString oldDate = dayOf(unchangedValues().value(dm->tbFluxoFlx_Data->Index()));
    const bool adding = ledger.state() == Dataset::dsInsert;

    dm->tbFluxoFlx_AccCodigo->SetAsLargeInt(dm->tbContasAcc_Codigo->AsLargeInt());
    dm->tbFluxoFlx_AccName->SetAsString(DBLookupComboBox2->currentText());
    dm->tbFluxoFlx_DC->SetAsString(dm->tbContasAcc_DC->AsString());
    dm->tbFluxoFlx_PR->SetAsString(dm->tbContasAcc_PR->AsString());
    dm->tbFluxoFlx_DestinatarioCodigo->SetAsLargeInt(dm->tbFornecedoresFor_Codigo->AsLargeInt());
    dm->tbFluxoFlx_Destinatario->SetAsString(DBLookupComboBox1->currentText());
    dm->tbFluxoFlx_Mes->SetAsString(monthText());
    applySignRule();

    const QString newDate = dayOf(dm->tbFluxoFlx_Data->Value());
    m_refreshFrom = adding ? newDate : earlier(oldDate, newDate);
}

void TfmFlow::afterSave()
{
    balanceRefresh(m_refreshFrom);
}

void TfmFlow::afterCancel()
{
    balanceRefresh(dayOf(dm->tbFluxoFlx_Data->Value()));
}

void TfmFlow::afterDelete(bool)
{
    // the entry now current comes right after a deleted one: the balances change from its day on
    balanceRefresh(dayOf(dm->tbFluxoFlx_Data->Value()));
}

void TfmFlow::beforeCommand(Role role)
{
    switch (role) {
    case Role::Add:
    case Role::Edit:
    case Role::Delete:
    case Role::Copy:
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

void TfmFlow::applySignRule()
{
    Table &ledger = table();
    if (!ledger.Active() || (ledger.IsEmpty() && !ledger.editing()))
        return;
    if (DBLookupComboBox2->currentIndex() < 0)
        return; // an account that is no longer in the book gives no kind: the amount stays as it is
    const SignedAmount stored{dm->tbFluxoFlx_Valor->Value(), dm->tbFluxoFlx_Debito->Value(),
                              dm->tbFluxoFlx_Credito->Value()};
    const SignedAmount signedAmount = SignedAmount::of(dm->tbContasAcc_DC->AsString(), stored);
    if (signedAmount == stored)
        return; // nothing to change: a browsed entry is not put into editing
    ledger.Edit();
    dm->tbFluxoFlx_Valor->SetValue(signedAmount.amount);
    dm->tbFluxoFlx_Debito->SetValue(signedAmount.debit);
    dm->tbFluxoFlx_Credito->SetValue(signedAmount.credit);
}

void TfmFlow::amountLeft()
{
    Table &ledger = table();
    applySignRule();
    if (isEditing() || !ledger.editing())
        return;
    // browsing, an entry whose sign its account no longer gives is put right and saved at once
    ledger.Post();
    balanceRefresh(dayOf(dm->tbFluxoFlx_Data->Value()));
}

void TfmFlow::keepFirstDueDate()
{
    Table &ledger = table();
    if (!ledger.editing() || !dm->tbFluxoFlx_DataOriginal->IsNull() || dm->tbFluxoFlx_Data->IsNull())
        return;
    dm->tbFluxoFlx_DataOriginal->SetValue(dm->tbFluxoFlx_Data->Value());
}

void TfmFlow::colourAmounts()
{
    const Table &ledger = dm->tbFluxo;
    const bool active = ledger.Active();
    colour(DBEdit4, active && dm->tbFluxoFlx_Valor->AsFloat() < 0);
    colour(DBEdit5, active && dm->tbFluxoFlx_ValorPrevisto->AsFloat() < 0);
}

void TfmFlow::hideProgress(bool clearCaption)
{
    LMDProgressFill1->hide();
    if (clearCaption)
        LMDProgressFill1->setFormat(QString());
}

void TfmFlow::openDialog(QDialog *dialog)
{
    std::unique_ptr<QDialog> owned(dialog);
    owned->exec();
    owned.reset();
    activationPass();
}

void TfmFlow::search()
{
    openDialog(new TfmProcuraTransaction(this));
}

void TfmFlow::copy()
{
    if (table().IsEmpty())
        return; // nothing to copy
    openDialog(new TfmRepete(*this));
}

void TfmFlow::print()
{
    openDialog(new TfmSelecionaDataFluxo(this));
}

void TfmFlow::help()
{
    showHelp<TfmHelptillbook>(this);
}
