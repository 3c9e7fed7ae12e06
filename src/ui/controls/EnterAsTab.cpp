/*
 * Makes Enter move the focus to the next control that Tab would reach in one window. The filter
 * sees the whole application's key presses and picks out those for its window's focused control,
 * unless limitTo or exempt leaves that control out.
 */
#include "ui/controls/EnterAsTab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

EnterAsTab::EnterAsTab(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void EnterAsTab::install(QWidget *window)
{
    // on the application, so controls added later obey it too; it goes with the window
    qApp->installEventFilter(new EnterAsTab(window));
}

void EnterAsTab::limitTo(QWidget *window, const QList<QWidget *> &controls)
{
    // Call this after install, or there is no rule to find; an empty list means every control.
    if (auto *rule = window->findChild<EnterAsTab *>(QString(), Qt::FindDirectChildrenOnly))
        rule->m_only = controls;
}

void EnterAsTab::exempt(QWidget *control)
{
    control->setProperty("tillbookKeepsEnter", true);
}

namespace {
bool takesTab(const QWidget *w, const QWidget *window)
{
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)
           && !w->focusProxy();
}
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // A key that a control ignores is offered to its parents too; hasFocus keeps them from acting
    // on it.
    if (!w || w->window() != m_window || !w->hasFocus() || (!m_only.isEmpty() && !m_only.contains(w))
        || w->property("tillbookKeepsEnter").toBool())
        return false;
    for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (takesTab(next, m_window)) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // Enter is swallowed even when no other control can take the focus.
    return true;
}
