#pragma once
#include <QValidator>

// Turns letters into upper or lower case as they are typed or pasted.
class CaseValidator : public QValidator {
public:
    enum Case { Upper, Lower };
    explicit CaseValidator(Case letterCase, QObject *parent = nullptr) : QValidator(parent), m_case(letterCase) {}

    State validate(QString &input, int &) const override
    {
        input = m_case == Upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    Case m_case;
};
