#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cstdio>

namespace {
// Below this much room a disk counts as full: the part already written has taken what was left.
constexpr qint64 kNearlyFull = qint64(64) * 1024;

// Why a file was not written, as a message says it; asked while the part written still takes its
// room. A short write sets no error of its own, so the disk and the folder are looked at first.
QString reasonOf(const QString &file, const QFileDevice &out)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("there is no folder %1").arg(folder);
    const QStorageInfo disk(folder);
    if (disk.isReadOnly())
        return QStringLiteral("the disk that holds %1 is read-only").arg(folder);
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("Tillbook may not write in %1").arg(folder);
    if (disk.bytesAvailable() < kNearlyFull)
        return QStringLiteral("the disk that holds %1 is full").arg(folder);
    if (out.error() != QFileDevice::NoError)
        return out.errorString();
    return QStringLiteral("it could not be written whole");
}
}

bool SafeFile::write(const QString &file, const std::function<bool(QIODevice &)> &write, QString *why)
{
    QSaveFile out(file);
    // the last buffered bytes are flushed before the commit, where a failure is seen: commit()
    // would let a full disk pass and keep a cut file
    const bool whole = out.open(QIODevice::WriteOnly) && write(out) && out.flush() && out.commit();
    if (!whole) {
        if (why)
            *why = reasonOf(file, out);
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
