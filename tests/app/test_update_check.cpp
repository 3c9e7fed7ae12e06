// The update check against a small web server on this machine.
#include "app/UpdateCheck.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
// Answers every request with one fixed body.
class OneFileServer : public QTcpServer {
public:
    // The body is copied, so the caller's bytes need not outlive the server.
    explicit OneFileServer(const QByteArray &body)
        : m_body(body)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    // The connection closes only after the written bytes have gone out, so the
                    // body is not cut short.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one. The tests read it from serverPort().
        listen(QHostAddress::LocalHost);
    }

private:
    QByteArray m_body;
};
}

// Runs the check until it emits finished and counts newerVersion. finished is expected also when
// there is nothing to announce, which tells a silent result from a check still running.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void decision_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("announced");
        QTest::newRow("newer") << QByteArray("version=2.0.0.0\npage=https://example.org/download\n") << true;
        // Versions compare number by number: 10 is above 9, although as text "10" sorts before
        // "9". The lines end in CRLF here, which must not matter.
        QTest::newRow("newer build") << QByteArray("version=1.5.0.10\r\npage=https://example.org/d\r\n") << true;
        QTest::newRow("same") << QByteArray("version=1.5.0.9\npage=https://example.org/download\n") << false;
        // The second number decides, 4 against 5, so the two 99s after it do not count.
        QTest::newRow("older") << QByteArray("version=1.4.99.99\npage=https://example.org/download\n") << false;
        QTest::newRow("garbage") << QByteArray("<html><body>Not found</body></html>") << false;
        QTest::newRow("no page") << QByteArray("version=9.0.0.0\n") << false;
        QTest::newRow("page not over https") << QByteArray("version=9.0.0.0\npage=http://example.org/setup.exe\n") << false;
        QTest::newRow("version not a number") << QByteArray("version=2.x\npage=https://example.org/d\n") << false;
        // The first lines alone would be announced. The 8192 bytes after them make the answer too
        // large.
        QTest::newRow("too large") << QByteArray("version=9.0.0.0\npage=https://example.org/d\n") + QByteArray(8192, '#')
                                   << false;
    }
    void decision()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, announced);
        OneFileServer server(body);
        QVERIFY(server.isListening());
        UpdateCheck check(QUrl(QStringLiteral("http://127.0.0.1:%1/update.txt").arg(server.serverPort())),
                          QStringLiteral("1.5.0.9"));
        QSignalSpy newer(&check, &UpdateCheck::newerVersion);
        QSignalSpy done(&check, &UpdateCheck::finished);
        check.start();
        // The signal comes through the event loop, which wait() runs for up to ten seconds.
        QVERIFY(done.wait(10000));
        QCOMPARE(newer.count(), announced ? 1 : 0);
        if (announced)
            QCOMPARE(newer.first().at(1).toUrl().scheme(), QStringLiteral("https"));
    }

    void anUnreachableServerShowsNothing()
    {
        quint16 port;
        {
            // The server listens just long enough to be given a free port. It closes at the end of
            // the block, so nobody answers there when the check starts.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            port = closed.serverPort();
        }
        UpdateCheck check(QUrl(QStringLiteral("http://127.0.0.1:%1/update.txt").arg(port)), QStringLiteral("1.0.0.0"));
        QSignalSpy newer(&check, &UpdateCheck::newerVersion);
        QSignalSpy done(&check, &UpdateCheck::finished);
        check.start();
        QVERIFY(done.wait(10000));
        QCOMPARE(newer.count(), 0);
    }
};

// Sockets and signals need an event loop but no widgets, so no display is required.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
