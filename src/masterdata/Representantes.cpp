/*
 * Maintains the users: name, level and password, over the same table the login list shows. Name
 * and level are bound to the table, but the password box is a plain line edit, because the table
 * holds only a hash; beforePost carries the hash across. An empty password box therefore has two
 * meanings: refused for a new user, "unchanged" for an existing one. addingWithoutPassword decides
 * between them for both the focus check in eventFilter and the final check in readyToSave.
 */
#include "masterdata/Representantes.h"

#include "data/Base.h"
#include "data/Password.h"
#include "widgets/DBChoice.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/Guard.h"
#include "widgets/Messages.h"
#include "widgets/Pictures.h"
#include "widgets/TextValidator.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TfmRepresentantes *fmRepresentantes = nullptr;

namespace {
const QString kNeedPassword = QStringLiteral("Please create a password!");
}

TfmRepresentantes::TfmRepresentantes(QWidget *parent)
    : MasterForm(QStringLiteral("Users"), Pictures::picture(Pictures::Login), QSize(587, 481), parent,
                 dm->tbRepresentantes,
                 {dm->tbInformativoInf_Representantes, dm->tbRepresentantesRepr_Code, CounterPosting::BeforeTransaction},
                 QStringLiteral("Would you like to delete this User?"),
                 {{"BitBtn1", "Add", Role::Add},
                  {"BitBtn2", "Edit", Role::Edit},
                  {"BitBtn3", "Delete", Role::Delete},
                  {"BitBtn6", "Save", Role::Save},
                  {"BitBtn7", "Cancel", Role::Cancel},
                  {"BitBtn4", "Help", Role::Help},
                  {"BitBtn8", "Close", Role::Close}})
{
    setObjectName(QStringLiteral("fmRepresentantes"));
    fmRepresentantes = this;
    setDeleteCaption(QStringLiteral("Delete User"));
    QWidget *area = body();

    // tab order is the order in which the controls are made
    DBEdit2 = Look::placed<DBEdit>(area, "DBEdit2", QRect(24, 34, 185, 24), QStringLiteral("Username"));
    DBEdit2->setDataField(dm->dsRepresentantes, QStringLiteral("Repr_Name"));
    DBComboBox1 = Look::placed<DBComboBox>(area, "DBComboBox1", QRect(224, 34, 60, 24), QStringLiteral("Level"));
    DBComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2")});
    DBComboBox1->setOwnItemsOnly(false);
    DBComboBox1->setDataField(dm->dsRepresentantes, QStringLiteral("Repr_nivel"));
    DBEdit3 = Look::placed<QLineEdit>(area, "DBEdit3", QRect(300, 34, 120, 24), QStringLiteral("Password"));
    DBEdit3->setEchoMode(QLineEdit::Password);
    // The validator limits the typed text to lower case and to the size of the password field.
    auto *lowerCase = new TextValidator(DBEdit3);
    lowerCase->setLetterCase(TextValidator::Lower);
    lowerCase->setMaxChars(dm->tbRepresentantesRepr_Password->Size());
    DBEdit3->setValidator(lowerCase);
    // The window watches the box's events so that eventFilter can see the focus leave it.
    DBEdit3->installEventFilter(this);

    DBGrid1 = Look::placed<DBGrid>(area, "DBGrid1", QRect(24, 90, 480, 137));
    DBGrid1->setDataSource(dm->dsRepresentantes, {{QStringLiteral("Repr_Name"), QStringLiteral("username")},
                                                  {QStringLiteral("Repr_nivel"), QStringLiteral("Level")}});
    DBGrid1->setColumnWidth(0, 300);
    QPalette grey = DBGrid1->palette();
    grey.setColor(QPalette::Base, QColor(0xe4, 0xe4, 0xe4));
    DBGrid1->setPalette(grey);
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    DBGrid1->horizontalHeader()->setFont(bold);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    // a click on a title orders the users by that column for the rest of the run; the login
    // list shows the same table, in the same order
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        guarded(this, [&] {
            // The clicked column is a position in the grid, not in the table: fieldOf translates
            // it to the table's field index, and that field's name becomes the sort order.
            const Field &field = *dm->tbRepresentantes.Fields()[size_t(DBGrid1->datasetModel()->fieldOf(column))];
            dm->tbRepresentantes.setIndexFieldNames(field.FieldName());
        });
    });

    DBNavigator1 = Look::placed<DBNavigator>(area, "DBNavigator1", QRect(24, 240, 120, 25));
    DBNavigator1->setDataSource(dm->dsRepresentantes);

    setEditing(false);
    button(Role::Add)->setFocus();
}

TfmRepresentantes::~TfmRepresentantes()
{
    fmRepresentantes = nullptr;
}

// The password box starts each edit empty, so any text in it at saving was typed during this edit.
void TfmRepresentantes::Hab_Edits()
{
    DBEdit2->setReadOnly(false);
    DBComboBox1->setEnabled(true);
    DBEdit3->setReadOnly(false);
    DBEdit3->clear();
    DBNavigator1->setEnabled(false);
}

// The name box is enabled again here because focusForEdit disables it, and the "unchanged" hint
// set there is removed.
void TfmRepresentantes::Desab_Edits()
{
    DBEdit2->setReadOnly(true);
    DBEdit2->setEnabled(true);
    DBComboBox1->setEnabled(false);
    DBEdit3->setReadOnly(true);
    DBEdit3->clear(); // the password is kept nowhere but as its hash
    DBEdit3->setPlaceholderText(QString());
    DBNavigator1->setEnabled(true);
}

void TfmRepresentantes::focusForAdd()
{
    DBEdit2->setEnabled(true);
    DBEdit2->setFocus();
    DBEdit3->setPlaceholderText(QString());
}

// The focus goes to the level, since the name box is disabled and cannot take it.
void TfmRepresentantes::focusForEdit()
{
    DBEdit2->setEnabled(false); // an existing user keeps its name
    DBComboBox1->setFocus();
    DBEdit3->setPlaceholderText(QStringLiteral("unchanged"));
}

// All three conditions are needed: the window is in editing, the row is a new one and the box is
// empty. Editing an existing user with an empty box gives false, so the save goes ahead.
bool TfmRepresentantes::addingWithoutPassword() const
{
    return isEditing() && table().state() == Dataset::dsInsert && DBEdit3->text().isEmpty();
}

// The event is passed on to MasterForm in every case: the filter only reacts to the loss of focus
// and does not block it.
bool TfmRepresentantes::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the password box empty while adding a user: a new user needs a password. The focus
    // going to Cancel, or away with the window, is no leaving.
    if (watched == DBEdit3 && event->type() == QEvent::FocusOut && addingWithoutPassword()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // When the focus-out event arrives, Qt already reports the widget that is receiving the
        // focus, so the Cancel button can be recognised here.
        const bool toCancel = QApplication::focusWidget() == button(Role::Cancel);
        // Switching to another window or opening a popup, such as the box's context menu, also
        // takes the focus; without these two tests either would bring up the message.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !toCancel) {
            Messages::inform(kNeedPassword, this);
            // The focus change is still under way here, so taking the focus back waits until the
            // event loop runs again. With the box as the timer's context, the call is dropped if
            // the box is destroyed first.
            QTimer::singleShot(0, DBEdit3, [box = DBEdit3] { box->setFocus(); });
        }
    }
    return MasterForm::eventFilter(watched, event);
}

// This check is needed besides the one in eventFilter, which sees nothing if the password box
// never had the focus.
bool TfmRepresentantes::readyToSave()
{
    if (!addingWithoutPassword())
        return true;
    Messages::inform(kNeedPassword, this);
    DBEdit3->setFocus();
    return false;
}

// The text must be hashed before the box is cleared. Saving also sets Repr_Locked to 1, the
// nonzero value mayDelete asks for.
void TfmRepresentantes::beforePost()
{
    // an empty box while editing keeps the password the user has
    if (!DBEdit3->text().isEmpty())
        dm->tbRepresentantesRepr_Password->SetAsString(Password::hash(DBEdit3->text()));
    DBEdit3->clear();
    dm->tbRepresentantesRepr_Locked->SetAsInteger(1);
}

// Both conditions must hold. With two users whose Repr_Locked is 1, either may be deleted, but
// then the one left may not; a user with 0 is refused however many there are.
bool TfmRepresentantes::mayDelete()
{
    // the last user is kept too: without one nobody could ever log in again
    if (dm->tbRepresentantesRepr_Locked->AsInteger() != 0 && table().RecordCount() > 1)
        return true;
    Messages::inform(QStringLiteral("This user cannot be deleted"), this);
    return false;
}

// The table is read again only when a row really went; a deletion that did not happen leaves it as
// it is.
void TfmRepresentantes::afterDelete(bool deleted)
{
    if (deleted)
        dm->tbRepresentantes.Refresh();
}
