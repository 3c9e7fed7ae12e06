/*
 * Shows message boxes, questions and file dialogs or, when scripted, answers them from queued
 * values without showing anything. Each box and question first passes through remember(), which
 * records it and, for a question, takes the next scripted answer. The state is shared by all
 * callers, so a test calls setScripted() before it queues answers or a file, because that call
 * empties both.
 */
#include "ui/controls/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMessageBox>
#include <utility>

namespace {
bool scripted = false;
QString nextFile;
QString offered; // what the last file dialog offered
QString lastFolder;
QList<std::optional<bool>> answers; // no value: left with Esc
QList<Messages::Shown> record;

QWidget *ownerOf(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// The scripted answer: No when none is left.
std::optional<bool> remember(Messages::Shown::Kind kind, const QString &title, const QString &text)
{
    // Recording happens whether or not scripting is on. Information and error boxes return before
    // takeFirst(), so they use up no answer meant for a question.
    record.append({kind, title, text});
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

bool Messages::ask(const QString &caption, const QString &text, QWidget *parent, Default byDefault)
{
    const std::optional<bool> answer = remember(Shown::Question, caption, text);
    // remember() has just appended this question, so last() is its entry.
    record.last().yesByDefault = byDefault == Default::Yes;
    // The default button plays no part here: with no answers left, even a question that defaults
    // to Yes gives false.
    if (scripted)
        return answer.value_or(false); // Esc on a Yes/No question is No
    return QMessageBox::question(ownerOf(parent), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 byDefault == Default::Yes ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<bool> Messages::askOrLeave(const QString &caption, const QString &text, QWidget *parent)
{
    const std::optional<bool> answer = remember(Shown::Question, caption, text);
    if (scripted)
        return answer;
    const auto button = QMessageBox::question(ownerOf(parent), caption, text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (button == QMessageBox::Cancel)
        return std::nullopt;
    return button == QMessageBox::Yes;
}

QString Messages::chooseFile(const QString &caption, const QString &filter, QWidget *parent, bool toSave,
                             const QString &offeredName)
{
    offered = offeredName.isEmpty() ? startFolder() : QDir(startFolder()).filePath(offeredName);
    // exchange() hands out the scripted path once; the next call gets an empty string, as if the
    // dialog had been cancelled.
    QString file = scripted ? std::exchange(nextFile, QString())
                   : toSave ? QFileDialog::getSaveFileName(ownerOf(parent), caption, offered, filter)
                            : QFileDialog::getOpenFileName(ownerOf(parent), caption, offered, filter);
    // A cancelled dialog leaves the remembered folder alone. Choosing /home/a/b.png makes /home/a
    // the next start folder.
    if (!file.isEmpty())
        lastFolder = QFileInfo(file).absolutePath();
    return file;
}

QString Messages::startFolder()
{
    if (!lastFolder.isEmpty())
        return lastFolder;
    // not the folder the program was started in, which is anywhere (often / from a menu)
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void Messages::scriptFile(const QString &path)
{
    nextFile = path;
}

QString Messages::offeredFile()
{
    return offered;
}

void Messages::setScripted(bool on)
{
    scripted = on;
    // Cleared when turned off as well as on, so no answer carries over from one script to the
    // next. lastFolder and offered are kept.
    answers.clear();
    record.clear();
    nextFile.clear();
}

void Messages::scriptAnswers(const QList<bool> &list)
{
    // This replaces the queue, while scriptLeaving() adds to its end: Yes and No followed by
    // scriptLeaving() give Yes, No, then Esc.
    answers = QList<std::optional<bool>>(list.begin(), list.end());
}

void Messages::scriptLeaving()
{
    answers.append(std::nullopt);
}

const QList<Messages::Shown> &Messages::shown()
{
    return record;
}

void Messages::clearShown()
{
    record.clear();
}
