/*
 * Lays out the form that edits the vendors table. Its boxes, lists, grid and navigator are bound
 * to one data source, bookData->vendorsSource, so they all follow the table's current row. The
 * one-line boxes go through addEdit(), which also keeps them in m_edits, and the focus methods
 * pick from that list by position. bookData must be set before a window is made, because the base
 * class and the controls take their table and fields from it. The remaining overrides open the
 * search and help windows and finish a record before it is posted.
 */
#include "ui/windows/VendorsWindow.h"

#include "ui/windows/HelpWindows.h"
#include "core/BookData.h"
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
// Also the distance from one row's top to the next.
constexpr int kRow = 46; // a label and its box

// The place of a box in a given row, counted from 0. For example, at(12, 2, 70) has its top at 28
// + 2 * 46 = 120 and is 70 wide and 24 high.
QRect at(int x, int row, int width, int height = 24)
{
    return QRect(x, 28 + row * kRow, width, height);
}

}

// The order in which the controls are made matters twice: it is the tab order, and it fixes the
// positions in m_edits that the focus methods use.
VendorsWindow::VendorsWindow(QWidget *parent)
    : MasterForm(QStringLiteral("Vendors"), Pictures::picture(Pictures::Vendors), QSize(696, 554), parent, bookData->vendors,
                 {bookData->counters.vendors, bookData->vendors.code, CounterPosting::InsideTransaction},
                 QStringLiteral("Delete this register?"),
                 {Role::Add, Role::Edit, Role::Delete, Role::Search, Role::Save, Role::Cancel, Role::Help, Role::Close})
{
    setObjectName(QStringLiteral("vendorsWindow"));
    QWidget *area = body();

    addEdit("nameBox", QStringLiteral("Vendor Name"), VendorColumn::name, at(12, 0, 505));
    addEdit("einBox", QStringLiteral("EIN"), VendorColumn::ein, at(12, 1, 161))->setLetterCase(TextValidator::Upper);
    addEdit("addressBox", QStringLiteral("Address"), VendorColumn::street, at(185, 1, 278));
    addEdit("cityBox", QStringLiteral("City"), VendorColumn::city, at(475, 1, 160));

    stateChoice = Look::placed<DBComboBox>(area, "stateChoice", at(12, 2, 70), QStringLiteral("State"));
    stateChoice->addItems(Places::states());
    stateChoice->setUpperCase(true);
    stateChoice->setDataField(bookData->vendorsSource, VendorColumn::region);

    addEdit("zipBox", QStringLiteral("Zip Code"), VendorColumn::zipCode, at(94, 2, 80));

    countryChoice = Look::placed<DBComboBox>(area, "countryChoice", at(186, 2, 170), QStringLiteral("Country"));
    countryChoice->addItems(Places::countries());
    countryChoice->setDataField(bookData->vendorsSource, VendorColumn::country);

    addEdit("phone1Box", QStringLiteral("Phone 1"), VendorColumn::phone, at(368, 2, 100));
    addEdit("phone2Box", QStringLiteral("Phone 2"), VendorColumn::secondPhone, at(480, 2, 100));
    addEdit("faxBox", QStringLiteral("Fax"), VendorColumn::fax, at(592, 2, 92));
    addEdit("tollFreeBox", QStringLiteral("Toll Free"), VendorColumn::tollFree, at(12, 3, 110));
    addEdit("contactBox", QStringLiteral("Contact Name"), VendorColumn::contact, at(134, 3, 200));
    addEdit("cellPhoneBox", QStringLiteral("Cell Phone"), VendorColumn::cellPhone, at(346, 3, 110))->setMaxChars(13);
    addEdit("emailBox", QStringLiteral("Email address"), VendorColumn::email, at(12, 4, 327))
        ->setLetterCase(TextValidator::Lower);
    addEdit("websiteBox", QStringLiteral("Company's website"), VendorColumn::website, at(351, 4, 333))
        ->setLetterCase(TextValidator::Lower);

    // Row 5 starts at 28 + 5 * 46 = 258, so a height of 41 ends the box at 299, just above the
    // grid at 310.
    notesBox = Look::placed<DBMemo>(area, "notesBox", at(12, 5, 672, 41), QStringLiteral("Notes"));
    notesBox->setDataField(bookData->vendorsSource, VendorColumn::notes);

    vendorsGrid = Look::placed<DBGrid>(area, "vendorsGrid", QRect(12, 310, 505, 130));
    vendorsGrid->setDataSource(bookData->vendorsSource, {{VendorColumn::name, QStringLiteral("Vendor Name")}}, true);
    vendorsGrid->horizontalHeader()->hide();
    vendorsGrid->horizontalHeader()->setStretchLastSection(true);
    vendorsGrid->setFocusPolicy(Qt::StrongFocus); // the list follows the Notes box in tab order

    navigator = Look::placed<DBNavigator>(area, "navigator", QRect(530, 310, 120, 25));
    navigator->setDataSource(bookData->vendorsSource);

    // the list-entry rule: reaching an empty list of a new vendor picks Florida, or the USA; a
    // vendor already stored keeps its state and country, or their absence
    const auto preset = [](DBComboBox *list, Field *field, int item) {
        // Text of spaces alone counts as empty. A choice already made for the new vendor is kept
        // when the list is entered again.
        if (field->dataset().state() == Dataset::Inserting && field->asString().trimmed().isEmpty())
            list->chooseItem(item);
    };
    // The handler holds a copy of preset, since the constructor's local variable is gone by the
    // time a list is entered.
    connect(stateChoice, &DBComboBox::entered, this,
            [this, preset] { preset(stateChoice, bookData->vendors.region, Places::kFlorida); });
    connect(countryChoice, &DBComboBox::entered, this,
            [this, preset] { preset(countryChoice, bookData->vendors.country, Places::kUsa); });

    unlockWhileEditing({notesBox, stateChoice, countryChoice});
    enableOnlyWhileBrowsing(navigator);
    // tab order is the order in which the controls were made above
    setEditing(false);
}

// Returns the box so that the constructor can chain a letter case or a length limit to it. A new
// box made ahead of the EIN box would shift index 1, which focusForEdit() relies on.
DBEdit *VendorsWindow::addEdit(const char *name, const QString &caption, QLatin1String field, const QRect &place)
{
    DBEdit *box = addBoundEdit(bookData->vendorsSource, name, caption, field, place);
    m_edits << box;
    return box;
}

void VendorsWindow::focusForAdd()
{
    // The name box, as the constructor makes it first.
    m_edits.first()->setFocus();
}

void VendorsWindow::focusForEdit()
{
    m_edits[1]->setFocus(); // the EIN box
}

void VendorsWindow::search()
{
    // The pointer deletes the dialog when search() ends, so that repeated searches do not pile up
    // dialogs under this window.
    std::unique_ptr<VendorSearch> dialog(new VendorSearch(this));
    dialog->exec();
}

void VendorsWindow::help()
{
    showHelp<VendorsHelp>(this);
}

void VendorsWindow::beforePost()
{
    // This comes first so that text still waiting in a bound box reaches its field; otherwise the
    // ledger could be given the name as it was before the last typing.
    table().updateRecord();
    bookData->carryNameToLedger(table());
}
