#pragma once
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
