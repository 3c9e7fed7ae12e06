/*
 * Builds a fixed-size dialog whose text label is moved by a timer inside a smaller child widget.
 * Qt clips a child to its parent, so only the lines within that widget are visible. The dialog
 * owns the timer and the widgets, so they go with it.
 */
#include "ui/windows/AboutWindow.h"

#include "core/Version.h"

#include <QLabel>
#include <QTimer>

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setFixedSize(517, 248);
    setAccessibleName(QStringLiteral("About Tillbook"));
    auto *area = new GradientArea(this, palette().color(QPalette::Button));
    area->setGeometry(rect());

    // the lines scroll up through a window of 313 by 97, from the start, while it is shown
    auto *window = new QWidget(area);
    window->setObjectName(QStringLiteral("JvScrollText1"));
    window->setGeometry(88, 64, 313, 97);
    window->setAutoFillBackground(true);
    const QString web = QStringLiteral(TILLBOOK_WEBSITE_URL);
    const QString contact = QStringLiteral(TILLBOOK_CONTACT_EMAIL);
    const QStringList text{
        QStringLiteral("Tillbook "),  QStringLiteral("by the Tillbook developers"), QString(), QString(), web, QString(), contact,
        QString(82, QLatin1Char('-'))};
    m_lines = new QLabel(text.join(QLatin1Char('\n')), window);
    m_lines->setObjectName(QStringLiteral("scrollingLines"));
    m_lines->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    m_lines->setFont(font);
    // Starts just below the visible part, with the full height of the text, so that no line is cut
    // off.
    m_lines->setGeometry(0, window->height(), window->width(), m_lines->sizeHint().height());
    m_scroll = new QTimer(this);
    connect(m_scroll, &QTimer::timeout, this, [this, window] {
        int y = m_lines->y() - 1;
        // Once the last line has left at the top, the text starts again from below.
        if (y + m_lines->height() < 0)
            y = window->height();
        m_lines->move(0, y);
    });
    // One pixel every 40 ms is 25 pixels a second, so the first line needs about four seconds to
    // reach the top.
    m_scroll->start(40);

    auto *version = new QLabel(QStringLiteral("Version ") + Version::text(), area);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->move(8, 216);
    // No layout manages this label, so it must be sized to its text here.
    version->adjustSize();
}

QStringList AboutWindow::lines() const
{
    return m_lines->text().split(QLatin1Char('\n'));
}
