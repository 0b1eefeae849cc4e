#include "controller/AppController.h"

#include "fs/AppFolders.h"

#include "RunningChild.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

using namespace controllertest;

// Windows of two processes put projects on the recent list at the same moments. A window is a copy of
// this test started with "--window <settings folder> <go file> <prefix>": it makes its controller, says
// "ready", waits for the go file to appear and then adds "/<prefix>/0.ornik" … "/<prefix>/4.ornik".

namespace {

const QString kApplicationName = QStringLiteral("tst_appcontroller_recentlist");
constexpr char kWindowFlag[] = "--window";
constexpr int kEach = 5; // two windows of five stay within the list's ten entries

int runWindow(const QStringList& args)
{
    useTestSettings(args.value(0), kApplicationName);
    ControllerFixture fixture;
    auto c = fixture.make();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    while (!QFile::exists(args.value(1)))
        QThread::usleep(200);
    for (int i = 0; i < kEach; ++i)
        c->addRecentProject(QStringLiteral("/%1/%2.ornik").arg(args.value(2)).arg(i));
    return 0;
}

// "--keep-adding <settings folder> <stop file> <prefix>": adds "/<prefix>/0.ornik" … "/<prefix>/4.ornik" in
// turn, saying "ready" after the first, until the stop file appears.
int keepAdding(const QStringList& args)
{
    useTestSettings(args.value(0), kApplicationName);
    ControllerFixture fixture;
    auto c = fixture.make();
    for (int i = 0; !QFile::exists(args.value(1)); ++i) {
        c->addRecentProject(QStringLiteral("/%1/%2.ornik").arg(args.value(2)).arg(i % kEach));
        if (i == 0) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

class TestAppControllerRecentList : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir work;

private slots:
    void initTestCase() { useTestSettings(settingsDir.path(), kApplicationName); }

    // Every round both windows add their five at once; the list then holds all ten, each window's in
    // its own order.
    void entriesOfTwoWindowsAtOnceAreAllKept()
    {
        for (int round = 0; round < 20; ++round) {
            QSettings().remove("recentProjects");
            QSettings().sync();
            const QString go = work.filePath(QStringLiteral("go-%1").arg(round));
            RunningChild a;
            RunningChild b;
            const QStringList common{QString::fromLatin1(kWindowFlag), settingsDir.path(), go};
            QVERIFY(a.start(QCoreApplication::applicationFilePath(), common + QStringList{"a"}));
            QVERIFY(b.start(QCoreApplication::applicationFilePath(), common + QStringList{"b"}));
            QVERIFY(a.waitForOutputEnding("ready\n", 30000) && b.waitForOutputEnding("ready\n", 30000));
            QFile file(go);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            for (RunningChild* child : {&a, &b}) {
                const ChildResult ended = child->finish(30000);
                QVERIFY2(ended.succeeded(), ended.standardError.constData());
            }

            QSettings settings;
            settings.sync();
            const QStringList list = settings.value("recentProjects").toStringList();
            for (const QString& window : {QStringLiteral("a"), QStringLiteral("b")}) {
                QStringList expected;
                for (int i = kEach - 1; i >= 0; --i)
                    expected.append(QStringLiteral("/%1/%2.ornik").arg(window).arg(i));
                QStringList own = list;
                own.removeIf([&](const QString& path) { return !path.startsWith("/" + window + "/"); });
                QVERIFY2(own == expected, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(list.join(", "))));
            }
        }
    }

    // One window clears the list while another keeps adding to it: what was on the list before the
    // clear never comes back.
    void clearedEntriesStayGoneWhileAnotherWindowAdds()
    {
        ControllerFixture fixture;
        auto c = fixture.make();
        for (int round = 0; round < 10; ++round) {
            for (int i = 0; i < kEach; ++i)
                c->addRecentProject(QStringLiteral("/old/%1.ornik").arg(i));
            const QString stop = work.filePath(QStringLiteral("stop-%1").arg(round));
            RunningChild adder;
            QVERIFY(adder.start(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--keep-adding"), settingsDir.path(), stop, QStringLiteral("b")}));
            QVERIFY(adder.waitForOutputEnding("ready\n", 30000));
            QThread::msleep(5);
            c->clearRecentProjects();
            QFile file(stop);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const ChildResult ended = adder.finish(30000);
            QVERIFY2(ended.succeeded(), ended.standardError.constData());

            QSettings settings;
            settings.sync();
            const QStringList list = settings.value("recentProjects").toStringList();
            for (const QString& path : list)
                QVERIFY2(path.startsWith("/b/"),
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(list.join(", "))));
        }
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc >= 5 && qstrcmp(argv[1], kWindowFlag) == 0)
        return runWindow(app.arguments().mid(2));
    if (argc >= 5 && qstrcmp(argv[1], "--keep-adding") == 0)
        return keepAdding(app.arguments().mid(2));
    TestAppControllerRecentList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcontroller_recentlist.moc"
