/*
 * Checks how preview drags of the controller turn live edits into undo steps: a drag takes a
 * snapshot of the project, preview setters change the project in place, and commit pushes one
 * entry while cancel puts the snapshot back. Each test builds a fresh controller over the same
 * small timeline, calls setters by track and clip index, then compares the project as JSON, the
 * undo stack and the signals. Data-driven tests carry the setter itself as a column, so one body
 * serves many setters. The addon catalogs are filled once before the tests, and parameter names
 * and ranges in them match the timeline's effects and transition.
 */
#include "controller/AppController.h"

#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/Project.h"

#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"
#include "KeyframeTestClip.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;
using Command = std::function<void(AppController&)>;

// Lets QTest::addColumn and QFETCH carry the function type through a QVariant. It has to stand at
// global scope, outside the unnamed namespace, because it specializes a Qt template.
Q_DECLARE_METATYPE(Command)

namespace {

Track trackOf(TrackType type, const QList<Clip>& clips)
{
    Track track;
    track.type = type;
    track.clips = clips;
    return track;
}

// The id must match a manifest written in initTestCase. The stored 0.3 differs from the 0.2 that
// the "tint" manifest gives as default, and from the values the tests write, so a write shows up
// as a change.
Effect effectOf(const QString& catalogId)
{
    Effect effect;
    effect.name = catalogId;
    effect.catalogId = catalogId;
    effect.parameters.insert(QStringLiteral("amount"), 0.3);
    return effect;
}

// Keys at 0 and 1 s: a plain edit between them lands nowhere.
void keyTwice(KeyframeTrack<double>& track, double first, double second)
{
    track.setKeyframe(0, first);
    track.setKeyframe(kSecond, second);
}

// Track 0 (video): "v" on [0, 2 s) with the effect "tint" and the audio effect "gain", "w" on [2 s, 4 s),
// the transition "t1" between them. Track 1 (text): "title" on [0, 2 s). Track 2 (video): the image
// "still" on [0, 2 s). Track 3 (audio): "sound" on [0, 2 s). Track 4 (shape): "box" on [0, 2 s). Every
// box has one key at 0. The project also has a name, an asset, a bookmark and a background of its own,
// so that a snapshot comparison covers them.
void useDragTimeline(Project& project)
{
    project.projectName = QStringLiteral("Drag test");
    MediaAsset asset;
    asset.id = QStringLiteral("asset-1");
    asset.path = QStringLiteral("/media/a.mp4");
    asset.name = QStringLiteral("a.mp4");
    project.addAsset(asset);
    project.bookmarks = {Bookmark{kSecond, QStringLiteral("mark")}};
    project.background.color = QColor(Qt::darkBlue);

    Clip v = clipOf("v", 0, 2 * kSecond);
    v.effects = {effectOf(QStringLiteral("tint"))};
    v.audioEffects = {effectOf(QStringLiteral("gain"))};
    Clip title = clipOf("title", 0, 2 * kSecond, ClipType::Text);
    title.textContent = QStringLiteral("Title");
    title.name = QStringLiteral("Title");
    // The order of this list fixes the indices used below: 0 and 1 go to the first video track, 2
    // to text, 3 to the second video track, 4 to audio and 5 to shape. A clip inserted in the
    // middle would shift the rest onto wrong tracks.
    QList<Clip> clips{v, clipOf("w", 2 * kSecond, 2 * kSecond), title,
                      clipOf("still", 0, 2 * kSecond, ClipType::Image),
                      clipOf("sound", 0, 2 * kSecond, ClipType::Audio), clipOf("box", 0, 2 * kSecond, ClipType::Shape)};
    // Runs before the tracks are built, since those take copies of the clips. A key added to this
    // list afterwards would not reach the project.
    for (Clip& clip : clips) {
        clip.x.setKeyframe(0, 0.0);
        clip.y.setKeyframe(0, 0.0);
        clip.width.setKeyframe(0, 640.0);
        clip.height.setKeyframe(0, 360.0);
    }
    Track video = trackOf(TrackType::Video, {clips.at(0), clips.at(1)});
    Transition transition;
    transition.id = QStringLiteral("t1");
    transition.fromClipId = QStringLiteral("v");
    transition.toClipId = QStringLiteral("w");
    // Names the transition package from initTestCase, whose "softness" and "invert" parameters the
    // transition rows write to.
    transition.kind = QStringLiteral("soft_wipe");
    transition.durationUs = 500000;
    // Must come before the project takes its copy of the track in the next statement.
    video.transitions = {transition};
    project.tracks = {video,
                      trackOf(TrackType::Text, {clips.at(2)}),
                      trackOf(TrackType::Video, {clips.at(3)}),
                      trackOf(TrackType::Audio, {clips.at(4)}),
                      trackOf(TrackType::Shape, {clips.at(5)})};
}

// Gives a reference into the live project, so writes through it bypass the undo stack. The indices
// are not checked here. Tests fetch the clip again after controller calls instead of keeping the
// reference, because an undo or cancel can put other data in its place.
Clip& clipAt(AppController& c, int track, int clip)
{
    return Access::project(c).tracks[track].clips[clip];
}

// Whether a drag is open, found by committing it: the commit pushes exactly when one is.
bool commitPushes(AppController& c)
{
    const int count = Access::undoStack(c).count();
    c.commitPreviewDrag();
    return Access::undoStack(c).count() == count + 1;
}

} // namespace

class TestAppControllerDrags : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // These directories are members so that the packages stay on disk for as long as the test
    // object lives. QTemporaryDir removes its directory when it is destroyed.
    QTemporaryDir transitions;
    QTemporaryDir effects;
    QTemporaryDir audioEffects;
    ControllerFixture fixture;

    // Writes the timeline straight into the project, so the undo stack starts at 0 and counts in
    // the tests are absolute. Auto keyframes are switched off because most tests rely on a write
    // landing on an existing key or being refused; the few that need it on switch it on
    // themselves.
    std::unique_ptr<AppController> make()
    {
        auto c = fixture.make();
        c->setAutoKeyEnabled(false);
        useDragTimeline(Access::project(*c));
        return c;
    }

private slots:
    // Qt Test runs this once before the other slots. Each package is written first and its catalog
    // reloaded after that, and the lookup that follows stops the run early if a manifest was not
    // accepted. Without the definitions the parameter tests would have no declared types or ranges
    // to check against.
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_drags"));
        // One numeric and one boolean parameter, so that parameterTyping can see both kinds of
        // stored value for the same transition.
        const QJsonArray params{QJsonObject{{"key", "softness"}, {"min", 0}, {"max", 1}, {"default", 0.5}},
                                QJsonObject{{"key", "invert"}, {"type", "bool"}, {"default", 0.0}}};
        QJsonObject manifest = test::transitionManifest(QStringLiteral("soft_wipe"));
        manifest.insert("parameters", params);
        QVERIFY(test::writeTransitionPackage(transitions.filePath("soft_wipe"), manifest));
        reloadTransitionCatalog({transitions.path()});
        QVERIFY(transitionDefForId(QStringLiteral("soft_wipe")));
        QVERIFY(test::writeEffectManifest(
            effects.path(), "tint",
            QJsonObject{{"backend", "compositor"},
                        {"id", "tint"},
                        {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"default", 0.2}},
                                                  QJsonObject{{"key", "mirror"}, {"type", "bool"}}}}}));
        reloadEffectCatalog({effects.path()});
        QVERIFY(effectDefForId(QStringLiteral("tint")));
        QVERIFY(test::writeAudioEffectManifest(
            audioEffects.path(), "gain",
            QJsonObject{{"backend", "juce"},
                        {"id", "gain"},
                        {"processor", "echo"},
                        {"parameters", QJsonArray{QJsonObject{{"key", "gain"}, {"min", 0}, {"max", 4}, {"default", 1}},
                                                  QJsonObject{{"key", "mirror"}, {"type", "bool"}}}}}));
        reloadAudioEffectCatalog({audioEffects.path()});
        QVERIFY(audioEffectDefForId(QStringLiteral("gain")));
    }

    // A drag that changed nothing, or changed something back, leaves no undo step.
    void emptyDragCommitsNothing()
    {
        auto c = make();
        QUndoStack& stack = Access::undoStack(*c);
        // A marker text, so that the empty message checked after the real commit is seen to be a
        // change and not the starting state.
        Access::setLastMessage(*c, QStringLiteral("before"));
        const QJsonObject before = Access::project(*c).toJson();

        QSignalSpy tracks(c.get(), &AppController::tracksChanged);
        // With no drag open, commit and cancel both do nothing: no entry and no tracksChanged.
        c->commitPreviewDrag();
        c->cancelPreviewDrag();
        QCOMPARE(stack.count(), 0);
        QCOMPARE(tracks.count(), 0);

        // Opening a drag does not announce a change either; only the snapshot is taken.
        c->beginPreviewDrag(QString());
        QCOMPARE(tracks.count(), 0);
        c->commitPreviewDrag();
        QCOMPARE(stack.count(), 0);
        QCOMPARE(Access::project(*c).toJson(), before);

        // Moved and brought back; refused changes in between.
        c->beginPreviewDrag(QStringLiteral("Move clip"));
        // The clip's x and y have a single key of value 0, so going to 50, 60 and back to 0, 0
        // gives the same JSON as the snapshot. What counts at commit is the net difference, not
        // the number of setter calls.
        c->previewSetClipPosition(0, 0, 50, 60);
        c->previewSetClipPosition(0, 0, 0, 0);
        // The "tint" manifest declares no such parameter, so this write is refused and must not
        // make the drag count as changed.
        c->previewSetClipKeyframe(0, 0, "fx.0.undeclared", 0.0, 1.0);
        c->commitPreviewDrag();
        QCOMPARE(stack.count(), 0);
        QCOMPARE(Access::project(*c).toJson(), before);

        // A drag opened with an empty text gets "Edit clip" as its undo text, even though the
        // position setter has a text of its own, "Move clip", for drags it opens itself.
        c->beginPreviewDrag(QString());
        c->previewSetClipPosition(0, 0, 50, 60);
        c->commitPreviewDrag();
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), QStringLiteral("Edit clip"));
        QCOMPARE(c->lastMessage(), QString());
        // The first commit closed the drag, so a second one finds nothing to push and the count
        // stays at 1.
        c->commitPreviewDrag();
        QCOMPARE(stack.count(), 1);
    }

    void gestureIsOneEntryUnderItsText()
    {
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        c->beginPreviewDrag(QStringLiteral("Adjust fade"));
        c->previewSetClipFade(0, 0, 0.2, 0.1);
        // The second call replaces the first: 0.4 s is stored as 400000 us, and no step on the way
        // reaches the undo stack. One undo then goes back past both calls to the state before the
        // drag.
        c->previewSetClipFade(0, 0, 0.4, 0.3);
        QCOMPARE(Access::undoStack(*c).count(), 0);
        c->commitPreviewDrag();
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Adjust fade"));
        QCOMPARE(clipAt(*c, 0, 0).fadeInUs, TimeUs(400000));
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void secondBeginTakesNewSnapshotAndText()
    {
        auto c = make();
        c->beginPreviewDrag(QStringLiteral("First"));
        c->previewSetClipFade(0, 0, 0.2, 0.0);
        const QJsonObject afterFirst = Access::project(*c).toJson();
        // Beginning again while a drag is open moves the snapshot forward. Cancel then returns to
        // the 0.2 s fade and not to the clip without fades. The fade from the first drag stays in
        // the project but gets no undo entry, which the count of 1 at the end of this test
        // confirms.
        c->beginPreviewDrag(QStringLiteral("Second"));
        c->previewSetClipFade(0, 0, 0.6, 0.0);
        c->cancelPreviewDrag();
        QCOMPARE(Access::project(*c).toJson(), afterFirst);

        // With two begins in a row the later text wins, and the two together still give a single
        // entry.
        c->beginPreviewDrag(QStringLiteral("First"));
        c->beginPreviewDrag(QStringLiteral("Second"));
        c->previewSetClipFade(0, 0, 0.6, 0.0);
        c->commitPreviewDrag();
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Second"));
    }

    // The whole project returns, also fields no setter writes.
    void cancelRestoresTheWholeSnapshot()
    {
        auto c = make();
        // A real undo step placed before the drag. It shows that cancel neither pushes nor pops:
        // the count is still 1 afterwards, and the undo at the end takes back this rename.
        Access::edit(*c, [](Project& p) { p.tracks[0].clips[0].name = QStringLiteral("renamed"); }, "Rename");
        const QJsonObject afterRename = Access::project(*c).toJson();
        QSignalSpy tracks(c.get(), &AppController::tracksChanged);

        // No begin call here: the first rect call opens the drag and takes the snapshot, and the
        // later ones join it. At step 3 the keys at 0 hold 10 * 3 = 30, 20 * 3 = 60, 300 + 3 = 303
        // and 200 + 3 = 203.
        for (int step = 1; step <= 3; ++step)
            c->previewSetClipRect(0, 0, 10.0 * step, 20.0 * step, 300.0 + step, 200.0 + step);
        QCOMPARE(layoutText(clipAt(*c, 0, 0)), QStringLiteral("0:30 | 0:60 | 0:303 | 0:203"));
        // Written directly into the project while the drag is open, so a cancel that only put back
        // clips or tracks would leave these fields changed and fail the JSON comparison.
        Project& live = Access::project(*c);
        live.projectName = QStringLiteral("changed");
        live.bookmarks.clear();
        live.background.color = QColor(Qt::red);
        live.assets.clear();
        live.assetOrder.clear();
        // Drops the signals from the rect calls, so the count below belongs to the cancel alone.
        tracks.clear();

        c->cancelPreviewDrag();
        QCOMPARE(Access::project(*c).toJson(), afterRename);
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QVERIFY(tracks.count() >= 1);
        // Checks that cancel closed the drag. As nothing is pushed, the undo that follows reaches
        // the rename.
        QVERIFY(!commitPushes(*c));
        c->undo();
        QCOMPARE(clipAt(*c, 0, 0).name, QString());
    }

    // One row for each setter that opens a drag when none is open, with the undo text it supplies.
    // Every row must really change the timeline, since a drag without a net change pushes nothing.
    // previewSetKeyframeTangents is left out because it opens no drag; tangentsOpenNoDrag covers
    // it.
    void settersOpenADragOfTheirOwn_data()
    {
        QTest::addColumn<Command>("setter");
        QTest::addColumn<QString>("undoText");

        QTest::newRow("speed") << Command([](AppController& c) { c.previewSetClipSpeed(0, 0, 2.0); })
                               << "Speed changed";
        QTest::newRow("fade") << Command([](AppController& c) { c.previewSetClipFade(0, 0, 0.5, 0.5); })
                              << "Adjust fade";
        QTest::newRow("mask") << Command([](AppController& c) {
            c.previewSetClipMask(0, 0, {{"shape", "ellipse"}, {"w", 0.3}});
        }) << "Mask changed";
        QTest::newRow("position") << Command([](AppController& c) { c.previewSetClipPosition(0, 0, 10, 20); })
                                  << "Move clip";
        QTest::newRow("size") << Command([](AppController& c) { c.previewSetClipSize(0, 0, 100, 50); })
                              << "Resize clip";
        QTest::newRow("rect") << Command([](AppController& c) { c.previewSetClipRect(0, 0, 1, 2, 100, 50); })
                              << "Transform clip";
        QTest::newRow("rotation") << Command([](AppController& c) { c.previewSetClipRotation(0, 0, 45); })
                                  << "Rotate clip";
        // Aimed at track 1, the text track, since this setter refuses clips such as images.
        QTest::newRow("text rect") << Command([](AppController& c) { c.previewSetTextRect(1, 0, 1, 2, 100, 50, 90); })
                                   << "Resize text";
        // Opacity has no keys in this timeline, so the write is accepted at 0.5 s even with auto
        // keyframes off. On a property keyed at 0 and 1 s it would be refused, as
        // refusedWritesChangeNothing shows.
        QTest::newRow("keyframe") << Command([](AppController& c) {
            c.previewSetClipKeyframe(0, 0, "opacity", 0.5, 0.4);
        }) << "Edit keyframe";
        QTest::newRow("move keyframe") << Command([](AppController& c) {
            c.previewMoveClipKeyframe(0, 0, "x", 0.0, 1.0, 5.0);
        }) << "Move keyframe";
        QTest::newRow("effect") << Command([](AppController& c) { c.previewSetEffectParam(0, 0, 0, "amount", 0.7); })
                                << "Edit effect";
        QTest::newRow("audio effect") << Command([](AppController& c) {
            c.previewSetAudioEffectParam(0, 0, 0, "gain", 0.7);
        }) << "Edit audio effect";
        QTest::newRow("transition") << Command([](AppController& c) {
            c.previewSetTransitionParam(0, "t1", "softness", 0.2);
        }) << "Edit transition";
    }

    void settersOpenADragOfTheirOwn()
    {
        QFETCH(Command, setter);
        QFETCH(QString, undoText);
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        QSignalSpy tracks(c.get(), &AppController::tracksChanged);

        // The setter runs without a begin call. The change is visible at once and announced
        // through tracksChanged, while the undo stack stays empty until the commit.
        setter(*c);
        QCOMPARE(Access::undoStack(*c).count(), 0);
        QVERIFY(tracks.count() >= 1);
        QVERIFY(Access::project(*c).toJson() != before);
        QVERIFY(commitPushes(*c));
        QCOMPARE(Access::undoStack(*c).undoText(), undoText);
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void badIndicesChangeNothing_data()
    {
        QTest::addColumn<Command>("setter");
        // Each pair is just outside the timeline: there are five tracks, so 5 is one past the
        // last, and track 0 has two clips, so index 2 is one past its end. The -1 values cover the
        // lower side for both track and clip.
        const QList<std::pair<int, int>> bad{{-1, 0}, {5, 0}, {0, -1}, {0, 2}};
        for (const auto& [track, index] : bad) {
            // Plain copies: clang before 16 cannot capture structured bindings.
            const int t = track;
            const int i = index;
            const QString at = QStringLiteral(" at %1,%2").arg(t).arg(i);
            // Adds a row such as "speed at -1,0". The helper may capture by reference because it
            // is used up within one pass of the loop, while the commands given to it capture t and
            // i by value, as they run long after the loop has ended.
            const auto row = [&](const char* name, Command command) {
                QTest::newRow(qPrintable(QLatin1String(name) + at)) << command;
            };
            row("speed", [t, i](AppController& c) { c.previewSetClipSpeed(t, i, 2.0); });
            row("fade", [t, i](AppController& c) { c.previewSetClipFade(t, i, 0.5, 0.5); });
            row("mask", [t, i](AppController& c) { c.previewSetClipMask(t, i, {{"shape", "ellipse"}}); });
            row("position", [t, i](AppController& c) { c.previewSetClipPosition(t, i, 10, 20); });
            row("size", [t, i](AppController& c) { c.previewSetClipSize(t, i, 100, 50); });
            row("rect", [t, i](AppController& c) { c.previewSetClipRect(t, i, 1, 2, 100, 50); });
            row("rotation", [t, i](AppController& c) { c.previewSetClipRotation(t, i, 45); });
            row("text rect", [t, i](AppController& c) { c.previewSetTextRect(t, i, 1, 2, 100, 50, 90); });
            row("keyframe", [t, i](AppController& c) { c.previewSetClipKeyframe(t, i, "opacity", 0.5, 0.4); });
            row("move keyframe", [t, i](AppController& c) { c.previewMoveClipKeyframe(t, i, "x", 0.0, 1.0, 5.0); });
            row("effect", [t, i](AppController& c) { c.previewSetEffectParam(t, i, 0, "amount", 0.7); });
            row("audio effect", [t, i](AppController& c) { c.previewSetAudioEffectParam(t, i, 0, "gain", 0.7); });
            row("tangents", [t, i](AppController& c) {
                c.previewSetKeyframeTangents(t, i, "x", 0.0, -0.1, 1, 0.1, 1, false);
            });
        }
        QTest::newRow("transition on a bad track")
            << Command([](AppController& c) { c.previewSetTransitionParam(5, "t1", "softness", 0.2); });
        // The track is valid but holds just "t1", so the id is not found.
        QTest::newRow("transition of another id")
            << Command([](AppController& c) { c.previewSetTransitionParam(0, "t2", "softness", 0.2); });
        QTest::newRow("transition, empty key")
            << Command([](AppController& c) { c.previewSetTransitionParam(0, "t1", "", 0.2); });
        QTest::newRow("effect, empty key")
            << Command([](AppController& c) { c.previewSetEffectParam(0, 0, 0, "", 0.7); });
        // The clip has one effect, at index 0, so index 1 is the first one that does not exist.
        QTest::newRow("effect past the list")
            << Command([](AppController& c) { c.previewSetEffectParam(0, 0, 1, "amount", 0.7); });
        QTest::newRow("audio effect, empty key")
            << Command([](AppController& c) { c.previewSetAudioEffectParam(0, 0, 0, "", 0.7); });
        QTest::newRow("audio effect past the list")
            << Command([](AppController& c) { c.previewSetAudioEffectParam(0, 0, -1, "gain", 0.7); });
        // Track 2 holds an image, which takes no speed change. The index is valid; it is the clip
        // type that makes the setter refuse.
        QTest::newRow("speed of an image")
            << Command([](AppController& c) { c.previewSetClipSpeed(2, 0, 2.0); });
        QTest::newRow("text rect of an image")
            << Command([](AppController& c) { c.previewSetTextRect(2, 0, 1, 2, 100, 50, 90); });
        // Property names are case sensitive: the capital letter makes this a name that is not
        // known.
        QTest::newRow("keyframe of an unknown name")
            << Command([](AppController& c) { c.previewSetClipKeyframe(0, 0, "Width", 0.5, 0.4); });
        QTest::newRow("keyframe of a missing effect")
            << Command([](AppController& c) { c.previewSetClipKeyframe(0, 0, "fx.1.amount", 0.5, 0.4); });
        // The effect has a fixed "amount" of 0.3 but no keyframes for it, so there is nothing to
        // move. Unlike a move that merely misses a key on a keyed property, this adds no key at
        // the target.
        QTest::newRow("moving a key of a property without a track")
            << Command([](AppController& c) { c.previewMoveClipKeyframe(0, 0, "fx.0.amount", 0.0, 1.0, 5.0); });
        // The x track has its one key at 0, and tangents belong to an existing key, so asking for
        // 1 s changes nothing.
        QTest::newRow("tangents without a key")
            << Command([](AppController& c) { c.previewSetKeyframeTangents(0, 0, "x", 1.0, -0.1, 1, 0.1, 1, false); });
    }

    void badIndicesChangeNothing()
    {
        QFETCH(Command, setter);
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        QSignalSpy tracks(c.get(), &AppController::tracksChanged);
        QSignalSpy blocked(c.get(), &AppController::transformBlocked);
        setter(*c);
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(tracks.count(), 0);
        // transformBlocked is meant for writes that auto keyframes would let through. A wrong
        // address or name is ignored without it.
        QCOMPARE(blocked.count(), 0);
        // A refused call must not leave a drag open either, or a later commit would belong to it.
        QVERIFY(!commitPushes(*c));
    }

    void tangentsOpenNoDrag()
    {
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        ControllerSignalCounts signalCounts(*c);
        // Handle offsets in time are given in seconds and stored in microseconds: -0.25 becomes
        // -250000 and 0.5 becomes 500000. The value offset -3.0 is stored unchanged.
        c->previewSetKeyframeTangents(0, 0, "x", 0.0, -0.25, 2.0, 0.5, -3.0, true);
        const QMap<QString, int> counts = signalCounts.take();
        QCOMPARE(counts.value("tracksChanged"), 1);
        // Once of its own and once through the tracksChanged chain.
        QCOMPARE(counts.value("selectedClipDataChanged"), 2);
        QCOMPARE(counts.value("projectMutated"), 1);
        const Keyframe<double>& key = clipAt(*c, 0, 0).x.keyframes.value(0);
        QCOMPARE(key.inDx, -250000.0);
        QCOMPARE(key.outDx, 500000.0);
        QCOMPARE(key.outDy, -3.0);
        QVERIFY(key.corner);
        // The handles have changed, yet there is no drag to commit. A caller that wants the change
        // undoable has to bracket it with beginPreviewDrag, as done next.
        QVERIFY(!commitPushes(*c));

        // Inside a bracketing drag the change is part of its entry.
        c->beginPreviewDrag(QStringLiteral("Keyframe curve"));
        c->previewSetKeyframeTangents(0, 0, "y", 0.0, -0.1, 1.0, 0.1, 1.0, false);
        QVERIFY(commitPushes(*c));
        c->undo();
        // The snapshot was taken after the first tangent change, so undo takes back the y handles
        // and leaves the x handles in place. That is why the project still differs from the start.
        QVERIFY(Access::project(*c).toJson() != before);
        QCOMPARE(clipAt(*c, 0, 0).x.keyframes.value(0).outDx, 500000.0);
    }

    // Auto keyframes off, every box track and rotation keyed at 0 and 1 s, the playhead at 0.5 s.
    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<Command>("setter");
        QTest::addColumn<QString>("message");
        // The text differs by setter: move, resize, change, rotate and, for a single property,
        // edit. Every row writes to clip 0 of track 0, whose tracks the test body keys twice.
        QTest::newRow("position") << Command([](AppController& c) { c.previewSetClipPosition(0, 0, 10, 20); })
                                  << "Turn on Auto keyframes to move this";
        QTest::newRow("size") << Command([](AppController& c) { c.previewSetClipSize(0, 0, 100, 50); })
                              << "Turn on Auto keyframes to resize this";
        QTest::newRow("rect") << Command([](AppController& c) { c.previewSetClipRect(0, 0, 1, 2, 100, 50); })
                              << "Turn on Auto keyframes to change this";
        QTest::newRow("rotation") << Command([](AppController& c) { c.previewSetClipRotation(0, 0, 45); })
                                  << "Turn on Auto keyframes to rotate this";
        QTest::newRow("keyframe") << Command([](AppController& c) { c.previewSetClipKeyframe(0, 0, "x", 0.5, 7); })
                                  << "Turn on Auto keyframes to edit this";
        QTest::newRow("effect keyframe")
            << Command([](AppController& c) { c.previewSetClipKeyframe(0, 0, "fx.0.amount", 0.5, 0.9); })
            << "Turn on Auto keyframes to edit this";
    }

    void refusedWritesChangeNothing()
    {
        QFETCH(Command, setter);
        QFETCH(QString, message);
        auto c = make();
        Clip& clip = clipAt(*c, 0, 0);
        // Replaces the single key at 0 with keys at 0 and 1 s. With the playhead halfway between,
        // no key is near enough to take a plain write. All five tracks are needed, since one that
        // accepts its value would make the whole call succeed.
        for (KeyframeTrack<double>* track : {&clip.x, &clip.y, &clip.width, &clip.height, &clip.rotation})
            keyTwice(*track, 100.0, 200.0);
        // Indexing creates the parameter's keyframe track, as the fixture sets a plain value
        // alone. Without two keys here the effect row would not be refused.
        keyTwice(clip.effects[0].paramKeyframes[QStringLiteral("amount")], 0.1, 0.2);
        c->setPlayheadUs(kSecond / 2);
        // Taken after the keys are in place, so the comparison covers what the setter does and not
        // this preparation.
        const QJsonObject before = Access::project(*c).toJson();
        QSignalSpy tracks(c.get(), &AppController::tracksChanged);
        QSignalSpy blocked(c.get(), &AppController::transformBlocked);

        setter(*c);
        QCOMPARE(blocked.count(), 1);
        QCOMPARE(blocked.first().first().toString(), message);
        QCOMPARE(tracks.count(), 0);
        QCOMPARE(Access::project(*c).toJson(), before);
        QVERIFY(!commitPushes(*c));

        // With auto keyframes on the same call sets keys at the playhead.
        c->setAutoKeyEnabled(true);
        setter(*c);
        // Still 1 from the refused call: the accepted one emits no second message.
        QCOMPARE(blocked.count(), 1);
        QVERIFY(Access::project(*c).toJson() != before);
        QVERIFY(commitPushes(*c));
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void oneAcceptedWriteOpensTheDrag()
    {
        auto c = make();
        // Only y gets two keys; x keeps its single key at 0. At 0.5 s the x value lands on that
        // lone key, giving "0:10", while y finds no key near and stays as it was. One part landing
        // is enough to open the drag and to hold back transformBlocked.
        keyTwice(clipAt(*c, 0, 0).y, 100.0, 200.0);
        c->setPlayheadUs(kSecond / 2);
        QSignalSpy blocked(c.get(), &AppController::transformBlocked);
        c->previewSetClipPosition(0, 0, 10, 20);
        QCOMPARE(blocked.count(), 0);
        QCOMPARE(keyframeText(clipAt(*c, 0, 0).x), QStringLiteral("0:10"));
        QCOMPARE(keyframeText(clipAt(*c, 0, 0).y), QStringLiteral("0:100,1000000:200"));
        QVERIFY(commitPushes(*c));
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Move clip"));
    }

    // Pins the reach of a plain write to the microsecond. With the key at 1000000, a playhead at
    // 966667 is 33333 away and changes it to 20, while 966666 is 33334 away and is refused. The
    // second row shows the same reach on the other side of a key.
    void plainWriteReachesAKeyUpTo33333UsAway_data()
    {
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<QString>("expectedY"); // empty: refused
        QTest::newRow("33,333 us before the key at 1 s") << TimeUs(kSecond - 33333) << "0:100,1000000:20";
        QTest::newRow("33,333 us after the key at 0") << TimeUs(33333) << "0:20,1000000:200";
        QTest::newRow("33,334 us before the key at 1 s") << TimeUs(kSecond - 33334) << "";
    }

    void plainWriteReachesAKeyUpTo33333UsAway()
    {
        QFETCH(TimeUs, playheadUs);
        QFETCH(QString, expectedY);
        auto c = make();
        // Both x and y need two keys here. If x kept a single one it would accept its value, and
        // the refused row would no longer be refused.
        keyTwice(clipAt(*c, 0, 0).x, 100.0, 200.0);
        keyTwice(clipAt(*c, 0, 0).y, 100.0, 200.0);
        c->setPlayheadUs(playheadUs);
        QSignalSpy blocked(c.get(), &AppController::transformBlocked);
        c->previewSetClipPosition(0, 0, 20, 20);
        QCOMPARE(blocked.count(), expectedY.isEmpty() ? 1 : 0);
        QCOMPARE(keyframeText(clipAt(*c, 0, 0).y), expectedY.isEmpty() ? QStringLiteral("0:100,1000000:200")
                                                                         : expectedY);
        QCOMPARE(commitPushes(*c), !expectedY.isEmpty());
    }

    void textRectIsSilentWhenNothingLands()
    {
        auto c = make();
        Clip& title = clipAt(*c, 1, 0);
        for (KeyframeTrack<double>* track : {&title.x, &title.y, &title.width, &title.height})
            keyTwice(*track, 100.0, 200.0);
        c->setPlayheadUs(kSecond / 2);
        const QJsonObject before = Access::project(*c).toJson();
        QSignalSpy blocked(c.get(), &AppController::transformBlocked);
        QSignalSpy tracks(c.get(), &AppController::tracksChanged);

        // Passes the clip's present pixel size, so the box is the only thing that could change,
        // and all four of its tracks refuse. Unlike the position and rect setters, this one gives
        // no transformBlocked.
        c->previewSetTextRect(1, 0, 1, 2, 100, 50, clipAt(*c, 1, 0).textStyle.pixelSize);
        QCOMPARE(blocked.count(), 0);
        QCOMPARE(tracks.count(), 0);
        QCOMPARE(Access::project(*c).toJson(), before);
        QVERIFY(!commitPushes(*c));

        // A new pixel size alone is a change.
        c->previewSetTextRect(1, 0, 1, 2, 100, 50, 120);
        QCOMPARE(blocked.count(), 0);
        QCOMPARE(clipAt(*c, 1, 0).textStyle.pixelSize, 120);
        QCOMPARE(keyframeText(clipAt(*c, 1, 0).x), QStringLiteral("0:100,1000000:200"));
        QVERIFY(commitPushes(*c));
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Resize text"));
    }

    void textRectValues_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("expected");
        // Pixel sizes are held to 8 through 800: 2 is raised to 8, 5000 is lowered to 800, and 96
        // passes unchanged.
        QTest::newRow("below the range") << 1 << 2 << 8;
        QTest::newRow("above the range") << 1 << 5000 << 800;
        QTest::newRow("inside") << 1 << 96 << 96;
        QTest::newRow("subtitle clip") << 2 << 5000 << 800;
    }

    void textRectValues()
    {
        QFETCH(int, track);
        QFETCH(int, pixelSize);
        QFETCH(int, expected);
        auto c = make();
        // The timeline has no subtitle clip, so the image on track 2 is turned into one. As an
        // image it would be refused.
        if (track == 2)
            clipAt(*c, 2, 0).type = ClipType::Subtitle;
        // Width 0.5 and height -3 both become 1, while x and y are stored as given. The pixel size
        // is limited separately.
        c->previewSetTextRect(track, 0, 5, 6, 0.5, -3, pixelSize);
        QCOMPARE(clipAt(*c, track, 0).textStyle.pixelSize, expected);
        QCOMPARE(layoutText(clipAt(*c, track, 0)), QStringLiteral("0:5 | 0:6 | 0:1 | 0:1"));
    }

    void sizesBelowOnePixelBecomeOne()
    {
        auto c = make();
        // The lower limit of 1 applies to width and height and also catches negative and
        // fractional input: 0.25, -40, 0 and 0.999 all end as 1. Positions may be negative, as -7
        // shows.
        c->previewSetClipSize(0, 0, 0.25, -40);
        QCOMPARE(layoutText(clipAt(*c, 0, 0)), QStringLiteral("0:0 | 0:0 | 0:1 | 0:1"));
        c->previewSetClipRect(0, 0, -7, 8, 0, 0.999);
        QCOMPARE(layoutText(clipAt(*c, 0, 0)), QStringLiteral("0:-7 | 0:8 | 0:1 | 0:1"));
        // Rotation is not wrapped: 540 is kept and not reduced to 180, so a drag can turn a clip
        // through more than a full circle.
        c->previewSetClipRotation(0, 0, 540);
        QCOMPARE(keyframeText(clipAt(*c, 0, 0).rotation), QStringLiteral("0:540"));
    }

    // On the audio clip, whose curve a first fade through setClipFade would change.
    void fadeValues_data()
    {
        QTest::addColumn<double>("fadeIn");
        QTest::addColumn<double>("fadeOut");
        QTest::addColumn<TimeUs>("expectedIn");
        QTest::addColumn<TimeUs>("expectedOut");
        // The clip is 2 s long. The fade-in is limited first, 3 s to 2 s, and the fade-out gets
        // what remains, here 2 - 2 = 0. In the next row 2 - 0.5 leaves 1.5 s of the requested 5 s.
        QTest::newRow("fade-in longer than the clip") << 3.0 << 1.0 << 2 * kSecond << TimeUs(0);
        QTest::newRow("fade-out into what is left") << 0.5 << 5.0 << kSecond / 2 << 3 * kSecond / 2;
        // Negative values become 0, and do not lengthen the room left for the other fade.
        QTest::newRow("negative fades") << -1.0 << -1.0 << TimeUs(0) << TimeUs(0);
        QTest::newRow("fade-in exactly the duration") << 2.0 << 0.5 << 2 * kSecond << TimeUs(0);
    }

    void fadeValues()
    {
        QFETCH(double, fadeIn);
        QFETCH(double, fadeOut);
        QFETCH(TimeUs, expectedIn);
        QFETCH(TimeUs, expectedOut);
        auto c = make();
        const FadeCurve curve = clipAt(*c, 3, 0).fadeCurve;
        c->previewSetClipFade(3, 0, fadeIn, fadeOut);
        QCOMPARE(clipAt(*c, 3, 0).fadeInUs, expectedIn);
        QCOMPARE(clipAt(*c, 3, 0).fadeOutUs, expectedOut);
        QCOMPARE(clipAt(*c, 3, 0).fadeCurve, curve);
    }

    void speedIsSetAsTheSpeedCommandSetsIt()
    {
        // Two controllers with equal timelines get the same speeds, one through the preview setter
        // and one through the command. Whole clips are compared, so anything else a speed change
        // touches has to agree too. The speeds follow one another on the same clip, which would
        // also bring out drift from repeated changes.
        auto preview = make();
        auto command = make();
        for (double speed : {8.0, 0.1, 1.5}) {
            preview->previewSetClipSpeed(0, 0, speed);
            command->setClipSpeed(0, 0, speed);
            QVERIFY(clipAt(*preview, 0, 0) == clipAt(*command, 0, 0));
        }
        QCOMPARE(clipAt(*preview, 0, 0).speed, 1.5);
        // 8.0 is limited to 4.0. The loop alone proves just that both paths limit alike; this
        // gives the actual value.
        preview->previewSetClipSpeed(0, 0, 8.0);
        QCOMPARE(clipAt(*preview, 0, 0).speed, 4.0);
    }

    void parameterTyping_data()
    {
        QTest::addColumn<Command>("setter");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        // Setters take a double, and the manifest decides what is stored. For a bool parameter 0.4
        // becomes false and 0.6 becomes true; a numeric one keeps the number.
        QTest::newRow("boolean effect spec, 0.4")
            << Command([](AppController& c) { c.previewSetEffectParam(0, 0, 0, "mirror", 0.4); }) << "effect"
            << "mirror" << QVariant(false);
        QTest::newRow("boolean effect spec, 0.6")
            << Command([](AppController& c) { c.previewSetEffectParam(0, 0, 0, "mirror", 0.6); }) << "effect"
            << "mirror" << QVariant(true);
        QTest::newRow("numeric effect spec")
            << Command([](AppController& c) { c.previewSetEffectParam(0, 0, 0, "amount", 0.6); }) << "effect"
            << "amount" << QVariant(0.6);
        // The value is rounded to on or off as for other bool parameters, 0.7 to 1.0, but kept as
        // a double.
        QTest::newRow("audio effect: always a double")
            << Command([](AppController& c) { c.previewSetAudioEffectParam(0, 0, 0, "mirror", 0.7); }) << "audio"
            << "mirror" << QVariant(1.0);
        // 1e9 is cut to the manifest's maximum of 4.
        QTest::newRow("audio effect: within its range")
            << Command([](AppController& c) { c.previewSetAudioEffectParam(0, 0, 0, "gain", 1e9); }) << "audio"
            << "gain" << QVariant(4.0);
        QTest::newRow("boolean transition spec")
            << Command([](AppController& c) { c.previewSetTransitionParam(0, "t1", "invert", 0.7); }) << "transition"
            << "invert" << QVariant(true);
        QTest::newRow("numeric transition spec")
            << Command([](AppController& c) { c.previewSetTransitionParam(0, "t1", "softness", 0.7); })
            << "transition" << "softness" << QVariant(0.7);
    }

    void parameterTyping()
    {
        QFETCH(Command, setter);
        QFETCH(QString, target);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        auto c = make();
        setter(*c);
        const Track& track = Access::project(*c).tracks.at(0);
        const QVariant stored = target == "effect" ? track.clips.at(0).effects.at(0).parameters.value(key)
            : target == "audio"                    ? track.clips.at(0).audioEffects.at(0).parameters.value(key)
                                                   : track.transitions.at(0).parameters.value(key);
        // The type is compared on its own because QVariant converts between numeric types when
        // comparing, so equal values would not prove that a bool was stored and not a double.
        QCOMPARE(stored.typeId(), expected.typeId());
        QCOMPARE(stored, expected);
    }

    // The title starts at 1 s; its x keys at clip-local 0 and secondKeyUs hold and have handles. Times in
    // the table are timeline microseconds.
    void movingAKey_data()
    {
        QTest::addColumn<TimeUs>("secondKeyUs");
        QTest::addColumn<TimeUs>("fromUs");
        QTest::addColumn<TimeUs>("toUs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("targetKeepsHandles");
        // Clip-local time is timeline time minus 1 s. From 2020000 becomes 1020000, which is 20000
        // from the key at 1000000, so that key is taken. The target 3 s becomes 2000000 and
        // receives the value 7.
        QTest::newRow("near the key at 1 s") << kSecond << TimeUs(2020000) << 3 * kSecond << "0:10,2000000:7" << false;
        // From becomes 500000, far from both keys. Nothing is removed, but the target key is still
        // set, so the track ends with three keys.
        QTest::newRow("no key that near") << kSecond << TimeUs(1500000) << 3 * kSecond
                                          << "0:10,1000000:20,2000000:7" << false;
        // From becomes 20000, exactly 20000 away from the keys at 0 and at 40000. The one at 0 is
        // removed and the one at 40000 stays.
        QTest::newRow("equally near: the earlier goes")
            << TimeUs(40000) << TimeUs(1020000) << TimeUs(1500000) << "40000:20,500000:7" << false;
        // The key at local 0 moves onto the one at 1000000. The two merge into a single key that
        // has the new value but the hold and handles of the key that was already there.
        QTest::newRow("onto the other key") << kSecond << kSecond << 2 * kSecond << "1000000:7" << true;
        // Both times lie before the clip starts and are limited to local 0. The key there is found
        // and written back at the same place with value 7, and it loses its hold and handles like
        // any other moved key.
        QTest::newRow("before the clip: from and to at 0")
            << kSecond << TimeUs(500000) << TimeUs(200000) << "0:7,1000000:20" << false;
    }

    void movingAKey()
    {
        QFETCH(TimeUs, secondKeyUs);
        QFETCH(TimeUs, fromUs);
        QFETCH(TimeUs, toUs);
        QFETCH(QString, expected);
        QFETCH(bool, targetKeepsHandles);
        auto c = make();
        Clip& clip = clipAt(*c, 1, 0);
        clip.timelineStartUs = kSecond;
        clip.x.keyframes.clear();
        clip.x.setKeyframe(0, 10.0);
        clip.x.setKeyframe(secondKeyUs, 20.0);
        // Every key gets a hold and handles, so a default key at the target can be told from one
        // that was there before.
        for (Keyframe<double>& key : clip.x.keyframes) {
            key.hold = true;
            key.inDx = -1000.0;
            key.outDx = 1000.0;
        }
        c->previewMoveClipKeyframe(1, 0, "x", keyframetest::secondsFor(fromUs), keyframetest::secondsFor(toUs), 7.0);
        QCOMPARE(keyframeText(clipAt(*c, 1, 0).x), expected);
        // Repeats the conversion to clip-local time, including the limit at 0 needed for the row
        // with times before the clip.
        const Keyframe<double> target = clipAt(*c, 1, 0).x.keyframes.value(std::max<TimeUs>(0, toUs - kSecond));
        QCOMPARE(target.hold, targetKeepsHandles);
        QCOMPARE(target.outDx, targetKeepsHandles ? 1000.0 : 0.0);
        QCOMPARE(target.inDx, targetKeepsHandles ? -1000.0 : 0.0);
        QVERIFY(commitPushes(*c));
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Move keyframe"));
    }

    void shapeStyleInsideADragBelongsToIt()
    {
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        c->beginPreviewDrag(QStringLiteral("Stroke"));
        // Called without a preview prefix, but inside an open drag it pushes no entry of its own.
        // The change is applied at once and goes into the "Stroke" entry, so undo and cancel both
        // take it back with the drag.
        c->setShapeStyle(4, 0, {{"strokeWidth", 9.0}});
        QCOMPARE(Access::undoStack(*c).count(), 0);
        QCOMPARE(clipAt(*c, 4, 0).shapeStyle.strokeWidth, 9.0);
        c->commitPreviewDrag();
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Stroke"));
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);

        c->beginPreviewDrag(QStringLiteral("Stroke"));
        c->setShapeStyle(4, 0, {{"strokeWidth", 12.0}});
        c->cancelPreviewDrag();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void maskCommandsInsideADrag()
    {
        auto c = make();
        c->beginPreviewDrag(QStringLiteral("Masks"));
        // Unlike setShapeStyle, this command pushes its own entry at once even while a drag is
        // open.
        c->setClipMask(0, 0, {{"shape", "ellipse"}});
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Mask changed"));

        // Set up directly on the other clip, so the preview calls start from a matte mask with a
        // path and a source offset.
        Mask& mask = clipAt(*c, 0, 1).mask;
        mask.shape = MaskShape::Matte;
        mask.mattePath = QStringLiteral("/cache/matte.mkv");
        mask.matteSrcOffsetUs = 250000;
        // The map names neither path nor offset, and both must survive while the shape remains a
        // matte. Changing to a rectangle below clears the path.
        c->previewSetClipMask(0, 1, {{"shape", "matte"}, {"invert", true}});
        QCOMPARE(clipAt(*c, 0, 1).mask.mattePath, QStringLiteral("/cache/matte.mkv"));
        QCOMPARE(clipAt(*c, 0, 1).mask.matteSrcOffsetUs, TimeUs(250000));
        QVERIFY(clipAt(*c, 0, 1).mask.invert);
        c->previewSetClipMask(0, 1, {{"shape", "rectangle"}});
        QCOMPARE(clipAt(*c, 0, 1).mask.mattePath, QString());
        QVERIFY(commitPushes(*c));
        // The text is "Masks" and not the setter's own "Mask changed", which shows that the drag
        // opened at the start is still the one being committed after the command in between.
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Masks"));
    }
};

// The generated moc file is included after this because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestAppControllerDrags)
#include "tst_appcontroller_drags.moc"
