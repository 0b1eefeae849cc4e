// How the controller's notices read: names from outside show their control characters written out, and
// a file that is no project says so in plain words.
#include "controller/AppController.h"
#include "controller/MessageKind.h"

#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace controllertest;

class TestAppControllerNotices : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        useTestSettings(dir_.filePath(QStringLiteral("settings")), QStringLiteral("tst_appcontroller_notices"));
    }

    void controlsAreWrittenOut_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("cannot open a.ornik") << QStringLiteral("cannot open a.ornik");
        QTest::newRow("line feed, tab, return") << QStringLiteral("a\nb\tc\rd") << QStringLiteral("a\\nb\\tc\\rd");
        QTest::newRow("NUL") << QString::fromUtf16(u"x\u0000y", 3) << QStringLiteral("x\\0y");
        QTest::newRow("escape and DEL") << QStringLiteral("\x1b[31m\x7f") << QStringLiteral("\\x1B[31m\\x7F");
        QTest::newRow("C1 control") << QString(QChar(0x85)) << QStringLiteral("\\x85");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\\u2028b");
        QTest::newRow("letters beyond Latin stay") << QStringLiteral("Grüße ❤️ 日本") << QStringLiteral("Grüße ❤️ 日本");
    }

    void controlsAreWrittenOut()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(visibleControls(message), shown);
    }

    // Opening: a name with a line feed and a tab is shown written out; a file of other bytes is no project.
    void openingRefusals()
    {
        ControllerFixture fixture;
        auto c = fixture.make();
        const QString hostile = dir_.filePath(QStringLiteral("bad\nna\tme.ornik"));
        c->loadProject(QUrl::fromLocalFile(hostile));
        QTRY_COMPARE(c->lastMessage(), QStringLiteral("cannot open bad\\nna\\tme.ornik"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));

        const QString other = dir_.filePath(QStringLiteral("notes.ornik"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200, 'x'));
        file.close();
        c->loadProject(QUrl::fromLocalFile(other));
        QTRY_COMPARE(c->lastMessage(), QStringLiteral("This file is not an Ornik project."));
    }
};

QTEST_MAIN(TestAppControllerNotices)
#include "tst_appcontroller_notices.moc"
