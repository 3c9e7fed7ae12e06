#pragma once
#include <QString>
#include <QVariant>

// A report's number format: "#,##0.00" groups thousands with "," and shows two decimals with
// "."; a second section after ";" formats negative values, its own characters standing in for
// the sign ("#,##0.00;-#,##0.00" a leading minus, "#,##0.00;#,##0.00" none). An empty value
// prints as 0.
namespace Mask {
QString format(const QString &mask, const QVariant &value);
}
