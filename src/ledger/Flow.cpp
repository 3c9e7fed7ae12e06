#include "ledger/Flow.h"

#include "app/HelpWindows.h"
#include "data/Base.h"
#include "data/Clock.h"
#include "data/DataError.h"
#include "data/Format.h"
#include "data/Money.h"
#include "ledger/ProcuraTransaction.h"
#include "ledger/Repete.h"
#include "ledger/SignRule.h"
#include "reports/SelecionaDataFluxo.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/Guard.h"
#include "widgets/LookupLists.h"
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

TfmFlow::TfmFlow(QWidget *parent)
    : MasterForm(QStringLiteral("Tillbook"), Pictures::picture(Pictures::CashFlow), QSize(900, 617), parent, dm->tbFluxo,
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
    // an entry's vendor and account are their codes: names need not be unique, and a renamed
    // vendor's entries show its new name
    LookupLists::vendors(DBLookupComboBox1);
    DBLookupComboBox1->setDataField(dm->dsFluxo, QStringLiteral("Flx_DestinatarioCodigo"));
    DBLookupComboBox2 = Look::placed<DBLookupComboBox>(area, "DBLookupComboBox2", QRect(12, 118, 313, 24),
                                                       QStringLiteral("Account"));
    LookupLists::accounts(DBLookupComboBox2);
    DBLookupComboBox2->setDataField(dm->dsFluxo, QStringLiteral("Flx_AccCodigo"));
    DBEdit4 = Look::placed<DBEdit>(area, "DBEdit4", QRect(12, 164, 130, 24), QStringLiteral("$ Amount"));
    DBEdit4->setDataField(dm->dsFluxo, QStringLiteral("Flx_Valor"));
    DBEdit4->setAlignment(Qt::AlignRight);
    const int amountPixels = QFontInfo(DBEdit4->font()).pixelSize();
    connect(DBEdit4, &QLineEdit::textChanged, this, [this, amountPixels] { fitFigure(DBEdit4, amountPixels); });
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
    connect(DBEdit5, &QLineEdit::textChanged, this, [this] { fitFigure(DBEdit5, 32); });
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

    DBGrid1 = Look::placed<DBGrid>(area, "DBGrid1", QRect(340, 10, 548, 494));
    DBGrid1->setFont(pixelFont(QStringLiteral("Liberation Sans"), 15, false));
    DBGrid1->setDataSource(dm->dsFluxo, {{QStringLiteral("Flx_Data"), QStringLiteral("Date")},
                                         {QStringLiteral("Flx_Destinatario"), QStringLiteral("Vendor")},
                                         {QStringLiteral("Flx_AccName"), QStringLiteral("Account")},
                                         {QStringLiteral("Flx_Valor"), QStringLiteral("Amount"), {}, true},
                                         {QStringLiteral("Flx_ValorPrevisto"), QStringLiteral("Balance"), {}, true}});
    DBGrid1->datasetModel()->setAlternateBackground(kAlternateRow);
    DBGrid1->horizontalHeader()->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 12, true));
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive); // each column can be widened
    DBGrid1->setShowGrid(false);
    DBGrid1->setStaysWhileEditing(true);
    DBGrid1->setAccessibleName(QStringLiteral("Ledger entries"));
    // the amount columns wide enough for a million at full size (a larger figure is drawn
    // smaller, never cut); the balance takes what the grid has left
    for (int c : {0, 1, 2, 3})
        DBGrid1->setColumnWidth(c, std::array{88, 120, 110, 105}[size_t(c)]);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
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

    connect(DBEdit4, &QLineEdit::textEdited, this, [this] { m_amountEdited = true; });
    connect(DBEdit4, &DBEdit::left, this, [this] { guarded(this, [this] { applySignRule(); }); });
    connect(DBLookupComboBox2, &DBLookupComboBox::keyChosen, this, [this] { guarded(this, [this] { applySignRule(); }); });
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
    const QVariant current = ledger.IsEmpty() ? QVariant() : dm->tbFluxoFlx_Codigo->Value();
    {
        BusyCursor busy;
        if (!m_balance.unchangedSinceLastPass())
            m_balance.recomputeAll();
    }
    if (ledger.IsEmpty())
        return;
    if (std::exchange(m_positioned, true)) {
        // back from a dialog: the entry it chose (a search's, a copy's source) stays current
        if (!current.isNull())
            ledger.Locate(QStringLiteral("Flx_Codigo"), current);
        return;
    }
    const QDate today = Clock::today();
    ledger.Last();
    ledger.LocateFirstBetween(QStringLiteral("Flx_Data"), QDate(today.year(), today.month(), 1),
                              QDate(today.year(), today.month(), today.daysInMonth()));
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
    m_amountEdited = false;
    m_typedAmount.reset();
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
    // a code that matches no vendor or account (one deleted since) shows nothing
    if (DBLookupComboBox1->currentIndex() < 0 || DBLookupComboBox2->currentIndex() < 0) {
        Messages::inform(QStringLiteral("Please, inform Vendor name and Account name!"), this);
        DBLookupComboBox1->setFocus();
        return false;
    }
    table().UpdateRecord(); // what is typed in the boxes counts
    const LedgerEntry entry = entryToSave();
    try {
        entry.check();
    } catch (const DataError &e) {
        Messages::error(e.message(), this);
        (entry.amount && !entry.amount->withinLargest() ? static_cast<QWidget *>(DBEdit4) : JvDBDateEdit1)->setFocus();
        return false;
    }
    return true;
}

std::optional<Money> TfmFlow::enteredAmount()
{
    // the amount as typed, before any sign rule made it a debit: the rule applies to the
    // account that is saved, not to one chosen on the way
    if (std::exchange(m_amountEdited, false))
        m_typedAmount = Money::fromStored(dm->tbFluxoFlx_Valor->Value());
    if (m_typedAmount)
        return *m_typedAmount;
    // untouched, the amount is the one saved; a payable entry moved to a receivable account: what
    // went out as a debit now comes in
    const std::optional<Money> saved = Money::fromStored(unchangedValues().value(dm->tbFluxoFlx_Valor->Index()));
    const bool toReceivable = unchangedValues().value(dm->tbFluxoFlx_DC->Index()).toString() == QLatin1String("D")
                           && dm->tbContasAcc_DC->AsString() == QLatin1String("C");
    return saved && toReceivable ? saved->abs() : saved;
}

LedgerEntry TfmFlow::entryToSave()
{
    LedgerEntry entry = LedgerEntry::current(*dm);
    // the current rows of the lists: the vendor and the account chosen, by code, as they are now
    entry.vendorCode = dm->tbFornecedoresFor_Codigo->AsLargeInt();
    entry.vendor = dm->tbFornecedoresFor_Razao->AsString();
    entry.accountCode = dm->tbContasAcc_Codigo->AsLargeInt();
    entry.account = dm->tbContasAcc_Name->AsString();
    entry.kind = dm->tbContasAcc_DC->AsString();
    entry.pr = dm->tbContasAcc_PR->AsString();
    entry.amount = enteredAmount();
    return entry;
}

void TfmFlow::beforePost()
{
    Table &ledger = table();
    const QString oldDate = dayOf(unchangedValues().value(dm->tbFluxoFlx_Data->Index()));
    const bool adding = ledger.state() == Dataset::dsInsert;
    for (const auto &[column, value] : entryToSave().columns())
        ledger.FieldByName(QLatin1String(column))->SetValue(value);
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
    // browsing writes nothing: a saved entry changes only through Edit and Save
    if (!isEditing() || !table().editing())
        return;
    if (DBLookupComboBox2->currentIndex() < 0)
        return; // no account chosen yet gives no kind: the amount stays as typed
    const std::optional<Money> amount = enteredAmount();
    if (!amount)
        return; // nothing typed yet
    const SignedAmount stored{dm->tbFluxoFlx_Valor->Value(), dm->tbFluxoFlx_Debito->Value(),
                              dm->tbFluxoFlx_Credito->Value()};
    const SignedAmount signedAmount = SignedAmount::of(
        dm->tbContasAcc_DC->AsString(), {amount->toVariant(), stored.debit, stored.credit});
    if (signedAmount.amount != stored.amount)
        dm->tbFluxoFlx_Valor->SetValue(signedAmount.amount); // the box shows the sign Save will store
}

void TfmFlow::colourAmounts()
{
    const Table &ledger = dm->tbFluxo;
    const bool active = ledger.Active();
    // by the amount in cents: a leftover of binary arithmetic is no overdraft
    const auto negative = [active](const Field *field) {
        return active && Money::fromStored(field->Value()).value_or(Money()).isNegative();
    };
    colour(DBEdit4, negative(dm->tbFluxoFlx_Valor));
    colour(DBEdit5, negative(dm->tbFluxoFlx_ValorPrevisto));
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
