#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>

// The program's own pictures, drawn in code so they stay sharp at any size.
namespace Pictures {
inline const QColor kColour(204, 212, 117); // the program's colour
enum Kind { Login, Vendors, CashFlow, Reports, Graph, Exit, Accounts, Logo, Donate };
QPixmap picture(Kind kind, int size = 50);
// The logo at the head of every report.
QImage reportLogo();
}
