/*
 * Corrects input instead of refusing it: validate() rewrites the text and the caret in place and
 * returns Acceptable. It compares with the last accepted text to find what was inserted.
 */
#include "ui/controls/TextValidator.h"

#include "core/Format.h"

QString TextValidator::cleaned(const QString &text) const
{
    QString line = Format::oneLine(text);
    if (!m_allowed.isEmpty())
        line.removeIf([this](QChar c) { return !m_allowed.contains(c); });
    return m_case == Upper ? line.toUpper() : m_case == Lower ? line.toLower() : line;
}

QValidator::State TextValidator::validate(QString &input, int &position) const
{
    QString text = cleaned(input);
    // Cleaning the part before the caret by itself shows how far the caret moves when characters
    // are dropped.
    int at = int(cleaned(input.left(position)).size());
    if (m_maxChars > 0 && text.toUcs4().size() > m_maxChars) {
        // only what was just typed or pasted is cut, so that the text already there keeps its end
        qsizetype head = 0;
        while (head < m_previous.size() && head < text.size() && m_previous[head] == text[head])
            ++head;
        qsizetype tail = 0;
        // Stops where the common head ends, so that no character counts twice.
        while (tail < m_previous.size() - head && tail < text.size() - head
               && m_previous[m_previous.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        const QString before = text.left(head);
        const QString after = text.right(tail);
        // With a limit of 5, "abcd" turned into "abXYcd" has room for one character: the result is
        // "abXcd", caret at 3.
        const int room = m_maxChars - int(before.toUcs4().size()) - int(after.toUcs4().size());
        const QString inserted = room > 0 ? Format::clipText(text.mid(head, text.size() - head - tail), room) : QString();
        text = Format::clipText(before + inserted + after, m_maxChars);
        at = int(head + inserted.size());
    }
    position = std::min(at, int(text.size()));
    input = text;
    m_previous = text;
    return Acceptable;
}
