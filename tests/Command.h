#pragma once
// The real program run from a terminal as cron or a bare ssh session runs it: no display, no
// runtime folder. TILLBOOK_EXECUTABLE is the program's path, given by the build.
#include <QProcess>
#include <QStringList>

struct CommandRun {
    int exitCode = -1; // -1: it crashed or did not end
    QString output;    // what it printed, standard output then standard error
    QString errors;    // standard error alone
};

inline CommandRun runTillbook(const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TILLBOOK_EXECUTABLE), arguments);
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()) + errors, errors};
}
