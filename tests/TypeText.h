#pragma once
#include <QTest>
#include <QWidget>

// Types text as keystrokes, letters outside ASCII included.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
