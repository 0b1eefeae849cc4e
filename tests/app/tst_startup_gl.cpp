#include "shell/AppStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

// The test runs the program's start-up in child processes of itself: a child is this executable with
// ORNIK_STARTUP_CHILD_ROOT naming the root QML file.
namespace {

constexpr char kChildRootVariable[] = "ORNIK_STARTUP_CHILD_ROOT";
constexpr char kWindowShownMark[] = "startup-child: window exposed";

// In a child, reports the first window that is exposed on screen.
class WindowShownReporter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !reported && qobject_cast<QWindow*>(watched)) {
            reported = true;
            std::fprintf(stderr, "%s\n", kWindowShownMark);
        }
        return false;
    }

private:
    bool reported = false;
};

void installWindowShownReporter()
{
    if (qEnvironmentVariableIsSet(kChildRootVariable))
        qApp->installEventFilter(new WindowShownReporter);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWindowShownReporter)

class TestStartup : public QObject
{
    Q_OBJECT

    struct ChildRun
    {
        int exitCode = -100;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        QByteArray output;
    };

    // Runs start-up on `root` with its own configuration, data and cache folders under `home`.
    static ChildRun runChild(const QString& root, const QString& home, const QStringList& arguments = {})
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildRootVariable), root);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        ChildRun run;
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            return run;
        }
        run.exitCode = child.exitCode();
        run.exitStatus = child.exitStatus();
        run.output = child.readAll();
        return run;
    }

private slots:
    void publishesServicesProvidersAndSettings()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString png = home.filePath(QStringLiteral("a b?#é.png"));
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(png, "PNG"));
        const QString root = QFINDTESTDATA("startup_root.qml");
        QVERIFY(!root.isEmpty());

        const ChildRun run = runChild(root, home.path(), { png });
        QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0, run.output.constData());
        QVERIFY2(run.output.contains(kWindowShownMark), run.output.constData());

        const QString conf = home.filePath(QStringLiteral("config/Quorbel Ornik/Quorbel Ornik.conf"));
        QVERIFY2(QFile::exists(conf), qPrintable(conf));
        QCOMPARE(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("preview/guideType")).toString(),
                 QStringLiteral("safe"));
    }

    void brokenRootExitsWithoutAWindow()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString root = home.filePath(QStringLiteral("broken.qml"));
        QFile file(root);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport QtQuick.Window\nWindow { visible: true; width: 10 height: }\n");
        file.close();

        const ChildRun run = runChild(root, home.path());
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 255, run.output.constData());
        QVERIFY2(!run.output.contains(kWindowShownMark), run.output.constData());
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(kChildRootVariable))
        return AppStartup::run(argc, argv, QUrl::fromLocalFile(qEnvironmentVariable(kChildRootVariable)));
    QCoreApplication app(argc, argv);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_gl.moc"
