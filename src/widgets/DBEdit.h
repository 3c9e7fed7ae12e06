#pragma once
#include "data/Dataset.h"
#include "widgets/CaseValidator.h"

#include <QLineEdit>
#include <QPlainTextEdit>

class DataSource;
class FieldLink;

// An edit box bound to a field. It accepts at most the field's size; typing puts the row into
// editing; the text goes into the field when the box is left and when the row is posted; Esc
// puts the field's value back; a value the field rejects is shown as an error and keeps the focus.
class DBEdit : public QLineEdit, public RecordUpdater {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    void setDataField(DataSource &source, const QString &fieldName);
    void setLetterCase(CaseValidator::Case letterCase);
    Field *field() const;
    void updateRecord() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void typed();

    FieldLink *m_link = nullptr;
    bool m_pending = false;
};

// A multi-line box bound to a text field; it keeps to the field's size.
class DBMemo : public QPlainTextEdit, public RecordUpdater {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    ~DBMemo() override;

    void setDataField(DataSource &source, const QString &fieldName);
    void updateRecord() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void typed();

    FieldLink *m_link = nullptr;
    bool m_pending = false;
    bool m_showing = false;
};
