#include "ui/windows/VendorsWindow.h"

#include "ui/windows/HelpWindows.h"
#include "core/Base.h"
#include "ui/windows/Places.h"
#include "ui/windows/VendorSearch.h"
#include "ui/controls/DBChoice.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "print/Pictures.h"

#include <QHeaderView>
#include <QPushButton>
#include <memory>


namespace {
constexpr int kRow = 46; // a label and its box

QRect at(int x, int row, int width, int height = 24)
{
    return QRect(x, 28 + row * kRow, width, height);
}

}

VendorsWindow::VendorsWindow(QWidget *parent)
    : MasterForm(QStringLiteral("Vendors"), Pictures::picture(Pictures::Vendors), QSize(696, 554), parent,
                 dm->tbFornecedores,
                 {dm->tbInformativoInf_Fornecedor, dm->tbFornecedoresFor_Codigo, CounterPosting::InsideTransaction},
                 QStringLiteral("Delete this register?"),
                 {Role::Add, Role::Edit, Role::Delete, Role::Search, Role::Save, Role::Cancel, Role::Help, Role::Close})
{
    setObjectName(QStringLiteral("vendorsWindow"));
    QWidget *area = body();

    addEdit("DBEdit1", QStringLiteral("Vendor Name"), "For_Razao", at(12, 0, 505));
    addEdit("DBEdit2", QStringLiteral("EIN"), "For_CGC", at(12, 1, 161))->setLetterCase(TextValidator::Upper);
    addEdit("DBEdit3", QStringLiteral("Address"), "For_Endereco", at(185, 1, 278));
    addEdit("DBEdit4", QStringLiteral("City"), "For_Cidade", at(475, 1, 160));

    DBComboBox1 = Look::placed<DBComboBox>(area, "DBComboBox1", at(12, 2, 70), QStringLiteral("State"));
    DBComboBox1->addItems(Places::states());
    DBComboBox1->setUpperCase(true);
    DBComboBox1->setDataField(dm->dsfornecedores, QStringLiteral("For_Estado"));

    addEdit("DBEdit5", QStringLiteral("Zip Code"), "For_CEP", at(94, 2, 80));

    DBComboBox2 = Look::placed<DBComboBox>(area, "DBComboBox2", at(186, 2, 170), QStringLiteral("Country"));
    DBComboBox2->addItems(Places::countries());
    DBComboBox2->setDataField(dm->dsfornecedores, QStringLiteral("For_Country"));

    addEdit("DBEdit7", QStringLiteral("Phone 1"), "For_Fone1", at(368, 2, 100));
    addEdit("DBEdit9", QStringLiteral("Phone 2"), "For_Fone2", at(480, 2, 100));
    addEdit("DBEdit11", QStringLiteral("Fax"), "For_Fax", at(592, 2, 92));
    addEdit("DBEdit12", QStringLiteral("Toll Free"), "For_DDG", at(12, 3, 110));
    addEdit("DBEdit13", QStringLiteral("Contact Name"), "For_Contato", at(134, 3, 200));
    addEdit("DBEdit14", QStringLiteral("Cell Phone"), "For_ContaCel", at(346, 3, 110))->setMaxChars(13);
    addEdit("DBEdit15", QStringLiteral("Email address"), "For_Email", at(12, 4, 327))->setLetterCase(TextValidator::Lower);
    addEdit("DBEdit19", QStringLiteral("Company's website"), "For_Pagina", at(351, 4, 333))
        ->setLetterCase(TextValidator::Lower);

    DBMemo1 = Look::placed<DBMemo>(area, "DBMemo1", at(12, 5, 672, 41), QStringLiteral("Notes"));
    DBMemo1->setDataField(dm->dsfornecedores, QStringLiteral("For_Memo"));

    DBGrid1 = Look::placed<DBGrid>(area, "DBGrid1", QRect(12, 310, 505, 130));
    DBGrid1->setDataSource(dm->dsfornecedores, {{QStringLiteral("For_Razao"), QStringLiteral("Vendor Name")}}, true);
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setFocusPolicy(Qt::StrongFocus); // the list follows the Notes box in tab order

    DBNavigator1 = Look::placed<DBNavigator>(area, "DBNavigator1", QRect(530, 310, 120, 25));
    DBNavigator1->setDataSource(dm->dsfornecedores);

    // the list-entry rule: reaching an empty list of a new vendor picks Florida, or the USA; a
    // vendor already stored keeps its state and country, or their absence
    const auto preset = [](DBComboBox *list, Field *field, int item) {
        if (field->DataSet().state() == Dataset::dsInsert && field->AsString().trimmed().isEmpty())
            list->chooseItem(item);
    };
    connect(DBComboBox1, &DBComboBox::entered, this,
            [this, preset] { preset(DBComboBox1, dm->tbFornecedoresFor_Estado, Places::kFlorida); });
    connect(DBComboBox2, &DBComboBox::entered, this,
            [this, preset] { preset(DBComboBox2, dm->tbFornecedoresFor_Country, Places::kUsa); });

    // tab order is the order in which the controls were made above
    setEditing(false);
}

DBEdit *VendorsWindow::addEdit(const char *name, const QString &caption, const char *field, const QRect &place)
{
    auto *box = Look::placed<DBEdit>(body(), name, place, caption);
    box->setDataField(dm->dsfornecedores, QString::fromLatin1(field));
    m_edits << box;
    return box;
}

void VendorsWindow::For_HabEdits()
{
    for (DBEdit *e : m_edits)
        e->setReadOnly(false);
    DBMemo1->setReadOnly(false);
    DBComboBox1->setEnabled(true);
    DBComboBox2->setEnabled(true);
    DBNavigator1->setEnabled(false);
}

void VendorsWindow::For_DesabEdits()
{
    for (DBEdit *e : m_edits)
        e->setReadOnly(true);
    DBMemo1->setReadOnly(true);
    DBComboBox1->setEnabled(false);
    DBComboBox2->setEnabled(false);
    DBNavigator1->setEnabled(true);
}

void VendorsWindow::setControlsEditing(bool editing)
{
    // the boxes of a vendor being added show its empty row: the bound controls empty themselves
    editing ? For_HabEdits() : For_DesabEdits();
}

void VendorsWindow::focusForAdd()
{
    m_edits.first()->setFocus();
}

void VendorsWindow::focusForEdit()
{
    m_edits[1]->setFocus(); // the EIN box
}

void VendorsWindow::search()
{
    std::unique_ptr<VendorSearch> dialog(new VendorSearch(this));
    dialog->exec();
}

void VendorsWindow::help()
{
    showHelp<VendorsHelp>(this);
}

void VendorsWindow::beforePost()
{
    table().UpdateRecord();
    dm->carryNameToLedger(table());
}
