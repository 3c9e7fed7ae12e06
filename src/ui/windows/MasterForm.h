#pragma once
#include "ui/controls/Look.h"

#include <QMap>
#include <QVariant>
#include <QVector>

class DataSource;
class DBEdit;
class Table;
class Field;
class QPushButton;

// The browse-and-edit pattern of the windows that keep master data. Browsing, the entry controls
// are locked and Add, Edit and Delete are offered; Add and Edit lead to editing, with Save and
// Cancel offered and Close not. Every editing state is one transaction: Add and Edit start it,
// Save posts and commits, Cancel cancels and rolls back. Add draws the new row's code from a
// counter of Informativo. Delete asks first. Esc while editing acts as Cancel, after asking when
// the record has changes, and the window stays, browsing; the close box while editing cancels in
// the same way and then closes; Esc while browsing closes. A window states only its differences.
class MasterForm : public FormWindow {
    Q_OBJECT
public:
    enum class Role { Add, Edit, Delete, Copy, Transfer, Print, Search, Save, Cancel, Help, Close };
    // A command button's object name: addButton, saveButton, ...
    static QString objectNameOf(Role role);
    // Where Add raises the code counter: posted before the transaction begins (a cancelled Add
    // still uses up its code), or inside it (Cancel gives the code back).
    enum class CounterPosting { BeforeTransaction, InsideTransaction };
    struct Codes {
        Field *counter;
        Field *code;
        CounterPosting posting;
    };

    bool isEditing() const { return m_editing; }
    QPushButton *button(Role role) const { return m_buttons.value(role); }

protected:
    MasterForm(const QString &title, const QPixmap &picture, const QSize &clientSize, QWidget *parent, Table &table,
               const Codes &codes, const QString &deleteQuestion, const QList<Role> &commands);

    // What the edit state unlocks: boxes become writable (read-only while browsing, where their
    // text can still be selected) and other controls enabled. Controls disabled while browsing,
    // boxes among them, and those that only browsing uses (the navigator) are named apart.
    void unlockWhileEditing(std::initializer_list<QWidget *> controls) { m_unlocked.append(controls); }
    void disableWhileBrowsing(std::initializer_list<QWidget *> controls) { m_browseDisabled.append(controls); }
    void enableOnlyWhileBrowsing(QWidget *control) { m_browseOnly.append(control); }
    // A box bound to a field, placed in the working area under its caption, unlocked while editing.
    DBEdit *addBoundEdit(DataSource &source, const char *name, const QString &caption, QLatin1String field, const QRect &place);
    // A window's further work when the state changes, after its controls are switched.
    virtual void setControlsEditing(bool /*editing*/) {}
    // Between appending the new row (its code set) and showing it.
    virtual void afterAppend() {}
    virtual void focusForAdd() = 0;
    virtual void focusForEdit() = 0;
    // False keeps the window editing and stores nothing.
    virtual bool readyToSave() { return true; }
    virtual void beforePost() {}
    // Further writes of the same Save, in its transaction after the post: when one fails, nothing
    // of the Save is kept and the window leaves the edit state.
    virtual void beforeCommit() {}
    virtual void afterSave() {}
    virtual void afterCancel() {}
    virtual bool mayEdit() { return true; }       // false: the edit state does not begin
    virtual bool mayDelete() { return true; }     // false: nothing is asked or deleted
    virtual void afterDelete(bool /*deleted*/) {} // whatever the answer to the question
    virtual void beforeCommand(Role) {}           // any button, before its own work
    virtual void search() {}
    virtual void help() {}
    virtual void copy() {}
    virtual void transfer() {}
    virtual void print() {}
    // Deletes the current row, in Delete's transaction; the row after it becomes current.
    virtual void removeCurrent();
    virtual void afterDeleteKept() {} // once Delete's transaction is kept

    Table &table() const { return m_table; }
    void setDeleteCaption(const QString &caption) { m_deleteCaption = caption; }
    // What Delete asks; a window whose rows differ sets it in mayDelete().
    void setDeleteQuestion(const QString &question) { m_deleteQuestion = question; }
    // The record as it stood when the edit state began.
    const QVector<QVariant> &unchangedValues() const { return m_unchanged; }
    // Buttons and controls of the browse or the edit state; a window starts browsing.
    void setEditing(bool editing);

    // Whether the record being edited differs from how it stood when the edit state began.
    virtual bool recordChanged();

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void run(Role role);
    void focusFirstCommand(); // back in the browse state: Add, or Edit where there is no Add
    void add();
    void edit();
    void save();
    void abandonSave(); // undoes what a failed Save wrote; its edit state ends
    void cancel();
    void remove();
    // Ends the edit state as Cancel does, after asking when the record has changes; false when
    // the user keeps editing.
    bool leaveEditing();

    Table &m_table;
    Codes m_codes;
    QString m_deleteQuestion;
    QString m_deleteCaption = QStringLiteral("Delete");
    QMap<Role, QPushButton *> m_buttons;
    QList<QWidget *> m_unlocked, m_browseDisabled, m_browseOnly;
    bool m_editing = false;
    QVector<QVariant> m_unchanged; // the record as the edit state began
};
