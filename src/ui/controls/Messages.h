#pragma once
#include <QList>
#include <QString>
#include <optional>

class QWidget;

// Every message box, question and file choice of the program goes through here, so that tests
// can script the answers and read what was shown. Windows never call QMessageBox themselves.
namespace Messages {
QString appTitle(); // "Tillbook ": the title of plain and error boxes

void inform(const QString &text, QWidget *parent = nullptr);
void error(const QString &text, QWidget *parent = nullptr);
// A Yes/No question with the question icon; true for Yes. Enter gives the default answer.
enum class Default { No, Yes };
bool ask(const QString &caption, const QString &text, QWidget *parent = nullptr, Default byDefault = Default::No);
// A Yes/No question that may also be left (Cancel, Esc, the close box): then no answer.
std::optional<bool> askOrLeave(const QString &caption, const QString &text, QWidget *parent = nullptr);

// A file to open (or, toSave, to write), chosen in the platform's dialog; empty when none is chosen. The filter is
// Qt's ("Pictures (*.png *.jpg);;All files (*)"). The dialog opens in startFolder(), offering the name given there.
QString chooseFile(const QString &caption, const QString &filter, QWidget *parent = nullptr, bool toSave = false,
                   const QString &offeredName = {});
// The folder of the last file chosen in this run; before any, the user's documents folder (or home).
QString startFolder();

// Test hook: nothing is shown; questions take the scripted answers in turn (No when none is left).
struct Shown {
    enum Kind { Information, Error, Question } kind;
    QString title;
    QString text;
    bool yesByDefault = false; // a question whose Enter says Yes
};
void setScripted(bool on);
void scriptAnswers(const QList<bool> &answers);
void scriptLeaving();                 // the next question is left with Esc
void scriptFile(const QString &path); // the next file chosen
QString offeredFile();                // what the last file dialog offered: its folder, and the name given
const QList<Shown> &shown();
void clearShown();
}
