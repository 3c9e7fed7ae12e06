#pragma once
#include <QString>
#include <stdexcept>

// A failed operation of the data layer. It ends the running handler; the window shows its text.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString &message, bool alreadyShown = false)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_alreadyShown(alreadyShown)
    {
    }
    const QString &message() const { return m_message; }
    // The user was told a moment ago, in the same action (the box the click left said so):
    // ending the handler is enough.
    bool alreadyShown() const { return m_alreadyShown; }

private:
    QString m_message;
    bool m_alreadyShown;
};
