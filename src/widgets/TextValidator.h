#pragma once
#include <QValidator>

// What a one-line box accepts, however the text arrives (typed, pasted, set by assistive
// technology): letters turned into upper or lower case, no line breaks or control characters,
// and at most a number of characters, never cutting one in two.
class TextValidator : public QValidator {
public:
    enum Case { AsTyped, Upper, Lower };
    explicit TextValidator(QObject *parent = nullptr) : QValidator(parent) {}

    void setLetterCase(Case letterCase) { m_case = letterCase; }
    void setMaxChars(int maxChars) { m_maxChars = maxChars; } // 0: no limit
    State validate(QString &input, int &position) const override;

private:
    Case m_case = AsTyped;
    int m_maxChars = 0;
};
