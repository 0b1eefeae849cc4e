#include "shell/AppStartup.h"
#include "shell/RenderLoopChoice.h"

#include "RunningChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcessEnvironment>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QtTest>

#include <atomic>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

// The test runs the program's start-up in child processes of itself: a child is this executable with
// ORNIK_STARTUP_CHILD_ROOT naming the root QML file.
namespace {

constexpr char kChildRootVariable[] = "ORNIK_STARTUP_CHILD_ROOT";
constexpr char kWindowShownMark[] = "startup-child: window exposed";
// Followed by "gui" or "render" and the OpenGL renderer's name.
constexpr char kRenderThreadMark[] = "startup-child: renders on thread";

// In a child, reports the first window that is exposed on screen, and on which thread and renderer a
// Qt Quick window draws its first frame.
class WindowShownReporter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !reported && qobject_cast<QWindow*>(watched)) {
            reported = true;
            std::fprintf(stderr, "%s\n", kWindowShownMark);
            if (auto* window = qobject_cast<QQuickWindow*>(watched))
                reportRenderThread(window);
        }
        return false;
    }

private:
    // The frame is drawn on the window's render thread, GUI or its own, with its context current.
    void reportRenderThread(QQuickWindow* window)
    {
        QObject::connect(
            window, &QQuickWindow::afterRendering, window,
            [this] {
                if (renderReported.exchange(true))
                    return;
                const QOpenGLContext* context = QOpenGLContext::currentContext();
                const auto* renderer =
                    context ? reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER)) : nullptr;
                const bool onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
                std::fprintf(stderr, "%s %s %s\n", kRenderThreadMark, onGui ? "gui" : "render",
                             renderer ? renderer : "");
            },
            Qt::DirectConnection);
    }

    bool reported = false;
    std::atomic<bool> renderReported { false };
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
        bool normalExit = false;
        QByteArray output;
    };

    // Runs start-up on `root` with its own configuration, data, cache, runtime and temporary folders
    // under `home`, and the render loop Qt picks unless `renderLoop` names one.
    static ChildRun runChild(const QString& root, const QString& home, const QStringList& arguments = {},
                             const QString& renderLoop = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildRootVariable), root);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        QDir(home).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        QDir(home).mkpath(QStringLiteral("tmp"));
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        environment.remove(QStringLiteral("QSG_RENDER_LOOP"));
        if (!renderLoop.isEmpty())
            environment.insert(QStringLiteral("QSG_RENDER_LOOP"), renderLoop);
        RunningChild child;
        ChildRun run;
        if (!child.start(QCoreApplication::applicationFilePath(), arguments, ChildProcess::Channels::Merged, environment))
            return run;
        const ChildResult ended = child.finish(120000);
        if (ended.timedOut)
            return run;
        run.exitCode = ended.exitCode;
        run.normalExit = ended.normalExit;
        run.output = ended.standardOutput;
        return run;
    }

    // "gui" or "render" and the renderer's name, from the child's report of its first frame.
    static QPair<QByteArray, QByteArray> renderThreadOf(const QByteArray& output)
    {
        for (const QByteArray& line : output.split('\n')) {
            if (!line.startsWith(kRenderThreadMark))
                continue;
            const QByteArray rest = line.mid(qsizetype(sizeof(kRenderThreadMark)));
            const qsizetype space = rest.indexOf(' ');
            return { rest.left(space), space < 0 ? QByteArray() : rest.mid(space + 1) };
        }
        return {};
    }

    static QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // A small PNG picture at `path`, the image the child's root loads; false when it cannot be written.
    static bool writePicture(const QString& path)
    {
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        return picture.save(path, "PNG");
    }

private slots:
    void publishesServicesProvidersAndSettings()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString png = home.filePath(QStringLiteral("a b?#é.png"));
        QVERIFY(writePicture(png));
        const QString root = QFINDTESTDATA("startup_root.qml");
        QVERIFY(!root.isEmpty());

        const ChildRun run = runChild(root, home.path(), { png });
        QVERIFY2(run.normalExit && run.exitCode == 0, run.output.constData());
        QVERIFY2(run.output.contains(kWindowShownMark), run.output.constData());

        const QString conf = home.filePath(QStringLiteral("config/Quorbel Ornik/Quorbel Ornik.conf"));
        QVERIFY2(QFile::exists(conf), qPrintable(conf));
        QCOMPARE(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("preview/guideType")).toString(),
                 QStringLiteral("safe"));

        // A normal quit leaves nothing in the temporary folder.
        QCOMPARE(entriesOf(home.filePath(QStringLiteral("tmp"))), QStringList());

        // On a software OpenGL driver every window renders on the GUI thread.
        const auto [thread, renderer] = renderThreadOf(run.output);
        QVERIFY2(!renderer.isEmpty(), run.output.constData());
        QCOMPARE(thread, RenderLoopChoice::isSoftwareRenderer(renderer) ? QByteArray("gui") : QByteArray("render"));
    }

    // A render loop the user sets is kept, also on a software driver.
    void keepsTheUsersRenderLoop()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString png = home.filePath(QStringLiteral("card.png"));
        QVERIFY(writePicture(png));

        const ChildRun run =
            runChild(QFINDTESTDATA("startup_root.qml"), home.path(), { png }, QStringLiteral("threaded"));
        QVERIFY2(run.normalExit && run.exitCode == 0, run.output.constData());
        QCOMPARE(renderThreadOf(run.output).first, QByteArray("render"));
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
        QVERIFY(run.normalExit);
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
