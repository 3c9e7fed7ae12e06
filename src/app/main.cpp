#include "cli/CommandLine.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "core/Version.h"
#include "core/BookData.h"
#include "core/Book.h"
#include "print/Pictures.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    if (const int done = runCommandLine(argc, argv); done >= 0)
        return done;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillbook"));
    QApplication::setApplicationVersion(Version::text());
    QApplication::setWindowIcon(Pictures::picture(Pictures::Logo, 64));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    installQtTranslations(QLocale::system());

    // the main window first: its creation starts the update check before the book is open
    MainWindow principal;
    BookData data(Book::path());
    bookData = &data;
    int result = 1; // a book open in another Tillbook: that program is the user's window
    if (openBook(data)) {
        principal.show();
        result = QApplication::exec();
    }
    bookData = nullptr;
    return result;
}
