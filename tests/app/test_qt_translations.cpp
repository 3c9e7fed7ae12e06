// Qt's own buttons follow the user's language; the program's texts do not.
#include "app/QtTranslations.h"
#include "ui/windows/ReportPreview.h"
#include "print/Report.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

// Installs Qt's translations for a locale, then reads captions from real widgets built afterwards.
// The data slot supplies locales and expected texts to the test of the same name. Translators are
// shared through the application object, so cleanup, which Qt Test runs after every row, deletes
// them before the next language is tried.
class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // a translator leaves the application when it is deleted
        qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly));
    }

    void standardButtonsFollowTheLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << true << "Abbrechen";
        QTest::newRow("Brazilian Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil) << true << "Cancelar";
        QTest::newRow("French of Canada, from French") << QLocale(QLocale::French, QLocale::Canada) << true << "Annuler";
        QTest::newRow("a language Qt has no translation for") << QLocale(QLocale::Esperanto) << false << "Cancel";
    }
    void standardButtonsFollowTheLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, installed);
        QFETCH(QString, cancel);
        QCOMPARE(installQtTranslations(locale), installed);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        // The ampersand marking the keyboard shortcut is removed, so "&Cancel" compares equal to
        // "Cancel".
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
    }

    void theProgramsOwnCaptionsStayEnglish()
    {
        // German must really be installed first, or English captions would prove nothing.
        QVERIFY(installQtTranslations(QLocale(QLocale::German, QLocale::Germany)));
        ReportPreview preview({Report::Page{}}, QStringLiteral("Accounts"));
        const QList<std::pair<const char *, const char *>> captions{{"closeButton", "Close"},
                                                                    {"printButton", "Print..."},
                                                                    {"savePdfButton", "Save as PDF..."},
                                                                    {"zoomInButton", "Zoom In"}};
        // Buttons are found by object name, so a name changed in the preview must change here too.
        for (const auto &[name, caption] : captions)
            QCOMPARE(preview.findChild<QPushButton *>(QLatin1String(name))->text(), QLatin1String(caption));
    }
};

// Widgets and qApp need a full QApplication, which this macro creates.
QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
