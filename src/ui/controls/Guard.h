#pragma once
#include <QString>
#include <functional>

class QWidget;

// The busy cursor for a long database step; the normal cursor comes back in every case.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Runs an event handler. A failed data operation ends it: its text is shown in an error box and
// the window stays as it was. Qt's event loop must never see an exception.
void guarded(QWidget *parent, const std::function<void()> &handler);

// A read of the book that fails inside painting or another Qt event (the book locked by another
// program): the caller shows nothing for it, and the error box appears once, after the event,
// until reads work again.
namespace ReadFailure {
inline constexpr int kRetryMs = 2000; // how often a view tries the book again
void report(const QString &message);
void recovered();
}
