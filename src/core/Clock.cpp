/*
 * Gives the fixed moment while it is valid, otherwise the system's time; today follows from now.
 */
#include "core/Clock.h"

namespace {
QDateTime fixedMoment;
}

QDateTime Clock::now()
{
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setNow(const QDateTime &moment)
{
    fixedMoment = moment;
}

void Clock::reset()
{
    fixedMoment = QDateTime();
}
