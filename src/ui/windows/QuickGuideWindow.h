#pragma once
#include "print/Report.h"
#include "ui/controls/Look.h"

class QTextBrowser;

// The Quick Guide: the eight steps to start and a tip; Print sends the printed guide straight to
// the default printer; Go To Tillbook closes it.
class QuickGuideWindow : public FormWindow {
    Q_OBJECT
public:
    explicit QuickGuideWindow(QWidget *parent = nullptr);

    // The printed guide, laid out.
    static QList<Report::Page> printedGuide();

private:
    void print();

    QTextBrowser *guideText;
};
