#include "ui/windows/MasterForm.h"

#include "core/BookData.h"
#include "core/DataError.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {
// Each command: its caption and the object name of its button.
struct Command {
    MasterForm::Role role;
    const char *caption;
    const char *objectName;
};
constexpr Command kCommands[] = {
    {MasterForm::Role::Add, "Add", "addButton"},
    {MasterForm::Role::Edit, "Edit", "editButton"},
    {MasterForm::Role::Delete, "Delete", "deleteButton"},
    {MasterForm::Role::Copy, "Copy", "copyButton"},
    // Alt+T is the only letter of Delete left in the ledger
    {MasterForm::Role::Transfer, "Trans&fer", "transferButton"},
    {MasterForm::Role::Print, "Print", "printButton"},
    {MasterForm::Role::Search, "Search", "searchButton"},
    {MasterForm::Role::Save, "Save", "saveButton"},
    {MasterForm::Role::Cancel, "Cancel", "cancelButton"},
    {MasterForm::Role::Help, "Help", "helpButton"},
    {MasterForm::Role::Close, "Close", "closeButton"},
};

const Command &commandOf(MasterForm::Role role)
{
    return *std::find_if(std::begin(kCommands), std::end(kCommands), [role](const Command &c) { return c.role == role; });
}
}

MasterForm::MasterForm(const QString &title, const QPixmap &picture, const QSize &clientSize, QWidget *parent, Table &table,
                       const Codes &codes, const QString &deleteQuestion, const QList<Role> &commands)
    : FormWindow(title, picture, clientSize, parent)
    , m_table(table)
    , m_codes(codes)
    , m_deleteQuestion(deleteQuestion)
{
    for (const Role role : commands) {
        QPushButton *button = this->buttons()->addButton(objectNameOf(role), QString::fromLatin1(commandOf(role).caption));
        m_buttons.insert(role, button);
        connect(button, &QPushButton::clicked, this, [this, role] { run(role); });
    }
    this->buttons()->addStretch();
}

QString MasterForm::objectNameOf(Role role)
{
    return QString::fromLatin1(commandOf(role).objectName);
}

void MasterForm::run(Role role)
{
    if (role == Role::Close) {
        beforeCommand(role);
        close();
        return;
    }
    guarded(this, [this, role] {
        beforeCommand(role);
        switch (role) {
        case Role::Add:
            return add();
        case Role::Edit:
            return edit();
        case Role::Delete:
            return remove();
        case Role::Copy:
            return copy();
        case Role::Transfer:
            return transfer();
        case Role::Print:
            return print();
        case Role::Search:
            return search();
        case Role::Save:
            return save();
        case Role::Cancel:
            return cancel();
        case Role::Help:
            return help();
        case Role::Close:
            return;
        }
    });
}

void MasterForm::focusFirstCommand()
{
    (button(Role::Add) ? button(Role::Add) : button(Role::Edit))->setFocus();
}

DBEdit *MasterForm::addBoundEdit(DataSource &source, const char *name, const QString &caption, QLatin1String field,
                                 const QRect &place)
{
    auto *box = Look::placed<DBEdit>(body(), name, place, caption);
    box->setDataField(source, field);
    unlockWhileEditing({box});
    return box;
}

void MasterForm::setEditing(bool editing)
{
    m_editing = editing;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        switch (it.key()) {
        case Role::Save:
        case Role::Cancel:
            it.value()->setEnabled(editing);
            break;
        case Role::Help:
            break;
        default:
            it.value()->setEnabled(!editing);
        }
    }
    for (QWidget *control : std::as_const(m_browseDisabled))
        control->setEnabled(editing);
    for (QWidget *control : std::as_const(m_unlocked)) {
        if (auto *box = qobject_cast<QLineEdit *>(control))
            box->setReadOnly(!editing);
        else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
            text->setReadOnly(!editing);
        else
            control->setEnabled(editing);
    }
    for (QWidget *control : std::as_const(m_browseOnly))
        control->setEnabled(!editing);
    setControlsEditing(editing);
}

void MasterForm::add()
{
    Connection &db = bookData->connection;
    qint64 code = 0;
    if (m_codes.posting == CounterPosting::BeforeTransaction) {
        code = bookData->drawCode(*m_codes.counter);
        db.startTransaction();
    } else {
        db.startTransaction();
        try {
            code = bookData->drawCode(*m_codes.counter);
        } catch (...) {
            bookData->counters.cancel();
            db.rollback();
            throw;
        }
    }
    setEditing(true);
    m_table.append();
    m_codes.code->setAsLargeInt(code);
    afterAppend();
    focusForAdd();
    m_unchanged = m_table.currentValues();
}

void MasterForm::edit()
{
    if (m_table.isEmpty())
        return; // nothing to edit: no row without a code is begun
    if (!mayEdit())
        return;
    Connection &db = bookData->connection;
    db.startTransaction();
    setEditing(true);
    m_table.edit();
    focusForEdit();
    m_unchanged = m_table.currentValues();
}

void MasterForm::save()
{
    if (!readyToSave())
        return;
    // a record posted already in this transaction (by a Save whose commit the book refused while
    // another program held it) has only the rest of the Save left to do
    if (m_table.editing()) {
        beforePost();
        try {
            m_table.post();
        } catch (...) {
            // a record that has gone from the book leaves nothing to save: the edit state ends as
            // Cancel ends it, so that no other record is taken for it; so does a transaction
            // SQLite undid, whose next write would be committed on its own
            if (!m_table.editing() || bookData->connection.transactionUndone())
                cancel();
            throw;
        }
    }
    bool written = false;
    try {
        beforeCommit();
        written = true;
        bookData->connection.commit();
    } catch (...) {
        // a Save is kept whole or not at all: a message that says it was not saved must hold,
        // and no later Save may commit the part that was written. A commit refused while another
        // program holds the book stays to be done by the next Save.
        if (!written || !bookData->connection.inTransaction())
            abandonSave();
        throw;
    }
    setEditing(false);
    focusFirstCommand();
    afterSave();
}

void MasterForm::abandonSave()
{
    bookData->connection.rollbackAfterFailure();
    setEditing(false);
    focusFirstCommand();
}

void MasterForm::cancel()
{
    m_table.cancel();
    if (bookData->connection.inTransaction())
        bookData->connection.rollback();
    setEditing(false);
    focusFirstCommand();
    afterCancel();
}

void MasterForm::remove()
{
    if (m_table.isEmpty())
        return;
    bookData->connection.checkWritable(); // no question whose Yes would be refused
    if (!mayDelete())
        return;
    if (!Messages::ask(m_deleteCaption, m_deleteQuestion, this))
        return afterDelete(false);
    // the row and what the window works out from it (the ledger's balances) go together or not at
    // all, as a Save does: a failure leaves the row and every figure as they were
    try {
        bookData->connection.inOneTransaction([this] {
            removeCurrent();
            afterDelete(true);
        });
    } catch (...) {
        m_table.refresh(); // the row is back in the book: so it is in the window
        throw;
    }
    afterDeleteKept();
}

void MasterForm::removeCurrent()
{
    m_table.remove();
}

bool MasterForm::recordChanged()
{
    try {
        m_table.updateRecord(); // what is typed but not yet in its field counts too
    } catch (const DataError &) {
        return true; // typed text its field rejects is a change all the same
    }
    return m_table.currentValues() != m_unchanged;
}

void MasterForm::closeEvent(QCloseEvent *event)
{
    for (DBGrid *grid : findChildren<DBGrid *>())
        grid->commitEditor();
    if (m_editing) {
        if (!leaveEditing()) {
            event->ignore();
            return;
        }
    } else if (m_table.editing()) {
        // a name changed in the list is stored; one the book refuses is dropped, so the list
        // shows what the book holds
        guarded(this, [this] {
            try {
                m_table.post();
            } catch (...) {
                m_table.cancel();
                throw;
            }
        });
    }
    event->accept();
}

bool MasterForm::leaveEditing()
{
    // leaving the edit drops the pending row and its transaction, as Cancel does, once the user
    // agrees to lose what was changed
    if (recordChanged() && !Messages::ask(QStringLiteral("Cancel"), QStringLiteral("Discard the changes to this record?"), this))
        return false;
    guarded(this, [this] { cancel(); });
    return true;
}

void MasterForm::reject()
{
    // Esc while editing leaves that record only: the window stays for the next one
    if (m_editing)
        leaveEditing();
    else
        close(); // Esc while browsing leaves the way the close box does
}
