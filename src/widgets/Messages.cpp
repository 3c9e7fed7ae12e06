/*
 * Shows message boxes and file dialogs, or lets a script answer in place of the user. Messages and
 * questions are recorded through remember() in both modes; when scripted is on, nothing opens, and
 * results come from answers and nextFile. The whole process shares this state. setScripted()
 * clears it, so call it before scriptAnswers() and scriptFile().
 */
#include "widgets/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <utility>

namespace {
bool scripted = false;
QString nextFile;
QList<bool> answers;
QList<Messages::Shown> record;

QWidget *ownerOf(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

bool remember(Messages::Shown::Kind kind, const QString &title, const QString &text)
{
    record.append({kind, title, text});
    // When the answers run out, the reply is No: with the list {true}, the first question gets
    // true and the second false.
    if (kind != Messages::Shown::Question || answers.isEmpty())
        return false;
    return answers.takeFirst();
}
}

QString Messages::appTitle()
{
    return QStringLiteral("Tillbook ");
}

void Messages::inform(const QString &text, QWidget *parent)
{
    remember(Shown::Information, appTitle(), text);
    if (!scripted)
        QMessageBox::information(ownerOf(parent), appTitle(), text, QMessageBox::Ok);
}

void Messages::error(const QString &text, QWidget *parent)
{
    remember(Shown::Error, appTitle(), text);
    if (!scripted)
        QMessageBox::critical(ownerOf(parent), appTitle(), text, QMessageBox::Ok);
}

bool Messages::ask(const QString &caption, const QString &text, QWidget *parent)
{
    const bool answer = remember(Shown::Question, caption, text);
    if (scripted)
        return answer;
    // No is the default button, so pressing Enter at once does not confirm.
    return QMessageBox::question(ownerOf(parent), caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString Messages::chooseFile(const QString &caption, const QString &filter, QWidget *parent, bool toSave)
{
    // A scripted path serves one call; the next gets an empty string, as from a cancelled dialog.
    if (scripted)
        return std::exchange(nextFile, QString());
    return toSave ? QFileDialog::getSaveFileName(ownerOf(parent), caption, QString(), filter)
                  : QFileDialog::getOpenFileName(ownerOf(parent), caption, QString(), filter);
}

void Messages::scriptFile(const QString &path)
{
    nextFile = path;
}

void Messages::setScripted(bool on)
{
    scripted = on;
    answers.clear();
    record.clear();
    nextFile.clear();
}

void Messages::scriptAnswers(const QList<bool> &list)
{
    answers = list;
}

const QList<Messages::Shown> &Messages::shown()
{
    return record;
}

void Messages::clearShown()
{
    record.clear();
}
