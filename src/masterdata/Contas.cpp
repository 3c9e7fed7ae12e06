/*
 * Keeps the chart of accounts: one description and one payable/receivable choice for each account,
 * edited over the accounts table. The constructor gives MasterForm the table, the code counter and
 * the buttons, then binds the controls to the same data source, so they follow the current row.
 * The remaining methods fill in what is particular to accounts at each step of adding, editing,
 * saving and deleting. An account holds its kind in two fields, Acc_DC and Acc_PR, and keepPairing
 * makes the second follow the first.
 */
#include "masterdata/Contas.h"

#include "app/HelpWindows.h"
#include "data/Base.h"
#include "data/Clock.h"
#include "widgets/DBChoice.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/Guard.h"
#include "widgets/Messages.h"
#include "widgets/Pictures.h"

#include <QHeaderView>
#include <QPushButton>

TfmContas *fmContas = nullptr;

TfmContas::TfmContas(QWidget *parent)
    : MasterForm(QStringLiteral("Accounts"), Pictures::picture(Pictures::Accounts), QSize(587, 485), parent,
                 dm->tbContas, {dm->tbInformativoInf_Contas, dm->tbContasAcc_Codigo, CounterPosting::BeforeTransaction},
                 QStringLiteral("Delete register?"),
                 {{"Add", Role::Add},
                  {"Edit", Role::Edit},
                  {"Delete", Role::Delete},
                  {"Save", Role::Save},
                  {"Cancel", Role::Cancel},
                  {"Help", Role::Help},
                  {"Close", Role::Close}})
{
    setObjectName(QStringLiteral("fmContas"));
    fmContas = this;
    QWidget *area = body();

    DBEdit2 = Look::placed<DBEdit>(area, "DBEdit2", QRect(24, 34, 289, 26), QStringLiteral("Description"));
    QFont bold = DBEdit2->font();
    bold.setBold(true);
    DBEdit2->setFont(bold);
    DBEdit2->setDataField(dm->dsContas, QStringLiteral("Acc_Name"));

    // The captions and the stored letters go by position: item 0 is Payable and stores "D", item 1
    // is Receivable and stores "C". keepPairing relies on this order.
    DBRadioGroup1 = new DBRadioGroup(QStringLiteral("P/R"), {QStringLiteral("Payable"), QStringLiteral("Receivable")},
                                     {QStringLiteral("D"), QStringLiteral("C")}, area);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setGeometry(380, 14, 150, 76);
    DBRadioGroup1->setFont(Look::labelFont());
    // Connected before the field is bound, so that a value shown by the binding itself also
    // reaches keepPairing.
    connect(DBRadioGroup1, &DBRadioGroup::valueChanged, this, &TfmContas::keepPairing);
    DBRadioGroup1->setDataField(dm->dsContas, QStringLiteral("Acc_DC"));

    DBGrid1 = Look::placed<DBGrid>(area, "DBGrid1", QRect(24, 72, 347, 250));
    DBGrid1->setDataSource(dm->dsContas, {{QStringLiteral("Acc_Name"), QStringLiteral("Description")}});
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->setColumnWidth(0, 329);

    DBNavigator2 = Look::placed<DBNavigator>(area, "DBNavigator2", QRect(24, 332, 120, 25));
    DBNavigator2->setDataSource(dm->dsContas);

    // tab order is the order of creation: the bottom band (made by the pattern) comes first, so
    // the window opens with the focus on Add
    setEditing(false);
    button(Role::Add)->setFocus();
}

TfmContas::~TfmContas()
{
    fmContas = nullptr;
}

// The navigator is off while a row is being edited, so it cannot move to another account in the
// middle of the edit.
void TfmContas::Hab_Edits()
{
    DBEdit2->setReadOnly(false);
    DBNavigator2->setEnabled(false);
    DBRadioGroup1->setEnabled(true);
}

void TfmContas::Desab_Edits()
{
    DBEdit2->setReadOnly(true);
    DBNavigator2->setEnabled(true);
    DBRadioGroup1->setEnabled(false);
}

// Whenever the payable/receivable choice shows another value, by a pick or because another
// account came into view, the account's letter follows it.
void TfmContas::keepPairing()
{
    Table &accounts = dm->tbContas;
    // An empty table passes this test only while a row is being edited, which is the case when the
    // very first account is added.
    if (!accounts.Active() || (!accounts.editing() && accounts.IsEmpty()) || dm->BancoDados.ReadOnly())
        return; // no account to pair (or a book that keeps what it holds): no row is begun for it
    const int item = DBRadioGroup1->itemIndex();
    // No item is chosen when the row's letter is neither "D" nor "C"; Acc_PR then stays as it is.
    if (item < 0)
        return;
    const QString letter = item == 0 ? QStringLiteral("P") : QStringLiteral("R");
    if (dm->tbContasAcc_PR->AsString() == letter)
        return; // already paired: browsing begins no edit
    // The change is left in the open edit, with no post here. For an account with "C" in Acc_DC
    // and "P" in Acc_PR, the edit sets Acc_PR to "R".
    guarded(this, [&] {
        accounts.Edit();
        dm->tbContasAcc_PR->SetAsString(letter);
    });
}

// The inclusion date is set when the row is begun, and no later step here touches it, so editing
// an account keeps its date.
void TfmContas::afterAppend()
{
    dm->tbContasAcc_DataInclusao->SetAsDateTime(Clock::now());
}

// Choosing item 0 also brings in keepPairing when the shown value changes, so the new row gets "P"
// along with "D".
void TfmContas::focusForAdd()
{
    DBEdit2->setFocus();
    DBRadioGroup1->setItemIndex(0); // a new account starts payable
}

void TfmContas::focusForEdit()
{
    DBEdit2->setFocus();
}

// Returning false holds the save back; the focus goes to the choice that is missing.
bool TfmContas::readyToSave()
{
    if (DBRadioGroup1->itemIndex() >= 0)
        return true;
    Messages::inform(QStringLiteral("Please Select Credit or Debit to Account"), this);
    DBRadioGroup1->setFocus();
    return false;
}

// UpdateRecord comes before carryNameToLedger, so that the name carried over is the one now in the
// edit box and not the one the row had before.
void TfmContas::beforePost()
{
    dm->tbContasAcc_Savings->SetAsInteger(0);
    table().UpdateRecord();
    dm->carryNameToLedger(table());
}

void TfmContas::afterDelete(bool deleted)
{
    if (deleted)
        dm->tbContas.Refresh();
}

void TfmContas::help()
{
    showHelp<TfmHelpAccounts>(this);
}
