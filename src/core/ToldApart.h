#pragma once
#include <QStringList>
#include <functional>

// Lines of a list that share their text get beside it what tells them apart: first their
// difference (an account's kind, a vendor's city), then, where that is the same too, their code.
QStringList toldApart(QStringList names, const std::function<QString(int line)> &difference,
                      const std::function<QString(int line)> &code);

// An account's kind (Acc_DC) in words: "Payable" for "D", "Receivable" for "C".
QString accountKindName(const QString &dc);
