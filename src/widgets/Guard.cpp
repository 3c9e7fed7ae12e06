/*
 * Ties the wait cursor to an object's lifetime and turns exceptions from handlers into error
 * boxes.
 */
#include "widgets/Guard.h"

#include "data/DataError.h"
#include "widgets/Messages.h"

#include <QApplication>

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
        // DataError carries its text in message(), so it has its own branch.
        Messages::error(e.message(), parent);
    } catch (const std::exception &e) {
        Messages::error(QString::fromUtf8(e.what()), parent);
    }
}
