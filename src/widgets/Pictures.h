#pragma once
#include <QImage>
#include <QPixmap>

// The program's own pictures, drawn in code so they stay sharp at any size.
namespace Pictures {
enum Kind { Login, Vendors, CashFlow, Reports, Graph, Exit, Accounts, Logo, Donate };
QPixmap picture(Kind kind, int size = 50);
// The logo at the head of every report.
QImage reportLogo();
}
