/*
 * Checks the controller's starting values, undo steps, selection, playback signals and preview
 * signals on real controllers built by the fixture. The tests take a new controller from the
 * fixture, change its project or settings through the test access class, then compare the project
 * and the signals that came out. Edits go in through Access::edit(), or through a push and a
 * finish where the two halves are checked apart. The recorder proves which controller signals came
 * and in what order, while signal spies count single ones. Stored settings are shared by the whole
 * run, so they are emptied before each test.
 */
#include "controller/AppController.h"
#include "controller/AppControllerInternal.h"
#include "controller/EditorState.h"

#include "library/AssetLibrary.h"
#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/AssetLibraryTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QMetaMethod>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;

namespace {

// Records the name of every signal of the controller, in emission order. Connected after construction,
// so each entry comes after what the constructor's own connections ran for that signal.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(AppController& controller)
    {
        // The meta-object is the base controller's, so the recorder would not notice signals
        // declared in a subclass such as EditorState.
        const QMetaObject& meta = AppController::staticMetaObject;
        // The connect() overload that takes indexes needs the slot's absolute index, which
        // indexOfSlot() gives. The string must match the slot's signature: after a rename it would
        // yield -1 and nothing would be recorded.
        const int slot = metaObject()->indexOfSlot("record()");
        // Starting at methodOffset() leaves out what QObject declares, such as destroyed(), so a
        // test that deletes the controller sees only the controller's own signals. record() takes
        // no arguments and therefore fits a signal of any signature.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                QMetaObject::connect(&controller, i, this, slot);
        }
    }
    // Empties the list as it returns it, so the next call covers only what was emitted since this
    // one.
    QStringList take() { return std::exchange(names, {}); }

public slots:
    // sender() and senderSignalIndex() have meaning only while a signal is running this slot, so
    // the name is looked up here and not later in take().
    void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }

private:
    QStringList names;
};

// Times are in microseconds: a duration of 1000000 is one second. The source end equals the
// timeline duration, and fields not set here keep their defaults.
Clip clipOf(const QString& id, TimeUs startUs, TimeUs durationUs)
{
    Clip clip;
    clip.id = id;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

// Changes the project without any undo step; callers pass it to Access::edit() to get one. The
// label is the same each time, so only the times tell bookmarks apart.
void addBookmark(Project& project, TimeUs timeUs)
{
    project.bookmarks.append(Bookmark{ timeUs, QStringLiteral("b") });
}

} // namespace

class TestAppController : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Declared after the settings directory and so destroyed before it.
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller"));
    }
    // Qt Test runs this before each test function and each data row, after initTestCase() has set
    // up the settings. Without it, the author stored by one test would break the empty author
    // expected in defaults().
    void init() { QSettings().clear(); }

    void defaults()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        QCOMPARE(c.snapEnabled(), true);
        QCOMPARE(c.rippleEnabled(), false);
        QCOMPARE(c.playing(), false);
        QCOMPARE(c.playheadSeconds(), 0.0);
        // For all of these indexes, -1 stands for nothing selected or dragged; 0 would be the
        // first item.
        for (int index : { c.selectedTrack(), c.selectedClip(), c.selectedSubtitleCue(), c.selectedTransitionTrack(),
                           c.selectedTransitionLeftClip(), c.draggingAssetIndex() })
            QCOMPARE(index, -1);
        QCOMPARE(c.guideType(), QStringLiteral("thirds"));
        QCOMPARE(c.hasUnsavedChanges(), false);
        // undoStackKeepsFiftySteps() relies on this limit and has to change with it.
        QCOMPARE(Access::undoStack(c).undoLimit(), 50);
        QCOMPARE(c.assetLibrary(), nullptr);

        const Project& project = Access::project(c);
        QCOMPARE(project.tracks.size(), 1);
        QCOMPARE(project.tracks.at(0).type, TrackType::Video);
        QVERIFY(project.tracks.at(0).clips.isEmpty());
        QCOMPARE(project.projectName, QStringLiteral("Untitled Project"));
        QCOMPARE(project.width, 1920);
        QCOMPARE(project.height, 1080);
        QCOMPARE(project.fps, 30);
        QCOMPARE(project.sampleRate, 48000);
        QCOMPARE(project.background.kind, 0);
        QCOMPARE(project.background.color, QColor(Qt::black));
        QCOMPARE(project.background.blurStrength, 20.0);
        QCOMPARE(project.author, QString());

        QTimer* timer = Access::autosaveTimer(c);
        QVERIFY(timer);
        // Having the controller as parent ties the timer's lifetime to it.
        QCOMPARE(timer->parent(), &c);
        // In milliseconds, so the timer fires every 15 seconds. It repeats and already runs on a
        // new project without unsaved changes.
        QCOMPARE(timer->interval(), 15000);
        QVERIFY(!timer->isSingleShot());
        QVERIFY(timer->isActive());
    }

    void authorAndEditorSettingsAreRead()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("authorName"), QStringLiteral("Ann"));
        settings.setValue(QStringLiteral("preview/guideType"), QStringLiteral("center"));
        // The values must be stored before make(), because the checks right after it expect them
        // to have been read during construction.
        settings.sync();
        auto controller = fixture.make();
        QCOMPARE(Access::project(*controller).author, QStringLiteral("Ann"));
        QCOMPARE(controller->guideType(), QStringLiteral("center"));
    }

    void editorStateAddsOnlyItsName()
    {
        auto controller = fixture.make<EditorState>();
        QCOMPARE(controller->metaObject()->className(), "EditorState");
        QVERIFY(controller->inherits("EditorState"));
        QVERIFY(controller->inherits("AppController"));
        const QMetaObject& meta = EditorState::staticMetaObject;
        // A class with no members of its own has a count equal to its offset: one that inherits 40
        // properties and adds none has 40 for both. A property, signal, slot or enum added to
        // EditorState makes one of these checks fail.
        QCOMPARE(meta.propertyCount(), meta.propertyOffset());
        QCOMPARE(meta.methodCount(), meta.methodOffset());
        QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    }

    // The push records the step; the finish announces the edit, each signal once.
    void oneEditIsAnnouncedOnceWhenItFinishes()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        // Set before the recorder connects, so it is not recorded. It gives finishEdit() an old
        // message to clear, which is why lastMessageChanged is expected below.
        Access::setLastMessage(c, QStringLiteral("Imported"));
        SignalRecorder recorder(c);
        // This must be a copy taken before the append: the push gets the old state from it, while
        // Access::project() already holds the new one.
        const Project before = Access::project(c);
        Access::project(c).tracks[0].clips.append(clipOf(QStringLiteral("a"), 0, 1000000));
        Access::pushProjectEdit(c, before, QStringLiteral("Add"));
        QCOMPARE(recorder.take(), QStringList({"undoStackChanged", "dirtyChanged"}));
        Access::finishEdit(c, QStringLiteral("Clip added"));
        // The order is part of the check, so rearranging the emits in finishEdit() fails here even
        // if the same signals are sent.
        QCOMPARE(recorder.take(), QStringList({
            "selectedTransitionDataChanged", "tracksChanged", "bookmarksChanged", "projectNameChanged",
            "backgroundChanged", "editCapabilitiesChanged", "selectedClipDataChanged", "lastMessageChanged" }));
        QCOMPARE(c.lastMessage(), QString());
        QVERIFY(c.hasUnsavedChanges());
        QVERIFY(c.undoAvailable());
    }

    void undoStackKeepsFiftySteps()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        QJsonObject afterFirst;
        // One edit more than the limit: the 51st pushes out the first step. Undoing the remaining
        // 50 therefore stops at the state after edit 1, with the single bookmark at 1000.
        for (int i = 1; i <= 51; ++i) {
            Access::edit(c, [i](Project& p) { addBookmark(p, i * 1000); });
            if (i == 1)
                afterFirst = Access::project(c).toJson();
        }
        QCOMPARE(Access::undoStack(c).count(), 50);
        while (c.undoAvailable())
            c.undo();
        QCOMPARE(Access::project(c).toJson(), afterFirst);
        QCOMPARE(Access::project(c).bookmarks.size(), 1);
    }

    void undoMarksTheProjectDirty()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Access::edit(c, [](Project& p) { addBookmark(p, 5); });
        Access::setDirty(c, false);
        Access::edit(c, [](Project& p) { addBookmark(p, 6); });
        // Both the current state and the one undo() returns to were marked as saved. The undo must
        // still set the flag, not bring back an earlier value of it.
        Access::setDirty(c, false);
        QSignalSpy dirty(&c, &AppController::dirtyChanged);
        c.undo();
        QVERIFY(c.hasUnsavedChanges());
        QCOMPARE(dirty.count(), 1);
    }

    void nothingToStepEmitsNothing()
    {
        auto controller = fixture.make();
        SignalRecorder recorder(*controller);
        controller->undo();
        controller->redo();
        QCOMPARE(recorder.take(), QStringList());
    }

    void destructionRunsNoIndexHandler()
    {
        auto controller = fixture.make();
        for (int i = 0; i < 3; ++i)
            Access::edit(*controller, [i](Project& p) { addBookmark(p, i); });
        // Leaves two steps done and one to redo, so the stack goes away with its index in the
        // middle. A QUndoStack clears itself when destroyed and can report an index change then,
        // which must not reach a controller that is being torn down.
        controller->undo();
        SignalRecorder recorder(*controller);
        QSignalSpy resets(controller->timelineModel(), &QAbstractItemModel::modelReset);
        controller.reset();
        // The recorder and the spy outlive the controller and keep what they saw during its
        // destruction.
        QCOMPARE(recorder.take(), QStringList());
        QCOMPARE(resets.count(), 0);
    }

    void redoRestoresTheSyncedCrossfade()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Access::edit(c, [](Project& p) {
            // Clip a ends at 2000000 and b starts at 1500000, so they overlap by 500000. The edit
            // itself turns that overlap into the one transition checked below; nothing here adds
            // it.
            p.tracks[0].clips = { clipOf(QStringLiteral("a"), 0, 2000000), clipOf(QStringLiteral("b"), 1500000, 2000000) };
        });
        const Project edited = Access::project(c);
        QCOMPARE(edited.tracks.at(0).transitions.size(), 1);
        QCOMPARE(edited.tracks.at(0).transitions.at(0).durationUs, 500000);
        c.undo();
        QVERIFY(Access::project(c).tracks.at(0).transitions.isEmpty());
        c.redo();
        QCOMPARE(Access::project(c).toJson(), edited.toJson());
        // The same id shows that redo brings back the recorded transition and does not build a new
        // one from the overlap.
        QCOMPARE(Access::project(c).tracks.at(0).transitions.at(0).id, edited.tracks.at(0).transitions.at(0).id);
    }

    void undoStepsKeepLiveAssets()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        MediaAsset older;
        older.id = QStringLiteral("older");
        older.name = QStringLiteral("older.mp4");
        Access::edit(c, [&](Project& p) {
            p.addAsset(older);
            addBookmark(p, 1);
        });
        Access::edit(c, [](Project& p) { addBookmark(p, 2); });
        // An import bypasses the undo stack; a later probe result refines the older record in place.
        MediaAsset imported;
        imported.id = QStringLiteral("imported");
        Access::project(c).addAsset(imported);
        // Written straight into the project, so the steps recorded above know neither this
        // duration nor the imported asset.
        Access::project(c).asset(QStringLiteral("older"))->durationUs = 7000000;

        c.undo();
        c.undo();
        // This reference is used again after the redos, so undo and redo must change the same
        // Project object in place. The state before the first edit had no assets, yet both must
        // still be there.
        Project& project = Access::project(c);
        QVERIFY(project.bookmarks.isEmpty());
        QCOMPARE(project.assetOrder, QList<QString>({ "older", "imported" }));
        QCOMPARE(project.asset(QStringLiteral("older"))->durationUs, 7000000);
        c.redo();
        c.redo();
        QCOMPARE(project.bookmarks.size(), 2);
        QCOMPARE(project.assetOrder, QList<QString>({ "older", "imported" }));
        QCOMPARE(project.assets.size(), 2);
        QCOMPARE(project.asset(QStringLiteral("older"))->durationUs, 7000000);
    }

    void undoStepsKeepImportsInTheLibrary()
    {
        QTemporaryDir media;
        // QVERIFY returns only from the lambda: a failed open is reported, but the test goes on to
        // the next statement.
        const auto write = [&media](const QString& name) {
            QFile file(media.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        };
        write(QStringLiteral("b.png"));
        write(QStringLiteral("a.png"));
        AssetLibrary library;
        // Checks the model's consistency whenever it signals a change, and aborts on a fault.
        // Wrong row signals during import, sort or undo are therefore caught even where no line
        // here compares them.
        QAbstractItemModelTester tester(&library, QAbstractItemModelTester::FailureReportingMode::Fatal);
        auto controller = fixture.make(&library);
        AppController& c = *controller;
        QCOMPARE(c.assetLibrary(), &library);

        Access::edit(c, [](Project& p) { addBookmark(p, 1); });
        library.importFiles({ media.filePath("b.png"), media.filePath("a.png") });
        QCOMPARE(library.rowCount(), 2);
        Access::edit(c, [](Project& p) { addBookmark(p, 2); }); // its snapshots list b, a
        library.sortByName();
        // Ids are kept in sorted order, a then b, so the loop below can find the assets after the
        // rows have been reset.
        const QStringList sorted = { library.assetIdAt(0), library.assetIdAt(1) };
        QCOMPARE(library.assetAt(0).value("name").toString(), QStringLiteral("a.png"));

        // The newer step's order differs from the sorted one: the library re-reads its rows.
        QSignalSpy resets(&library, &QAbstractItemModel::modelReset);
        c.undo();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(library.rowCount(), 2);
        c.undo();
        QVERIFY(Access::project(c).bookmarks.isEmpty());
        QCOMPARE(library.rowCount(), 2);
        c.redo();
        c.redo();
        QCOMPARE(Access::project(c).bookmarks.size(), 2);
        QCOMPARE(library.rowCount(), 2);
        for (const QString& id : sorted)
            QVERIFY(Access::project(c).asset(id));
        // Waits for the work started by the import to end, so that its own metadata signals do not
        // land in the recorder created next.
        QTRY_VERIFY(AssetLibraryTestAccess::isIdle(library));

        SignalRecorder recorder(c);
        emit library.assetMetadataChanged(sorted.at(0));
        QCOMPARE(recorder.take(), QStringList({ "editCapabilitiesChanged" }));
        controller.reset();
    }

    void normalizeSelection_data()
    {
        QTest::addColumn<QList<ClipRef>>("pairs");
        QTest::addColumn<ClipRef>("primary");
        QTest::addColumn<QList<ClipRef>>("expectedPairs");
        QTest::addColumn<ClipRef>("expectedPrimary");
        const ClipRef none{ -1, -1 };
        QTest::newRow("duplicate and past the last clip")
            << QList<ClipRef>{ { 0, 0 }, { 0, 0 }, { 0, 7 } } << ClipRef{ 0, 0 } << QList<ClipRef>{ { 0, 0 } }
            << ClipRef{ 0, 0 };
        QTest::newRow("invalid primary becomes the last pair")
            << QList<ClipRef>{ { 0, 0 }, { 0, 1 } } << ClipRef{ 5, 5 } << QList<ClipRef>{ { 0, 0 }, { 0, 1 } }
            << ClipRef{ 0, 1 };
        QTest::newRow("all invalid") << QList<ClipRef>{ { 1, 0 }, { -1, 0 }, { 0, 2 } } << ClipRef{ 0, 0 }
                                     << QList<ClipRef>{} << none;
        // A primary clip that exists is kept even when the list lacks it, and it is not added to
        // the list.
        QTest::newRow("valid unlisted primary stays")
            << QList<ClipRef>{ { 0, 0 } } << ClipRef{ 0, 1 } << QList<ClipRef>{ { 0, 0 } } << ClipRef{ 0, 1 };
    }
    void normalizeSelection()
    {
        QFETCH(QList<ClipRef>, pairs);
        QFETCH(ClipRef, primary);
        QFETCH(QList<ClipRef>, expectedPairs);
        QFETCH(ClipRef, expectedPrimary);
        auto controller = fixture.make();
        AppController& c = *controller;
        // Two clips on the only track make { 0, 0 } and { 0, 1 } the only valid pairs. In the
        // rows, { 0, 7 } and { 0, 2 } lie past the last clip, and { 1, 0 } names a track that does
        // not exist.
        Access::project(c).tracks[0].clips = { clipOf("a", 0, 1000000), clipOf("b", 1000000, 1000000) };
        Access::setSelection(c, pairs, primary.trackIndex, primary.clipIndex);
        Access::normalizeSelection(c);
        QCOMPARE(Access::selectionPairs(c), expectedPairs);
        QCOMPARE(ClipRef({ c.selectedTrack(), c.selectedClip() }), expectedPrimary);
    }

    void clearSelection()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        SignalRecorder recorder(c);
        c.clearSelection();
        QCOMPARE(recorder.take(), QStringList());

        Access::project(c).tracks[0].clips = { clipOf("a", 0, 1000000) };
        // The recorder is already connected, so this setter must emit nothing: the four signals
        // below belong to clearSelection() alone.
        Access::setSelection(c, { { 0, 0 } }, 0, 0);
        c.clearSelection();
        QCOMPARE(recorder.take(), QStringList({ "selectedClipDataChanged", "editCapabilitiesChanged", "selectionChanged",
                                                "selectedTransitionDataChanged" }));
        QCOMPARE(c.selection(), QVariantList());
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>());
        QCOMPARE(c.selectedTrack(), -1);
        QCOMPARE(c.selectedClip(), -1);
    }

    void enginePlayheadCountsOnlyWhilePlaying()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        QSignalSpy playhead(&c, &AppController::playheadSecondsChanged);
        // Emitted in the engine's place. While the controller is not playing, a position from the
        // engine must not move the playhead.
        emit c.playback()->playheadUsChanged(5000000);
        QCOMPARE(Access::playheadUs(c), 0);
        QCOMPARE(playhead.count(), 0);

        Access::setPlayingFlag(c, true);
        emit c.playback()->playheadUsChanged(5000000);
        // Repeating the same position must not announce it again, hence a count of 1.
        emit c.playback()->playheadUsChanged(5000000);
        QCOMPARE(Access::playheadUs(c), 5000000);
        QCOMPARE(playhead.count(), 1);

        // The engine stopped by itself.
        QSignalSpy playing(&c, &AppController::playingChanged);
        emit c.playback()->playingChanged();
        QCOMPARE(c.playing(), false);
        QCOMPARE(playing.count(), 1);
        // The flag is already false by now, so a second report changes nothing and is not passed
        // on.
        emit c.playback()->playingChanged();
        QCOMPARE(playing.count(), 1);
    }

    void previewFramesRaiseTheRevision()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        ClipPreviewPlayer& player = Access::previewPlayer(c);
        QSignalSpy frames(&player, &ClipPreviewPlayer::frameChanged);
        QSignalSpy sizes(&player, &ClipPreviewPlayer::frameSizeChanged);
        QSignalSpy revisions(&c, &AppController::speedCurveFrameChanged);
        Clip clip = clipOf("v", 0, 2000000);
        clip.path = QStringLiteral("/media/any.mp4");
        player.setClip(clip, 48000, 30);
        // Frames arrive through the event loop, which this macro keeps running until the first one
        // is there.
        QTRY_VERIFY(frames.count() >= 1);
        QCOMPARE(c.speedCurveRevision(), int(frames.count()));
        // A new frame and a new frame size both send this signal, but only a frame raises the
        // revision. One of each gives revision 1 and two signals.
        QCOMPARE(revisions.count(), frames.count() + sizes.count());
        QCOMPARE(c.speedCurveFrameSize(), QSize(64, 36));
    }

    void forwardedSignals()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        QSignalSpy tiles(&c, &AppController::filmstripTileReady);
        QSignalSpy ranges(&c, &AppController::waveformRangeReady);
        SignalRecorder recorder(c);
        emit Access::filmstripCache(c).tileReady(QStringLiteral("/a.mp4"));
        emit Access::waveformCache(c).rangeReady(QStringLiteral("/b.wav"));
        ClipPreviewPlayer& player = Access::previewPlayer(c);
        emit player.positionChanged();
        emit player.playingChanged();
        emit player.durationChanged();
        emit player.frameSizeChanged();
        QCOMPARE(recorder.take(), QStringList({ "filmstripTileReady", "waveformRangeReady", "speedCurvePositionChanged",
                                                "speedCurvePlayingChanged", "speedCurveChanged",
                                                "speedCurveFrameChanged" }));
        QCOMPARE(tiles.at(0).at(0).toString(), QStringLiteral("/a.mp4"));
        QCOMPARE(ranges.at(0).at(0).toString(), QStringLiteral("/b.wav"));
        // frameSizeChanged was forwarded above as speedCurveFrameChanged, yet no frame came, so
        // the revision stays at 0.
        QCOMPARE(c.speedCurveRevision(), 0);
    }

    void canvasCropMode()
    {
        auto controller = fixture.make();
        QSignalSpy changed(controller.get(), &AppController::canvasCropModeChanged);
        controller->setCanvasCropMode(true);
        // Setting the value it already has must not send the signal again.
        controller->setCanvasCropMode(true);
        QCOMPARE(controller->canvasCropMode(), true);
        QCOMPARE(changed.count(), 1);
    }
};

// The classes with Q_OBJECT are defined in this source file, so the moc output is included below,
// after both are complete.
QTEST_MAIN(TestAppController)
#include "tst_appcontroller.moc"
