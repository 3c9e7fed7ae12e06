/*
 * Loads Qt's qtbase catalogue for a locale and installs it, which needs the application object to
 * exist already.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslations(const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // qtbase_pt_BR.qm, else qtbase_pt.qm, for a Brazilian user
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    // Its parent is the application, so an unused translator would otherwise stay until exit.
    delete translator;
    return false;
}
