#include "ChildProcess.h"
#include "TestMedia.h"
#include "app/MainWindowTestKit.h"
#include "controller/AppController.h"
#include "shell/AppIdentity.h"
#include "shell/AppStartup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

// A session in the program's real window, run as a child process whose error channel is read whole:
// a media import, a right-click on a track header and one of its entries, an edit, an export. What the
// console shows of it holds no QML warning and none of the encoders' closing statistics.
using namespace mainwindowtest;

namespace {

bool g_sessionMode = false;
QStringList g_sessionArguments; // the program, "--session", the media file, the export file

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// What a console line of the session must not say: Qt's QML warnings, the track menu's creation and
// focus warnings, and the statistics libx264 and FFmpeg's AAC encoder print when they close.
const char* const kForbidden[] = { ".qml:", "qrc:/", "Created graphical object", "activeFocusOnTab",
                                   "Binding loop", "frame I:", "Avg QP", "kb/s:", "Qavg", "using cpu capabilities",
                                   "mb I  I16", "ref P L0" };

} // namespace

// The child's script, run inside the program's event loop.
class Session : public QObject
{
    Q_OBJECT

private slots:
    void importRightClickEditExport()
    {
        QQuickWindow* window = mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QTRY_VERIFY(evaluate(window, QStringLiteral("layoutChooserDialog.opened")).toBool());
        evaluate(window, QStringLiteral("layoutChooserDialog.reject()"));
        QTRY_VERIFY(!evaluate(window, QStringLiteral("layoutChooserDialog.visible")).toBool());

        // Import, then the clip onto the timeline.
        const QString media = g_sessionArguments.value(2);
        const QString output = g_sessionArguments.value(3);
        evaluate(window, QStringLiteral("AssetLibrary.importUrls([\"%1\"])").arg(QUrl::fromLocalFile(media).toString()));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(window, QStringLiteral("AssetLibrary.count")).toInt() == 1, 20000);
        evaluate(window, QStringLiteral("EditorState.addClipFromAsset(0)"));
        QTRY_VERIFY(evaluate(window, QStringLiteral("EditorState.tracks.length")).toInt() > 0);

        // The track header's menu, and one of its entries.
        QQuickItem* header = nullptr;
        QTRY_VERIFY((header = findItem(window->contentItem(), QStringLiteral("contextMenuArea"), true)) != nullptr);
        QTest::mouseClick(window, Qt::RightButton, {}, centreOf(header));
        QQuickItem* entry = nullptr;
        QTRY_VERIFY((entry = findItem(window->contentItem(), QStringLiteral("muteEntry"), true)) != nullptr);
        QTest::qWait(300);
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(entry));
        QTRY_VERIFY(evaluate(window, QStringLiteral("EditorState.tracks[0].muted")).toBool());
        QTest::mouseClick(window, Qt::RightButton, {}, centreOf(header));
        QTRY_VERIFY((entry = findItem(window->contentItem(), QStringLiteral("muteEntry"), true)) != nullptr);
        QTest::qWait(300);
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::qWait(300);

        // An edit, then the export.
        evaluate(window, QStringLiteral("EditorState.splitClipAt(0, 0, 1.0)"));
        QTRY_COMPARE(evaluate(window, QStringLiteral("EditorState.tracks[0].clips.length")).toInt(), 2);
        auto* controller = evaluate(window, QStringLiteral("EditorState")).value<QObject*>();
        QVERIFY(controller);
        QSignalSpy finished(controller, SIGNAL(exportFinished(bool)));
        evaluate(window, QStringLiteral("EditorState.exportWithSettings(\"%1\", ({}))")
                             .arg(QUrl::fromLocalFile(output).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(QFileInfo(output).size() > 0);
        QTest::qWait(500);
    }
};

class TestConsoleSession : public QObject
{
    Q_OBJECT

private slots:
    void sessionConsoleHoldsNoWarnings()
    {
        const QString media = TestMedia::make(
            "session_clip.mp4", { "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30", "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v", "libx264", "-pix_fmt",
                                  "yuv420p", "-c:a", "aac", "-shortest" });
        QVERIFY(!media.isEmpty());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath(QStringLiteral("session.mp4"));
        const ChildResult child = ChildProcess::run(QCoreApplication::applicationFilePath(),
                                                    { QStringLiteral("--session"), media, output }, 240000);
        const QString console = QString::fromLocal8Bit(child.standardError);
        QVERIFY2(child.succeeded(), qPrintable(QString::fromLocal8Bit(child.standardOutput) + console));
        QVERIFY(QFileInfo(output).size() > 0);
        QStringList offending;
        for (const QString& line : console.split(QLatin1Char('\n'))) {
            for (const char* forbidden : kForbidden) {
                if (line.contains(QLatin1String(forbidden))) {
                    offending << line;
                    break;
                }
            }
        }
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QLatin1Char('\n'))));
    }
};

// The child: settings and data in the test folders, a fresh recovery state, and the script queued for
// the program's event loop.
static void prepareStartup()
{
    if (!g_sessionMode)
        return;
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    AppIdentity::apply();
    QFile::remove(AppController::recoveryFilePath());
    QTimer::singleShot(0, qApp, [] {
        Session session;
        const int failures = QTest::qExec(&session, QStringList { g_sessionArguments.value(0) });
        QCoreApplication::exit(failures);
    });
}
Q_COREAPP_STARTUP_FUNCTION(prepareStartup)

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.value(1) == QLatin1String("--session")) {
        g_sessionMode = true;
        g_sessionArguments = arguments;
        int startupArgc = 1;
        return AppStartup::run(startupArgc, argv, QUrl(QStringLiteral("qrc:/qt/qml/Ornik/Main.qml")));
    }
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestConsoleSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_consolesession_gl.moc"
