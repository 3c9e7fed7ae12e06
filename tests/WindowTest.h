// What the tests of a window share: a real book opened as at start-up, messages answered by the
// test's script, and the window under test, shown, with its controls found by name and its
// command buttons pressed by role.
#pragma once
#include "TestBook.h"
#include "core/Clock.h"
#include "ui/controls/Messages.h"
#include "ui/windows/MasterForm.h"

#include <QPushButton>
#include <QTest>

template <typename Window>
class WindowTest {
protected:
    using Role = MasterForm::Role;

    std::unique_ptr<TestBook> book;
    Window *window = nullptr;

    // A fresh book, the statements run on its file first.
    void openBook(const QStringList &statements = {})
    {
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        if (!statements.isEmpty())
            book->sql(statements);
        book->open();
    }
    // The window made anew and shown; false when it never became the active window.
    [[nodiscard]] bool showWindow()
    {
        closeWindow();
        window = new Window;
        window->show();
        return QTest::qWaitForWindowActive(window);
    }
    void closeWindow()
    {
        delete window;
        window = nullptr;
    }
    // For cleanup(): the window, the book and a clock the test set.
    void closeAll()
    {
        closeWindow();
        book.reset();
        Clock::reset();
    }

    template <typename T = QWidget>
    T *control(const char *name) const
    {
        return window->template findChild<T *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void press(Role role) const { QTest::mouseClick(window->button(role), Qt::LeftButton); }
};
