#pragma once
#include "print/Pictures.h"

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QWidget>

class QPushButton;
class QHBoxLayout;
class QLabel;

namespace Look {
using Pictures::kColour; // the program's colour
void centre(QWidget *window);
QFont labelFont(); // bold, 12 pixels: the labels of the entry controls
QLabel *label(const QString &text, QWidget *parent);
// The label just above a control, as wide as its text needs; it also names the control for
// screen readers.
void labelAbove(const QString &caption, QWidget *control);
// A locked control shows its value as readable as a read-only box does, not greyed out.
void readableWhenDisabled(QWidget *control);

// A control of a window's working area: its designer name, its place and, with a caption, its label.
template <typename Control>
Control *placed(QWidget *area, const char *name, const QRect &place, const QString &caption = {})
{
    auto *control = new Control(area);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    if (!caption.isEmpty())
        labelAbove(caption, control);
    return control;
}
}

// A working area filled with a vertical gradient from top (white, or the button-face colour) to
// the program's colour.
class GradientArea : public QWidget {
    Q_OBJECT
public:
    explicit GradientArea(QWidget *parent = nullptr, const QColor &top = Qt::white);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_top;
};

// The white band across the top of a window: a picture and the window's title in large bold type.
class HeaderBand : public QWidget {
    Q_OBJECT
public:
    HeaderBand(const QString &title, const QPixmap &picture, int titlePixels = 32, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_heading;
    int m_titlePixels;
};

// The band of buttons at the bottom of a window, left to right. When first shown, each button gets
// an underlined letter that Alt presses it with, one that nothing else in its window has.
class ButtonBand : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBand(const QColor &colour = Qt::white, QWidget *parent = nullptr);
    QPushButton *addButton(const QString &objectName, const QString &caption, const QSize &size = QSize(65, 25));
    void addStretch();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void markLetters();

    QHBoxLayout *m_row;
    bool m_lettersMarked = false;
};

// How a window's frame differs from the usual one.
struct FrameStyle {
    int titlePixels = 32;
    QColor gradientTop = Qt::white;
    bool buttonBand = true;
    QColor bandColour = Qt::white;
    bool closeBox = true;
};

// The frame every working window shares: fixed size, centred, no caption text, only the close
// box; the header band, the gradient working area where the window puts its controls, the bottom
// band of buttons, and the Enter rule.
class FormWindow : public QDialog {
    Q_OBJECT
public:
    FormWindow(const QString &title, const QPixmap &picture, const QSize &clientSize, QWidget *parent = nullptr,
               const FrameStyle &style = {});
    ~FormWindow() override;
    GradientArea *body() const { return m_body; }
    ButtonBand *buttons() const { return m_buttons; } // none when the style has no band

private:
    GradientArea *m_body;
    ButtonBand *m_buttons = nullptr;
};
