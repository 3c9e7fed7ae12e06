/*
 * Wraps work in a cursor's lifetime or a try block, and holds back repeated read errors until
 * recovered() is called.
 */
#include "ui/controls/Guard.h"

#include "core/DataError.h"
#include "ui/controls/Messages.h"

#include <QApplication>
#include <QTimer>

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void guarded(QWidget *parent, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const DataError &e) {
        // Some errors were already shown to the user, and a second box would only repeat them.
        if (!e.alreadyShown())
            Messages::error(e.message(), parent);
    } catch (const std::exception &e) {
        Messages::error(QString::fromUtf8(e.what()), parent);
    }
}

namespace {
// Set by the first report(), cleared by recovered(); while set, further reports are dropped.
bool failureShown = false;
}

void ReadFailure::report(const QString &message)
{
    if (failureShown)
        return;
    failureShown = true;
    // a message box inside a paint event would paint again and again
    QTimer::singleShot(0, qApp, [message] { Messages::error(message); });
}

void ReadFailure::recovered()
{
    failureShown = false;
}
