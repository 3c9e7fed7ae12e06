/*
 * Shows one HTML page of the program's resources in a window with a heading and a Close button.
 * The constructor loads the page through helpPage() and sets it once; text() reads it back from
 * the browser as plain text.
 */
#include "ui/windows/HelpWindows.h"

#include "print/Pictures.h"

#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// The page "copy" is read from ":/help/copy.html" as UTF-8. A page that cannot be opened gives an
// empty text, so the window still opens, only blank.
QString helpPage(const char *page)
{
    QFile file(QStringLiteral(":/help/%1.html").arg(QString::fromLatin1(page)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

HelpWindow::HelpWindow(const char *objectName, const QString &heading, const QSize &clientSize, const char *page, QWidget *parent)
    : FormWindow(heading, Pictures::picture(Pictures::Logo), clientSize, parent, FrameStyle{.bandColour = Look::kColour})
{
    setObjectName(QString::fromLatin1(objectName));
    m_text = new QTextBrowser(body());
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setFrameShape(QFrame::NoFrame);
    // A click on a link leaves the browser on this page.
    m_text->setOpenLinks(false);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    m_text->setFont(font);
    m_text->setHtml(helpPage(page));
    m_text->setAccessibleName(heading + QStringLiteral(" help"));
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(m_text);
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 30));
    buttons()->addStretch();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    close->setFocus();
}

QString HelpWindow::text() const
{
    return m_text->toPlainText();
}
