/*
 * Corrects the text in place and accepts it, so unsuitable input is changed instead of refused.
 */
#include "widgets/TextValidator.h"

#include "data/Format.h"

QValidator::State TextValidator::validate(QString &input, int &position) const
{
    QString text = Format::oneLine(input);
    if (m_case == Upper)
        text = text.toUpper();
    else if (m_case == Lower)
        text = text.toLower();
    text = Format::clipText(text, m_maxChars); // after the case: a letter may become two
    // The text may have become shorter than the cursor position.
    position = std::min(position, int(text.size()));
    input = text;
    return Acceptable;
}
