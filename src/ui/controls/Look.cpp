/*
 * Builds the common look of windows from plain Qt widgets: a painted gradient, a header whose
 * title shrinks to fit, and a button row that picks its own Alt letters. FormWindow stacks these
 * parts in a column in its constructor, then installs the Enter rule and centres itself. Some work
 * waits for Qt events: the heading is fitted on resize, and the letters are chosen on first show,
 * when the window's other captions can be taken into account.
 */
#include "ui/controls/Look.h"

#include "ui/controls/EnterAsTab.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

void Look::centre(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Only the position changes: the frame keeps its size, so the window must have its final size
    // before this is called.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QFont Look::labelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

QLabel *Look::label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(labelFont());
    return label;
}

void Look::labelAbove(const QString &caption, QWidget *control)
{
    QLabel *l = label(caption, control->parentWidget());
    // The control must already have its place, since the label is set from it. A control at y 100
    // gets a label at y 82, 17 high, which leaves one pixel between them. A long caption may reach
    // past the control's right edge.
    l->setGeometry(control->x(), control->y() - 18, std::max(control->width(), l->sizeHint().width()), 17);
    l->setBuddy(control);
}

void Look::readableWhenDisabled(QWidget *control)
{
    // Works on a copy of the palette and gives the disabled text roles the active colours;
    // backgrounds keep their disabled look.
    QPalette p = control->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    control->setPalette(p);
}

GradientArea::GradientArea(QWidget *parent, const QColor &top)
    : QWidget(parent)
    , m_top(top)
{
}

void GradientArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, Look::kColour);
    painter.fillRect(rect(), gradient);
}

HeaderBand::HeaderBand(const QString &title, const QPixmap &picture, int titlePixels, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("headerBand"));
    setFixedHeight(65);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 7, 8, 7);
    auto *image = new QLabel(this);
    // Without a picture the label stays empty. The proportions are kept, so a 100 by 50 picture
    // becomes 50 by 25.
    if (!picture.isNull())
        image->setPixmap(picture.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("headerTitle"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(titlePixels);
    font.setBold(true);
    heading->setFont(font);
    m_heading = heading;
    m_titlePixels = titlePixels;
    row->addWidget(image);
    row->addSpacing(10);
    row->addWidget(heading);
    row->addStretch();
}

void HeaderBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // the heading keeps its size unless the band is too narrow for it: then it shrinks to fit
    const int room = width() - 8 - 50 - 10 - 8 - 4;
    QFont font = m_heading->font();
    // Each resize starts again from the full title size, not from the current font, so a heading
    // that shrank grows back when the band widens.
    int pixels = m_titlePixels;
    font.setPixelSize(pixels);
    // A title may have several lines, and the widest one decides.
    auto widest = [this](const QFont &f) {
        int most = 0;
        for (const QString &line : m_heading->text().split(QLatin1Char('\n')))
            most = std::max(most, QFontMetrics(f).horizontalAdvance(line));
        return most;
    };
    // Goes down one pixel at a time and stops at 10, even if the text is still too wide. A band
    // 400 wide leaves 320 for the heading, after the margins, the picture, the gap and 4 spare
    // pixels.
    while (pixels > 10 && widest(font) > room)
        font.setPixelSize(--pixels);
    m_heading->setFont(font);
}

ButtonBand::ButtonBand(const QColor &colour, QWidget *parent)
    : QWidget(parent)
{
    // 41 is the default button height of 25 plus the margins of 8 above and below.
    setFixedHeight(41);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 8, 8, 8);
    m_row->setSpacing(6);
}

QPushButton *ButtonBand::addButton(const QString &objectName, const QString &caption, const QSize &size)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setMinimumSize(size);
    // In a dialog, Qt makes push buttons auto-default, and Enter could then press one.
    button->setAutoDefault(false);
    m_row->addWidget(button);
    return button;
}

void ButtonBand::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows skip the marking, so the letters stay the same while the window lives.
    if (!m_lettersMarked)
        markLetters();
    m_lettersMarked = true;
}

namespace {
// The letter a caption underlines, lower case; none when it underlines none ("&&" is a plain "&").
QChar underlinedLetter(const QString &caption)
{
    // Stops one short of the end, so a trailing "&" underlines nothing. In "A && &B" the pair is
    // skipped as a whole and the result is "b".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        ++i;
    }
    return {};
}
}

void ButtonBand::markLetters()
{
    // Captions without an underlined letter add a null character here; it blocks nothing, because
    // only letters are ever tried.
    QSet<QChar> taken;
    for (const QWidget *w : window()->findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(w))
            taken << underlinedLetter(label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            taken << underlinedLetter(button->text());
    }
    // where the first letter would be another common command's
    static const QHash<QString, QChar> usual{{QStringLiteral("Copy"), QLatin1Char('o')},
                                             {QStringLiteral("Search"), QLatin1Char('r')},
                                             {QStringLiteral("Close"), QLatin1Char('l')}};
    // Takes the first free letter of choices and puts "&" before its first occurrence in the
    // caption: "Search" with "r" becomes "Sea&rch". Each letter passed in must occur in the
    // caption. False means that the button is still unmarked.
    auto mark = [&taken](QPushButton *button, const QString &choices) {
        for (const QChar letter : choices) {
            if (!letter.isLetter() || taken.contains(letter))
                continue;
            taken << letter;
            QString caption = button->text();
            button->setText(caption.insert(caption.indexOf(letter, 0, Qt::CaseInsensitive), QLatin1Char('&')));
            return true;
        }
        return false;
    };
    QList<QPushButton *> unmarked;
    for (QPushButton *button : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (underlinedLetter(button->text()).isNull())
            unmarked << button;
    // every button gets its first choice before any takes another letter of its caption: a
    // button whose first letter is a box's must not take the only letter left to a later one
    unmarked.removeIf([&](QPushButton *button) {
        // Buttons marked here leave the list; the others wait for the second pass. "Close" tries
        // only "l" here, and if that is taken it later tries c, l, o, s and e in turn. An empty
        // caption yields a null character and stays unmarked.
        const QString caption = button->text();
        return mark(button, usual.value(caption, caption.isEmpty() ? QChar() : caption[0].toLower()));
    });
    // A button whose letters are all taken simply gets no underline.
    for (QPushButton *button : unmarked)
        mark(button, button->text().toLower());
}

void ButtonBand::addStretch()
{
    m_row->addStretch();
}

FormWindow::FormWindow(const QString &title, const QPixmap &picture, const QSize &clientSize, QWidget *parent,
                       const FrameStyle &style)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | (style.closeBox ? Qt::WindowCloseButtonHint : Qt::WindowType(0)))
{
    setFixedSize(clientSize);
    // No caption text is set, so this is how assistive technology learns the window's title.
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new HeaderBand(title, picture, style.titlePixels, this));
    m_body = new GradientArea(this, style.gradientTop);
    column->addWidget(m_body, 1);
    // Without a band m_buttons stays null, so a window with that style must not use buttons().
    if (style.buttonBand) {
        m_buttons = new ButtonBand(style.bandColour, this);
        column->addWidget(m_buttons);
    }
    EnterAsTab::install(this);
    // Relies on the fixed size set at the top of the constructor.
    Look::centre(this);
}

// Cuts only the connections that this window receives; those between the controls themselves stay.
FormWindow::~FormWindow()
{
    // By now the window's own parts are gone, but its controls are not: one that loses the focus
    // as it goes would call a handler of a window that is no more.
    for (QObject *control : findChildren<QObject *>())
        QObject::disconnect(control, nullptr, this, nullptr);
}
