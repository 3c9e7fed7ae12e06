#pragma once
#include <QObject>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

// Asks the maker's server, once and without blocking, whether a newer version is out. It never
// downloads or runs anything: it reads a small text file
//     version=1.2.0.0
//     page=https://example.org/download
// and tells of a newer version and its download page. Unreachable, garbage or not newer: nothing.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    struct Announcement {
        QString version;
        QUrl page;
    };
    UpdateCheck(const QUrl &infoUrl, const QString &currentVersion, QObject *parent = nullptr);
    void start();

    // What an update-information file announces, when it is newer than current.
    static std::optional<Announcement> newerIn(const QByteArray &body, const QString &current);

signals:
    void newerVersion(const QString &version, const QUrl &page);
    void finished();

private:
    QUrl m_url;
    QString m_current;
    QNetworkAccessManager *m_network;
};
