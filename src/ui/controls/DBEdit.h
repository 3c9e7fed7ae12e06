#pragma once
#include "core/Dataset.h"
#include "ui/controls/TextValidator.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

class DataSource;
class FieldLink;

// What the edit box and the memo share: a change of the text, however it comes (typed, pasted,
// set by assistive technology), puts the row into editing; the text goes into the field when the
// box is left and when the row is posted; a value the field rejects is shown as an error and the
// box keeps the focus. A read-only box takes no change.
class TextBinding : public RecordUpdater {
public:
    TextBinding(QWidget *box, std::function<QString()> text, std::function<void(const QString &)> setText);
    ~TextBinding() override;

    void bind(DataSource &source, const QString &fieldName);
    FieldLink *link() const { return m_link; }
    void changed(); // the text has changed
    bool showing() const { return m_showing; }
    bool pending() const { return m_pending; } // typed text not yet in its field
    // A number shown as it is, not as an amount (a percentage: 7.125, not 7.13).
    void showPlainNumbers();
    bool left();      // the box lost the focus; false when the field refused the text
    void showField(); // the field's value, dropping what was typed
    void updateRecord() override;

private:
    QWidget *m_box;
    std::function<QString()> m_text;
    std::function<void(const QString &)> m_setText;
    FieldLink *m_link = nullptr;
    bool m_pending = false;
    bool m_entering = false;
    bool m_showing = false;
    QString m_refused;           // the text the field refused when the box was left
    bool m_saidThisTurn = false; // that refusal was said in the action still running
    bool m_plainNumbers = false;
};

// An edit box bound to a field. A text field's size is the most it accepts; Esc puts the
// field's value back. A value is shown from its start.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void setDataField(DataSource &source, const QString &fieldName);
    void setLetterCase(TextValidator::Case letterCase);
    void setMaxChars(int maxChars);
    // Only the characters of a number are taken as they are typed (a point too, with decimals).
    void setNumbersOnly(bool decimals);
    Field *field() const;

signals:
    void left(); // the box has lost the focus and its field has taken the text

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TextBinding m_binding;
    TextValidator *m_rules;
};

// A multi-line box bound to a text field; it keeps to the field's size, drops control characters
// other than line breaks and tabs, and shows a value from its first line.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataField(DataSource &source, const QString &fieldName);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void keepToField();

    TextBinding m_binding;
};
