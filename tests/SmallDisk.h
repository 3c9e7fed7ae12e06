#pragma once
// A folder turned into a small disk of its own (a tmpfs mounted on it, its files kept), so that a
// test can leave the book only a little room and see what a full disk does. Mounting needs root:
// elsewhere such a test is skipped, except in CI (CI=true), where it must run.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStorageInfo>
#include <QTest>

class SmallDisk {
public:
    SmallDisk(const QString &folder, const QString &size)
        : m_folder(folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            QFile file(folder + QLatin1Char('/') + name);
            if (file.open(QIODevice::ReadOnly))
                files[name] = file.readAll();
        }
        m_mounted = run({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
        for (auto f = files.cbegin(); m_mounted && f != files.cend(); ++f) {
            QFile file(folder + QLatin1Char('/') + f.key());
            if (!file.open(QIODevice::WriteOnly) || file.write(f.value()) != f.value().size())
                qFatal("cannot put %s back on the small disk", qPrintable(f.key()));
        }
    }
    ~SmallDisk()
    {
        if (m_mounted)
            run({QStringLiteral("umount"), QStringLiteral("-l"), m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Whether the test can go on; if not, it has been skipped or failed.
    [[nodiscard]] bool ready() const
    {
        if (m_mounted)
            return true;
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QTest::qFail("a small disk (tmpfs) cannot be mounted here", __FILE__, __LINE__);
        else
            QTest::qSkip("a small disk needs root (mount -t tmpfs)", __FILE__, __LINE__);
        return false;
    }
    // Nothing on the disk can be changed from now on, not even by root.
    void makeReadOnly() const
    {
        if (!run({QStringLiteral("mount"), QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}))
            qFatal("cannot make the small disk read-only");
    }
    // A file takes up the disk but for about that many bytes.
    void leaveFree(qint64 bytes) const
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            qFatal("cannot fill the small disk");
        const QByteArray block(4096, 'x');
        while (QStorageInfo(m_folder).bytesAvailable() > bytes && filler.write(block) == block.size())
            filler.flush();
    }

private:
    static bool run(const QStringList &command)
    {
        QProcess process;
        process.start(command.first(), command.mid(1));
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QString m_folder;
    bool m_mounted = false;
};
