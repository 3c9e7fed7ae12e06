#pragma once
#include "core/Money.h"

#include <QString>
#include <QVariant>

// A report's number format: "#,##0.00" groups thousands with "," and shows two decimals with
// "."; a second section after ";" formats negative values, its own characters standing in for
// the sign ("#,##0.00;-#,##0.00" a leading minus, "#,##0.00;#,##0.00" none). A value is taken
// at its nearest cent, as the book keeps amounts; an empty value prints as 0, a stored value that
// is no amount as "unreadable" or "out of range" (it counts as none in every sum).
namespace Mask {
// Every amount with its sign.
inline const QString kSigned = QStringLiteral("#,##0.00;-#,##0.00");

QString format(const QString &mask, Money amount);
QString format(const QString &mask, const QVariant &stored);
}
