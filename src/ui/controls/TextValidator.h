#pragma once
#include <QValidator>

// What a one-line box accepts, however the text arrives (typed, pasted, set by assistive
// technology): letters turned into upper or lower case, no line breaks or control characters,
// and at most a number of characters, never cutting one in two. What goes past the limit is cut
// from what was just typed or pasted, never from the text already there.
class TextValidator : public QValidator {
public:
    enum Case { AsTyped, Upper, Lower };
    explicit TextValidator(QObject *parent = nullptr)
        : QValidator(parent)
    {
    }

    void setLetterCase(Case letterCase) { m_case = letterCase; }
    void setMaxChars(int maxChars) { m_maxChars = maxChars; }              // 0: no limit
    void setAllowed(const QString &characters) { m_allowed = characters; } // empty: any
    State validate(QString &input, int &position) const override;
    // The box shows a stored value as it is (a value from elsewhere may break the rules): typing
    // goes on from it.
    void shown(const QString &text) { m_previous = text; }

private:
    QString cleaned(const QString &text) const;

    Case m_case = AsTyped;
    int m_maxChars = 0;
    QString m_allowed;
    mutable QString m_previous; // the text last accepted
};
