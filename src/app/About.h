#pragma once
#include "widgets/Look.h"

class QLabel;
class QTimer;

// The About window: the program's name, maker, web and contact addresses scrolling by, and its
// version.
class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget *parent = nullptr);
    ~TfmAbout() override;
    QStringList lines() const; // the scrolling lines

private:
    QLabel *m_lines;
    QTimer *m_scroll;
};

extern TfmAbout *fmAbout;
