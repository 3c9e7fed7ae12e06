/*
 * Fetches a small key=value text and emits a signal when it names a newer version with an
 * acceptable page. start() sends the request and returns at once; the reply's handler later hands
 * the body to newerIn(), which judges it without touching the network. finished() follows with or
 * without news.
 */
#include "app/UpdateCheck.h"

#include "core/Version.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr int kTimeoutMs = 5000;
constexpr qint64 kLargestFile = 4096; // the file is a few lines; anything bigger is not ours
}

UpdateCheck::UpdateCheck(const QUrl &infoUrl, const QString &currentVersion, QObject *parent)
    : QObject(parent)
    , m_url(infoUrl)
    , m_current(currentVersion)
    , m_network(new QNetworkAccessManager(this))
{
}

void UpdateCheck::start()
{
    QNetworkRequest request(m_url);
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tillbook/") + m_current);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            // One byte beyond the limit is read so that newerIn() can tell an oversized body (4097
            // bytes) from one of exactly 4096.
            if (const auto news = newerIn(reply->read(kLargestFile + 1), m_current))
                emit newerVersion(news->version, news->page);
        }
        emit finished();
    });
}

std::optional<UpdateCheck::Announcement> UpdateCheck::newerIn(const QByteArray &body, const QString &current)
{
    if (body.size() > kLargestFile)
        return std::nullopt;
    Announcement news;
    // The first '=' splits a line, so a page address may contain more of them; a repeated key
    // keeps its last value.
    for (const QByteArray &line : body.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        if (key == "version")
            news.version = value;
        else if (key == "page")
            news.page = QUrl(value, QUrl::StrictMode);
    }
    // only a web page over HTTPS is offered to the browser
    if (!news.page.isValid() || news.page.scheme() != QLatin1String("https") || news.page.host().isEmpty())
        return std::nullopt;
    const auto order = Version::compare(news.version, current);
    if (!order || *order <= 0)
        return std::nullopt;
    return news;
}
