#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

bool SafeFile::write(const QString &file, const std::function<bool(QIODevice &)> &write, QString *why)
{
    QSaveFile out(file);
    // the last buffered bytes are flushed before the commit, where a failure is seen: commit()
    // would let a full disk pass and keep a cut file
    const bool whole = out.open(QIODevice::WriteOnly) && write(out) && out.flush() && out.commit();
    if (!whole) {
        if (why)
            *why = out.errorString();
        out.cancelWriting();
    }
    return whole;
}

bool SafeFile::replace(const QString &finished, const QString &target)
{
    // rename() replaces the target in one step; QFile::rename would refuse an existing one
    return std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) == 0;
}

bool SafeFile::keepPrivate(const QString &file)
{
    return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

bool SafeFile::makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    return QDir().mkpath(parent) && QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
