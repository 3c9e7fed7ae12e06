#include "widgets/Guard.h"

#include "data/DataError.h"
#include "widgets/Messages.h"

#include <QApplication>

void guarded(QWidget *parent, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const DataError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), parent);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(QString::fromUtf8(e.what()), parent);
    }
}
