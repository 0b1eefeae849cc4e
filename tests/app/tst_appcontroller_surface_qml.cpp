#include "controller/AppController.h"
#include "controller/EditorState.h"
#include "shell/AppStartup.h"

#include "model/Project.h"

#include "CutoutJobFakes.h"
#include "SpeechJobFakes.h"
#include "ToolJobTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;

// The controller as QML reaches it: through the singletons EditorState and AppController of Ornik 1.0,
// published by the program's own start-up code, with each defaulted invokable called from QML with its
// last argument left out.
namespace {

// What the singletons answer; the test points it at the controller of the running case.
AppStartup::PublishedServices services;

} // namespace

class TestAppControllerSurfaceQml : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir files;
    ControllerFixture fixture;
    std::unique_ptr<EditorState> c;
    std::unique_ptr<QQmlEngine> engine;

    // Runs `body` as the body of a QML function with the module imported; its return value. The import
    // is unversioned, as in the program's own files: on Qt 6.4 "import Ornik 1.0" refuses the module's
    // static plugin once start-up has registered the services into the namespace.
    QVariant runInQml(const QString& body)
    {
        QQmlComponent component(engine.get());
        component.setData(QStringLiteral("import QtQml\nimport Ornik\nQtObject { function run() { %1 } }\n")
                              .arg(body)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/surface-test.qml")));
        const std::unique_ptr<QObject> object(component.create());
        if (!object) {
            qWarning("%s", qPrintable(component.errorString()));
            return QStringLiteral("(component failed)");
        }
        QVariant result;
        if (!QMetaObject::invokeMethod(object.get(), "run", Q_RETURN_ARG(QVariant, result)))
            return QStringLiteral("(call failed)");
        return result;
    }

    // A video track, then an audio track holding `clip` (track 1, clip 0).
    void audioTimeline(const Clip& clip)
    {
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {clip};
        Access::project(*c).tracks = {Track(), audio};
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_surface_qml"));
        QVERIFY(files.isValid());
    }

    void init()
    {
        c = fixture.make<EditorState>();
        services.controller = c.get();
        // Publishing names only the services present: once, with a controller in place.
        static const bool published = (AppStartup::publishServices(&services), true);
        Q_UNUSED(published);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanup()
    {
        engine.reset();
        services.controller = nullptr;
        c.reset();
    }

    void bothNamesGiveTheOneObject()
    {
        QCOMPARE(runInQml(QStringLiteral("return EditorState === AppController")), QVariant(true));
        QCOMPARE(runInQml(QStringLiteral("return AppController.snapEnabled")), QVariant(true));
        QCOMPARE(runInQml(QStringLiteral("EditorState.snapEnabled = false; return AppController.snapEnabled")),
                 QVariant(false));
        QVERIFY(!c->snapEnabled());
        c->setSnapEnabled(true);
        QCOMPARE(runInQml(QStringLiteral("return [EditorState.snapEnabled, AppController.snapEnabled]")).toList(),
                 QVariantList({true, true}));
    }

    void theEngineLeavesTheControllerAlive()
    {
        const QString name = runInQml(QStringLiteral("return EditorState.projectName")).toString();
        QCOMPARE(name, QStringLiteral("Untitled Project"));
        QCOMPARE(QQmlEngine::objectOwnership(c.get()), QQmlEngine::CppOwnership);
        QPointer<EditorState> alive(c.get());
        engine->collectGarbage();
        engine.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        QCOMPARE(alive->projectName(), QStringLiteral("Untitled Project"));
    }

    void selectedClipDataIsAnEmptyMapInQml()
    {
        QCOMPARE(runInQml(QStringLiteral("const d = EditorState.selectedClipData;"
                                         " return typeof d === 'object' && Object.keys(d).length === 0")),
                 QVariant(true));
    }

    void importSubtitleFileImportsAtThePlayhead()
    {
        const QString path = files.filePath(QStringLiteral("cues.srt"));
        QFile srt(path);
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:00,000 --> 00:00:01,500\nHello\n\n");
        srt.close();
        Access::project(*c).tracks[0].clips = {clipOf(QStringLiteral("v"), 0, 10 * kSecond)};
        c->setPlayheadSeconds(2.5);

        const QString url = QUrl::fromLocalFile(path).toString();
        QCOMPARE(runInQml(QStringLiteral("return EditorState.importSubtitleFile(\"%1\")").arg(url)), QVariant(true));
        const QVariantMap added = c->selectedClipData();
        QCOMPARE(added.value(QStringLiteral("kind")).toString(), QStringLiteral("subtitle"));
        QCOMPARE(added.value(QStringLiteral("start")).toDouble(), 2.5);
    }

    void generateSubtitlesPassesAnEmptyLanguage()
    {
        auto fake = std::make_shared<FakeSpeech>();
        fake->language = QStringLiteral("not called");
        c->setJobEngines(fake->engines());
        Clip voice = clipOf(QStringLiteral("voice"), 0, 2 * kSecond, ClipType::Audio);
        voice.path = QStringLiteral("/media/voice.wav");
        audioTimeline(voice);

        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        runInQml(QStringLiteral("EditorState.generateSubtitlesForClip(1, 0)"));
        QVERIFY(finished.wait(10000));
        QVERIFY(settleJobs(*c));
        std::lock_guard lock(fake->mutex);
        QCOMPARE(fake->language, QString());
    }

    void segmentationSessionIsOrdinary()
    {
        auto fake = std::make_shared<FakeCutout>();
        c->setJobEngines(fake->engines());
        Access::project(*c).tracks[0].clips = {clipOf(QStringLiteral("v"), 0, 10 * kSecond)};
        c->beginSegmentationSession(0, 0, 1.0, true);
        QVERIFY(c->segmentationForTemplate());

        runInQml(QStringLiteral("EditorState.beginSegmentationSession(0, 0, 1.0)"));
        QVERIFY(c->segmentSessionActive());
        QVERIFY(!c->segmentationForTemplate());
        QVERIFY(QTest::qWaitFor([this] { return !c->segmentEncoding(); }, 10000));
        c->endSegmentationSession();
        QVERIFY(settleJobs(*c));
    }

    void previewDragIsEditClip()
    {
        Access::project(*c).tracks[0].clips = {clipOf(QStringLiteral("v"), 0, 10 * kSecond)};
        runInQml(QStringLiteral("EditorState.beginPreviewDrag()"));
        c->previewSetClipPosition(0, 0, 40, 30);
        runInQml(QStringLiteral("EditorState.commitPreviewDrag()"));
        const QUndoStack& stack = Access::undoStack(*c);
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), QStringLiteral("Edit clip"));
    }

    void propertyBaseValueFallsBackToZero()
    {
        QCOMPARE(runInQml(QStringLiteral("return EditorState.propertyBaseValue(-1, -1, \"posX\")")), QVariant(0.0));
        QCOMPARE(runInQml(QStringLiteral("return EditorState.propertyBaseValue(-1, -1, \"posX\", 7)")), QVariant(7.0));
    }

    void trimCursorIs28PixelsHigh()
    {
        runInQml(QStringLiteral("EditorState.setTimelineTrimCursor(1)"));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->pixmap().height(), 28);
        runInQml(QStringLiteral("EditorState.setTimelineTrimCursor(0)"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void subtitleWaveformAsksFor240Samples()
    {
        const QString clicks = clickTrack();
        QVERIFY(!clicks.isEmpty());
        Clip clip = clipOf(QStringLiteral("clicks"), 0, 10 * kSecond, ClipType::Audio);
        clip.path = clicks;
        audioTimeline(clip);

        QSignalSpy ready(c.get(), &AppController::subtitleWaveformReady);
        QCOMPARE(runInQml(QStringLiteral("return EditorState.subtitleWaveformPeaks(0, 1).length")), QVariant(0));
        QVERIFY(ready.wait(20000));
        QVERIFY(settleJobs(*c));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.at(0), QVariantList({0.0, 1.0, 240}));
        QCOMPARE(runInQml(QStringLiteral("return EditorState.subtitleWaveformPeaks(0, 1).length")), QVariant(240));
    }
};

QTEST_MAIN(TestAppControllerSurfaceQml)

#include "tst_appcontroller_surface_qml.moc"
