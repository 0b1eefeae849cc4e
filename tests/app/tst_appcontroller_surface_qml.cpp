/*
 * Runs small QML snippets against a real controller and checks the result from C++. For each test
 * init() makes a controller and an engine and points the published services at the controller;
 * cleanup() takes them down in reverse. The publishing itself happens once per process, so what
 * changes between tests is the pointer inside the shared services object. Most tests leave out a
 * last argument in QML and look for the effect of its default, while others cover object identity
 * and lifetime and how many notifications and map builds one edit causes.
 */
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

// The plugin is linked statically, so it has to be pulled in by name; otherwise nothing refers to
// it and "import Ornik" can't be resolved.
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
    // Holds the files that tests write as import sources, apart from the settings directory.
    QTemporaryDir files;
    ControllerFixture fixture;
    std::unique_ptr<EditorState> c;
    // Declared after the controller, so on destruction the engine also goes first.
    std::unique_ptr<QQmlEngine> engine;

    // Runs `body` as the body of a QML function with the module imported; its return value. The import
    // is unversioned, as in the program's own files: on Qt 6.4 "import Ornik 1.0" refuses the module's
    // static plugin once start-up has registered the services into the namespace.
    QVariant runInQml(const QString& body)
    {
        // The body lands inside a function on one line, so several statements need semicolons.
        // Failures come back as texts in brackets, which makes a comparison in the caller fail
        // with a readable value; a caller that ignores the result has to check the effect instead.
        QQmlComponent component(engine.get());
        component.setData(QStringLiteral("import QtQml\nimport Ornik\nQtObject { function run() { %1 } }\n")
                              .arg(body)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/surface-test.qml")));
        // create() hands a parentless object to its caller, so it is freed here at the end of the
        // call.
        const std::unique_ptr<QObject> object(component.create());
        if (!object) {
            qWarning("%s", qPrintable(component.errorString()));
            return QStringLiteral("(component failed)");
        }
        // A QML function without type annotations is exposed with QVariant as its return type, and
        // invokeMethod() needs exactly that type to find it.
        QVariant result;
        if (!QMetaObject::invokeMethod(object.get(), "run", Q_RETURN_ARG(QVariant, result)))
            return QStringLiteral("(call failed)");
        return result;
    }

    // A video track, then an audio track holding `clip` (track 1, clip 0).
    void audioTimeline(const Clip& clip)
    {
        // Replaces the whole track list, so whatever the project held before is gone and the
        // clip's address is fixed at (1, 0).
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
        // Set before publishing, which needs a controller to be present. The services object lives
        // at namespace scope, so the address handed over below stays valid for all tests and later
        // runs merely swap this pointer.
        services.controller = c.get();
        // Publishing names only the services present: once, with a controller in place.
        static const bool published = (AppStartup::publishServices(&services), true);
        Q_UNUSED(published);
        // An engine keeps the singleton instances it has resolved, so a reused one could still
        // answer with the previous test's controller.
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanup()
    {
        // The engine goes while the controller still exists, as its bindings may refer to it. The
        // services pointer is cleared before the object it names is deleted.
        engine.reset();
        services.controller = nullptr;
        c.reset();
    }

    void bothNamesGiveTheOneObject()
    {
        // The strict comparison is true only for the same object; two wrappers with equal values
        // would fail it.
        QCOMPARE(runInQml(QStringLiteral("return EditorState === AppController")), QVariant(true));
        QCOMPARE(runInQml(QStringLiteral("return AppController.snapEnabled")), QVariant(true));
        // Written through one name and read through the other, then read in C++. The way back
        // follows: a C++ write has to be visible under both names.
        QCOMPARE(runInQml(QStringLiteral("EditorState.snapEnabled = false; return AppController.snapEnabled")),
                 QVariant(false));
        QVERIFY(!c->snapEnabled());
        c->setSnapEnabled(true);
        QCOMPARE(runInQml(QStringLiteral("return [EditorState.snapEnabled, AppController.snapEnabled]")).toList(),
                 QVariantList({true, true}));
    }

    void theEngineLeavesTheControllerAlive()
    {
        // A singleton is resolved on first use, so the engine has to read from it before its
        // ownership can be put to the test.
        const QString name = runInQml(QStringLiteral("return EditorState.projectName")).toString();
        QCOMPARE(name, QStringLiteral("Untitled Project"));
        QCOMPARE(QQmlEngine::objectOwnership(c.get()), QQmlEngine::CppOwnership);
        // Turns null by itself if the object is deleted, so the check below doesn't touch freed
        // memory.
        QPointer<EditorState> alive(c.get());
        engine->collectGarbage();
        engine.reset();
        // Deletions requested with deleteLater() wait for the event loop; they are delivered here
        // so that a pending one would show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        QCOMPARE(alive->projectName(), QStringLiteral("Untitled Project"));
    }

    void selectedClipDataIsAnEmptyMapInQml()
    {
        // The key count is needed beside typeof, which also gives 'object' for null;
        // Object.keys(null) would throw and the result would not be true.
        QCOMPARE(runInQml(QStringLiteral("const d = EditorState.selectedClipData;"
                                         " return typeof d === 'object' && Object.keys(d).length === 0")),
                 QVariant(true));
    }

    void importSubtitleFileImportsAtThePlayhead()
    {
        const QString path = files.filePath(QStringLiteral("cues.srt"));
        QFile srt(path);
        QVERIFY(srt.open(QIODevice::WriteOnly));
        // The cue starts at zero in the file, so a start of 2.5 in the project can come only from
        // the playhead set below.
        srt.write("1\n00:00:00,000 --> 00:00:01,500\nHello\n\n");
        srt.close();
        Access::project(*c).tracks[0].clips = {clipOf(QStringLiteral("v"), 0, 10 * kSecond)};
        c->setPlayheadSeconds(2.5);

        const QString url = QUrl::fromLocalFile(path).toString();
        QCOMPARE(runInQml(QStringLiteral("return EditorState.importSubtitleFile(\"%1\")").arg(url)), QVariant(true));
        // Importing leaves the new subtitle selected, so the selection data describes the imported
        // clip.
        const QVariantMap added = c->selectedClipData();
        QCOMPARE(added.value(QStringLiteral("kind")).toString(), QStringLiteral("subtitle"));
        QCOMPARE(added.value(QStringLiteral("start")).toDouble(), 2.5);
    }

    void generateSubtitlesPassesAnEmptyLanguage()
    {
        auto fake = std::make_shared<FakeSpeech>();
        // A starting value other than empty, so that an engine that was never called can't pass
        // for one that received an empty language.
        fake->language = QStringLiteral("not called");
        c->setJobEngines(fake->engines());
        Clip voice = clipOf(QStringLiteral("voice"), 0, 2 * kSecond, ClipType::Audio);
        voice.path = QStringLiteral("/media/voice.wav");
        audioTimeline(voice);

        // The spy exists before the call, so a job that ends quickly is still recorded.
        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        runInQml(QStringLiteral("EditorState.generateSubtitlesForClip(1, 0)"));
        QVERIFY(finished.wait(10000));
        QVERIFY(settleJobs(*c));
        // The fake's mutex is held while its field is read, as the job may have written it on
        // another thread.
        std::lock_guard lock(fake->mutex);
        QCOMPARE(fake->language, QString());
    }

    void segmentationSessionIsOrdinary()
    {
        auto fake = std::make_shared<FakeCutout>();
        c->setJobEngines(fake->engines());
        Access::project(*c).tracks[0].clips = {clipOf(QStringLiteral("v"), 0, 10 * kSecond)};
        // Turns the template flag on first. The QML call then has to switch it off through its
        // default; without this step a flag that was never set would pass as well.
        c->beginSegmentationSession(0, 0, 1.0, true);
        QVERIFY(c->segmentationForTemplate());

        runInQml(QStringLiteral("EditorState.beginSegmentationSession(0, 0, 1.0)"));
        QVERIFY(c->segmentSessionActive());
        QVERIFY(!c->segmentationForTemplate());
        // The encoding runs on after the call returns, so the session is ended when it is through
        // and the jobs are settled before the controller goes.
        QVERIFY(QTest::qWaitFor([this] { return !c->segmentEncoding(); }, 10000));
        c->endSegmentationSession();
        QVERIFY(settleJobs(*c));
    }

    void previewDragIsEditClip()
    {
        Access::project(*c).tracks[0].clips = {clipOf(QStringLiteral("v"), 0, 10 * kSecond)};
        runInQml(QStringLiteral("EditorState.beginPreviewDrag()"));
        // The change lies between begin and commit, so the drag has something to record. Exactly
        // one undo step must result, named by the default text.
        c->previewSetClipPosition(0, 0, 40, 30);
        runInQml(QStringLiteral("EditorState.commitPreviewDrag()"));
        const QUndoStack& stack = Access::undoStack(*c);
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), QStringLiteral("Edit clip"));
    }

    void propertyBaseValueFallsBackToZero()
    {
        // The indexes name no clip, so the answer is the fallback argument: 0 when it is left out,
        // 7 when it is given.
        QCOMPARE(runInQml(QStringLiteral("return EditorState.propertyBaseValue(-1, -1, \"posX\")")), QVariant(0.0));
        QCOMPARE(runInQml(QStringLiteral("return EditorState.propertyBaseValue(-1, -1, \"posX\", 7)")), QVariant(7.0));
    }

    void trimCursorIs28PixelsHigh()
    {
        runInQml(QStringLiteral("EditorState.setTimelineTrimCursor(1)"));
        // Null when no override is set, hence checked before the pixmap is read. The call with 0
        // below takes the cursor away again, so none is left for later tests.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->pixmap().height(), 28);
        runInQml(QStringLiteral("EditorState.setTimelineTrimCursor(0)"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // An edit or undo step is announced once to a window that reads as the program's does: the timeline's
    // track model and a second reader of `tracks`, and ten inspector tabs reading selectedClipData.
    void oneEditAnnouncesOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("selectionSignals");
        // How often the map is built for all ten readers together. A move costs one build, not
        // ten; a delete leaves no selection, so the empty answer costs none.
        QTest::addColumn<int>("dataBuilds");
        QTest::newRow("move") << QStringLiteral("move") << 0 << 1;
        QTest::newRow("delete") << QStringLiteral("delete") << 1 << 0;
        QTest::newRow("undo move") << QStringLiteral("undo move") << 0 << 1;
        // The undo selects the clip it brings back.
        QTest::newRow("undo delete") << QStringLiteral("undo delete") << 1 << 1;
        // Commands that end on a clip of their own choosing: the right half, the copy.
        QTest::newRow("split left") << QStringLiteral("split left") << 1 << 1;
        QTest::newRow("duplicate") << QStringLiteral("duplicate") << 1 << 1;
    }

    void oneEditAnnouncesOnce()
    {
        QFETCH(QString, action);
        QFETCH(int, selectionSignals);
        QFETCH(int, dataBuilds);
        Access::project(*c).tracks[0].clips = {clipOf(QStringLiteral("a"), 0, kSecond),
                                               clipOf(QStringLiteral("b"), 2 * kSecond, kSecond)};
        // Selects "b", which occupies [2 s, 3 s): moving it to 5 s keeps the selection, and a
        // split at 2.5 s falls in its middle.
        c->selectClip(0, 1);
        // The edit to be undone is made before the window and the spies exist, so its own signals
        // and builds are not counted.
        if (action == QLatin1String("undo move"))
            c->moveClip(0, 1, 5.0);
        else if (action == QLatin1String("undo delete"))
            c->deleteSelectedClip();

        QString readers;
        for (int i = 0; i < 10; ++i)
            readers += QStringLiteral("readonly property var tab%1: EditorState.selectedClipData\n").arg(i);
        QQmlComponent component(engine.get());
        component.setData(QStringLiteral("import QtQml\nimport Ornik\nQtObject {\n"
                                         "property TimelineTrackModel model: TimelineTrackModel { tracks: EditorState.tracks }\n"
                                         "readonly property var tracks: EditorState.tracks\n%1}\n")
                              .arg(readers)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/notification-test.qml")));
        const std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        QObject* model = window->property("model").value<QObject*>();
        QVERIFY(model);
        // Loading the window has already raised the revision and built the map, so both are
        // compared as differences from here.
        const int revision = model->property("revision").toInt();
        const int builds = Access::selectedClipDataBuilds(*c);
        QSignalSpy tracks(c.get(), &AppController::tracksChanged);
        QSignalSpy selection(c.get(), &AppController::selectionChanged);
        QSignalSpy data(c.get(), &AppController::selectedClipDataChanged);

        if (action == QLatin1String("move"))
            c->moveClip(0, 1, 5.0);
        else if (action == QLatin1String("delete"))
            c->deleteSelectedClip();
        else if (action == QLatin1String("split left"))
            c->splitClipLeftAt(0, 1, 2.5);
        else if (action == QLatin1String("duplicate"))
            c->duplicateSelectedClip();
        else
            c->undo();

        QCOMPARE(tracks.count(), 1);
        QCOMPARE(selection.count(), selectionSignals);
        QCOMPARE(data.count(), 1);
        // The model's `tracks` binding must be assigned once per edit; a repeated notification
        // would raise the revision further.
        QCOMPARE(model->property("revision").toInt() - revision, 1);
        QCOMPARE(Access::selectedClipDataBuilds(*c) - builds, dataBuilds);
        // The readers hold what the controller answers now.
        QCOMPARE(window->property("tab9").toMap(), c->selectedClipData());
        QVariantMap track;
        QVERIFY(QMetaObject::invokeMethod(model, "trackAt", Q_RETURN_ARG(QVariantMap, track), Q_ARG(int, 0)));
        // Asks the model for its content as well, since the right number of updates could still
        // deliver an old track list.
        QCOMPARE(track.value(QStringLiteral("clipCount")).toInt(), int(Access::project(*c).tracks.at(0).clips.size()));
    }

    void subtitleWaveformAsksFor240Samples()
    {
        const QString clicks = clickTrack();
        QVERIFY(!clicks.isEmpty());
        Clip clip = clipOf(QStringLiteral("clicks"), 0, 10 * kSecond, ClipType::Audio);
        clip.path = clicks;
        audioTimeline(clip);

        // The first request finds nothing computed and returns an empty list, while the peaks are
        // worked out in the background. The signal repeats the range and the sample count, which
        // reveals the default of 240; the same request then returns that many values.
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
