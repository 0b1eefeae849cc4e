#include "WarningLog.h"
#include "app/AppControllerTestAccess.h"
#include "app/MainWindowTestKit.h"
#include "model/Project.h"
#include "shell/AppIdentity.h"
#include "shell/AppStartup.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QtMath>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

// The program's start-up on the main window's QML with the real services: once per process, as
// start-up keeps its objects in function-local statics. The test functions run inside its event loop.
using namespace mainwindowtest;

namespace {

QStringList testArguments;
std::unique_ptr<WarningLog> qmlWarnings;

QString artifactPath(const QString& fileName)
{
    const QString folder = qEnvironmentVariable("ORNIK_TEST_ARTIFACTS_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

// Whether the pixel at `point` is within 1/255 per channel of `expected`.
bool pixelMatches(const QImage& image, QPoint point, const QColor& expected, QString* got)
{
    const QColor pixel = image.pixelColor(point);
    *got = pixel.name(QColor::HexArgb);
    return qAbs(pixel.red() - expected.red()) <= 1 && qAbs(pixel.green() - expected.green()) <= 1
        && qAbs(pixel.blue() - expected.blue()) <= 1;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensTheEditorWindowQuietly()
    {
        QQuickWindow* window = mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(1280, 800));
        QCOMPARE(window->minimumSize(), QSize(900, 560));
        const QStringList expectedPanels{ QStringLiteral("assetsPanel"), QStringLiteral("previewPanel"),
                                          QStringLiteral("propertiesPanel"), QStringLiteral("timelinePanel") };
        for (const QString& name : expectedPanels)
            QVERIFY2(findItem(window->contentItem(), name), qPrintable(name));
        // A fresh start without a chosen layout asks for one; "Decide later" leaves the panels clear.
        QTRY_VERIFY(evaluate(window, QStringLiteral("layoutChooserDialog.opened")).toBool());
        evaluate(window, QStringLiteral("layoutChooserDialog.reject()"));
        QTRY_VERIFY(!evaluate(window, QStringLiteral("layoutChooserDialog.visible")).toBool());
        QVERIFY2(qmlWarnings->messages().isEmpty(), qPrintable(qmlWarnings->messages().join(QLatin1Char('\n'))));
    }

    void panelBordersShowInTheGrab()
    {
        QQuickWindow* window = mainWindow();
        QVERIFY(window);
        QTest::qWait(300);
        const QImage grab = window->grabWindow();
        QVERIFY(!grab.isNull());
        QVERIFY(grab.save(artifactPath(QStringLiteral("main-window.png"))));
        const qreal ratio = grab.devicePixelRatio();

        for (const char* name : { "assetsPanel", "previewPanel", "propertiesPanel", "timelinePanel" }) {
            auto* panel = findItem(window->contentItem(), QString::fromLatin1(name));
            QVERIFY2(panel, name);
            const QColor border = QQmlProperty::read(panel, QStringLiteral("border.color")).value<QColor>();
            QVERIFY2(border == QColor(QStringLiteral("#2e2e2e")) || border == QColor(QStringLiteral("#dedede")),
                     qPrintable(border.name()));
            // The left and right edges at mid height (the top and bottom edges lie on fractional rows).
            const QPointF edges[] = { { 0.5, panel->height() / 2 }, { panel->width() - 0.5, panel->height() / 2 } };
            for (const QPointF& edge : edges) {
                const QPointF scene = panel->mapToScene(edge) * ratio;
                const QPoint at(qFloor(scene.x()), qFloor(scene.y()));
                QString got;
                QVERIFY2(pixelMatches(grab, at, border, &got),
                         qPrintable(QStringLiteral("%1 at %2,%3 is %4").arg(QLatin1String(name)).arg(at.x()).arg(at.y()).arg(got)));
            }
        }
    }

    // The timeline panel mirrors the real controller's track maps after a three-track edit, and its
    // picture is saved. (The controller's track view gives no maps until it is built.)
    void timelinePanelOnTheControllersTracks()
    {
        QQuickWindow* window = mainWindow();
        QVERIFY(window);
        auto* controller = qobject_cast<AppController*>(evaluate(window, QStringLiteral("EditorState")).value<QObject*>());
        QVERIFY(controller);
        AppControllerTestAccess::edit(*controller, [](ornik::Project& project) {
            for (ornik::TrackType type : { ornik::TrackType::Video, ornik::TrackType::Audio, ornik::TrackType::Text }) {
                ornik::Track track;
                track.type = type;
                project.tracks.append(track);
            }
        });
        QQuickItem* panel = findItem(window->contentItem(), QStringLiteral("timelinePanel"));
        QVERIFY(panel);
        QCOMPARE(panel->property("tracks").toList(), controller->tracks());
        const QString offsets = QStringLiteral("timelinePanel.geometry.trackOffsetY(EditorState.tracks.length) === "
                                               "(EditorState.tracks.length > 0 ? timelinePanel.geometry.totalTracksHeight() + 6 : 0)");
        QVERIFY(evaluate(window, offsets).toBool());

        QTest::qWait(300);
        const QImage grab = window->grabWindow();
        const QRectF area = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        const QImage picture = grab.copy((QRectF(area.topLeft() * grab.devicePixelRatio(), area.size() * grab.devicePixelRatio())).toAlignedRect());
        QVERIFY(picture.save(artifactPath(QStringLiteral("timeline-three-tracks.png"))));
        // The add-track corner's right line beside the pinned band.
        QQuickItem* line = findItem(panel, QStringLiteral("cornerRightLine"));
        QVERIFY(line);
        const QPointF linePoint = line->mapToScene(QPointF(0.5, line->height() / 2)) * grab.devicePixelRatio();
        QString got;
        QVERIFY2(pixelMatches(grab, QPoint(qFloor(linePoint.x()), qFloor(linePoint.y())),
                              QQmlProperty::read(panel, QStringLiteral("border.color")).value<QColor>(), &got),
                 qPrintable(got));
    }

    // Escape leaves the full-screen preview on the window itself; in the normal layout it changes nothing.
    void escapeLeavesTheFullScreenPreview()
    {
        QQuickWindow* window = mainWindow();
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(window->property("previewFullscreen").toBool(), false);
        QVERIFY(QMetaObject::invokeMethod(window, "togglePreviewFullscreen"));
        QCOMPARE(window->property("previewFullscreen").toBool(), true);
        QCOMPARE(window->visibility(), QWindow::FullScreen);
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(window->property("previewFullscreen").toBool(), false);
        QCOMPARE(window->visibility(), QWindow::Windowed);
    }
};

// Runs in the application object's constructor, before start-up builds its services and loads the
// window: settings and data go to the test folders, and the tests are queued for the event loop.
static void prepareStartup()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    // The edits below leave a dirty project, autosaved at exit: a recovery file of an earlier run
    // would put its prompt over the window. Its folder is named after the application.
    AppIdentity::apply();
    QFile::remove(AppController::recoveryFilePath());
    qmlWarnings = std::make_unique<WarningLog>(QStringLiteral("qrc:/qt/qml/Ornik/"));
    QTimer::singleShot(0, qApp, [] {
        TestMainWindow test;
        const int failures = QTest::qExec(&test, testArguments);
        qmlWarnings.reset();
        QCoreApplication::exit(failures);
    });
}
Q_COREAPP_STARTUP_FUNCTION(prepareStartup)

int main(int argc, char* argv[])
{
    for (int i = 0; i < argc; ++i)
        testArguments << QString::fromLocal8Bit(argv[i]);
    // Start-up reads no arguments; Qt's own would be taken by the application object.
    int startupArgc = 1;
    return AppStartup::run(startupArgc, argv, QUrl(QStringLiteral("qrc:/qt/qml/Ornik/Main.qml")));
}

#include "tst_mainwindow_gl.moc"
