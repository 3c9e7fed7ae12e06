#pragma once
// How a test reaches a window that another window opened and waits on.
#include <QApplication>
#include <QWidget>

// The window of the type given that is open now (made and not yet gone), or none.
template <class Window>
Window *windowShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            return window;
    return nullptr;
}
