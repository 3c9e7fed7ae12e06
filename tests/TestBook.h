#pragma once
// A real book in a temporary folder, and a second connection that reads back what the program
// wrote to the file.
#include "core/BookData.h"
#include "core/Book.h"
#include "core/Password.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>

class TestBook {
public:
    enum Start { Fresh, NoFile };
    explicit TestBook(Start start = Fresh)
    {
        Password::useFastLimitsForTests();
        qputenv("TILLBOOK_HOME", m_dir.path().toUtf8());
        m_path = m_dir.path() + QStringLiteral("/tillbook.db");
        if (start == Fresh)
            Book::createFresh(m_path);
    }
    ~TestBook()
    {
        if (bookData == m_dm.get())
            bookData = nullptr;
    }

    const QString &path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // Runs statements on the file through a connection of its own.
    void sql(const QStringList &statements)
    {
        withConnection([&](QSqlDatabase &db) {
            for (const QString &s : statements) {
                QSqlQuery q(db);
                if (!q.exec(s))
                    qFatal("fixture statement failed: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
            }
        });
    }
    // The rows of a SELECT, each row's values joined by "|" (NULL shows as "<null>").
    QStringList rows(const QString &select)
    {
        QStringList out;
        withConnection([&](QSqlDatabase &db) {
            QSqlQuery q(db);
            if (!q.exec(select))
                qFatal("read-back failed: %s", qPrintable(q.lastError().text()));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                out << values.join(QLatin1Char('|'));
            }
        });
        return out;
    }
    QString value(const QString &select)
    {
        const QStringList r = rows(select);
        return r.isEmpty() ? QStringLiteral("<no row>") : r.first();
    }

    // The data module on this book, opened as at start-up; it becomes the global bookData.
    BookData &open()
    {
        m_dm = std::make_unique<BookData>(m_path);
        m_openError = m_dm->openTables();
        bookData = m_dm.get();
        return *m_dm;
    }
    const QString &openError() const { return m_openError; }
    void close()
    {
        if (bookData == m_dm.get())
            bookData = nullptr;
        m_dm.reset();
    }

private:
    template <typename F>
    void withConnection(F f)
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_path);
            if (!db.open())
                qFatal("cannot open the test book");
            f(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<BookData> m_dm;
    QString m_openError;
};
