// On a screen scaled by 2 the preview paints the page at the screen's own pixels, at the size
// in which it shows it.
#include "ui/windows/ReportPreview.h"
#include "print/Painter.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

class TestPreviewScaled : public QObject {
    Q_OBJECT

private slots:
    void thePageIsSharpOnAScaledScreen()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        ReportPreview preview({Report::Page{}}, QStringLiteral("Accounts"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const auto *sheet = preview.findChild<QLabel *>(QStringLiteral("pageSheet"));
        const QPixmap page = sheet->pixmap();
        QCOMPARE(page.devicePixelRatio(), 2.0);
        QCOMPARE(page.width(), 2 * sheet->width());
        QCOMPARE(sheet->width(), int(Report::kPaperWidth / 25.4 * preview.shownDpi()));
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPreviewScaled test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_preview_scaled.moc"
