/*
 * Shows the guide's HTML in a text browser and turns the same HTML into a printed report. Window
 * and printout both take it from helpPage("guide"), so a changed guide page reaches both. print()
 * gets its pages from printedGuide(), which is static and builds them without a window, then hands
 * them to the default printer.
 */
#include "ui/windows/QuickGuideWindow.h"

#include "ui/windows/HelpWindows.h"
#include "core/Clock.h"
#include "core/Query.h"
#include "core/Connection.h"
#include "ui/windows/ReportPreview.h"
#include "print/QuickGuideReport.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>

QuickGuideWindow::QuickGuideWindow(QWidget *parent)
    : FormWindow(QStringLiteral("Quick Guide to Start Using Tillbook"), Pictures::picture(Pictures::Logo), QSize(759, 729),
                 parent, FrameStyle{.titlePixels = 24, .bandColour = Look::kColour})
{
    setObjectName(QStringLiteral("quickGuideWindow"));
    guideText = new QTextBrowser(body());
    guideText->setObjectName(QStringLiteral("guideText"));
    guideText->setFrameShape(QFrame::NoFrame);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    guideText->setFont(font);
    guideText->setHtml(helpPage("guide"));
    guideText->setAccessibleName(QStringLiteral("Quick Guide"));
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(40, 8, 12, 8);
    column->addWidget(guideText);
    QPushButton *printButton = buttons()->addButton(QStringLiteral("printButton"), QStringLiteral("Print"), QSize(91, 30));
    QPushButton *go = buttons()->addButton(QStringLiteral("goButton"), QStringLiteral("Go To Tillbook"), QSize(176, 30));
    buttons()->addStretch();
    connect(printButton, &QPushButton::clicked, this, &QuickGuideWindow::print);
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    go->setFocus();
}

QList<Report::Page> QuickGuideWindow::printedGuide()
{
    // the guide's text, its steps numbered as the window shows them
    QTextDocument guide;
    guide.setHtml(helpPage("guide"));
    QStringList paragraphs;
    // A block's text leaves out its list marker, so itemText() supplies it: the first item of a
    // numbered list comes out as "1. " and its text. Blocks outside a list get no prefix.
    for (QTextBlock block = guide.begin(); block.isValid(); block = block.next())
        paragraphs << (block.textList() ? block.textList()->itemText(block) + QLatin1Char(' ') : QString()) + block.text();
    // Declared before the query, so that it is destroyed after it.
    Connection none;
    Query nothing(none, QStringLiteral("qrfirststeps")); // the guide prints its bands once, with no data
    return QuickGuideReport::layout(paragraphs.join(QLatin1Char('\n')), Pictures::reportLogo()).run(nothing, Clock::now());
}

// A false result covers both a missing default printer and a failed print, hence one message for
// the two.
void QuickGuideWindow::print()
{
    // straight to the default printer, no preview
    if (!Report::printToDefault(printedGuide()))
        Messages::inform(QStringLiteral("No printer is set up, or the printer could not print the guide."), this);
}
