#pragma once
#include <QList>
#include <QObject>

class QWidget;

// The Enter rule of every window: a typed Enter is swallowed and moves the focus to the next
// control in tab order, as Tab would, so Enter never presses a button or starts a new line.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    static void install(QWidget *window);
    // Only in these controls of the window; elsewhere Enter does what the control does with it
    // (on a button, it presses it).
    static void limitTo(QWidget *window, const QList<QWidget *> &controls);
    // This control acts on Enter itself (a list whose Enter opens its line).
    static void exempt(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterAsTab(QWidget *window);
    QWidget *m_window;
    QList<QWidget *> m_only;
};
