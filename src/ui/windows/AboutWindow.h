#pragma once
#include "ui/controls/Look.h"

class QLabel;
class QTimer;

// The About window: the program's name, maker, web and contact addresses scrolling by, and its
// version.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);
    QStringList lines() const; // the scrolling lines

private:
    QLabel *m_lines;
    QTimer *m_scroll;
};
