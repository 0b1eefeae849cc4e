// Effect templates on catalog fixtures: the derived-copy redirect, pulse keys and speed pulses timed to
// the clip, onsets, beats and bars, waiting for a beat analysis or a cut-out (and finding the clip by
// its id when it resumes), the cut-out set of copies, its reuse, its silence and the undo round trip.
#include "controller/AppController.h"
#include "controller/AppControllerTemplatesInternal.h"

#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "fs/AppFolders.h"
#include "model/Project.h"
#include "model/SpeedCurve.h"
#include "model/TimelineOps.h"

#include "CutoutJobFakes.h"
#include "SoundMixCheck.h"
#include "addons/TemplatePackageFiles.h"
#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// The id that clipOf gives the target clip. Tests compare against it to prove that a result
// reached this clip and not another one at the same track and index, and that the copies got ids
// of their own.
const QString kClipId = QStringLiteral("subject");
// No test here creates a file at this path. Tests that use it check that the path is carried onto
// the copies, while the session test checks a matte that does exist on disk.
const QString kMatte = QStringLiteral("/mattes/subject.mkv");
// Compared with lastMessage() as a whole, so a change of wording in the controller has to be
// repeated here.
const QString kNoBeats = QStringLiteral("No beats under this clip: add music or lengthen the clip");

QJsonObject pulseLayer(int decayMs)
{
    // The fixed amount of 0.3 differs from the catalog default of 0.5 and from both pulse values,
    // so a key reading 1 or 0 can only come from the pulse.
    return {{"effectId", "pulsefx"},
            {"params", QJsonObject{{"amount", 0.3}}},
            {"pulse", QJsonObject{{"param", "amount"}, {"rest", 0.0}, {"peak", 1.0}, {"decayMs", decayMs}}}};
}

// A pulsing template of `sync` (no "sync" key when empty: the catalog's "onset").
QJsonObject pulseTemplate(const QString& sync, int decayMs = 100)
{
    // One layer per template, so the pulse ends up on effect index 0 of a clip that had no effects
    // before.
    QJsonObject manifest{{"layers", QJsonArray{pulseLayer(decayMs)}}};
    if (!sync.isEmpty())
        manifest.insert("sync", sync);
    return manifest;
}

// Foreground layer, background at half opacity, `clones` clones: the first at 0.6 and half size.
QJsonObject cutoutTemplate(int clones, const QString& sync = QStringLiteral("clip"))
{
    // The opacity and scale arrays hold one entry whatever the clone count is. With two clones,
    // the second reaches past their end and shows which values apply when the package gives none.
    return {{"sync", sync},
            {"tracks", QJsonArray{QJsonObject{{"role", "foreground"}, {"layers", QJsonArray{pulseLayer(100)}}},
                                  QJsonObject{{"role", "background"}, {"opacity", 0.5}}}},
            {"clones", QJsonObject{{"count", clones}, {"opacity", QJsonArray{0.6}}, {"scale", QJsonArray{0.5}}}}};
}

// A video clip on [2 s, 6 s) showing the source [10 s, 14 s).
Clip subjectClip()
{
    // Source and timeline spans are both 4 s long, so the clip plays at normal speed. The source
    // starts at 10 s while the clip starts at 2 s, which makes a mix-up of the two time bases
    // visible in the results.
    Clip clip = clipOf(kClipId, 2 * kSecond, 4 * kSecond);
    clip.name = QStringLiteral("Subject");
    clip.srcInUs = 10 * kSecond;
    clip.srcOutUs = 14 * kSecond;
    clip.path = QStringLiteral("/media/subject.mp4");
    return clip;
}

// Track 0: the subject and a clip after it at 6 s; track 1: audio. 1920 x 1080 at 30 fps.
void subjectTimeline(AppController& c, const Clip& subject = subjectClip())
{
    Track video;
    // The second clip starts exactly where the subject ends, so a change of the subject's length
    // that moved its neighbour would show up.
    video.clips = {subject, clipOf(QStringLiteral("after"), 6 * kSecond, kSecond)};
    Track audio;
    audio.type = TrackType::Audio;
    // The tracks are written straight into the project and not through an edit, so the undo stack
    // is still empty when a test begins. The undo counts in the tests rely on this.
    Project& p = Access::project(c);
    p.tracks = {video, audio};
    p.width = 1920;
    p.height = 1080;
    p.fps = 30;
}

// Beats at 0, 1, ..., 9 s (bars from position 1), onsets at 1.5, 2.5, 5.9 and 6 s.
AudioBeatAnalysis storedAnalysis(bool withOnsets = true)
{
    // Times are in seconds on the timeline, not relative to the clip. For a clip on [2 s, 6 s) the
    // beats 2, 3, 4 and 5 count and become 0, 1, 2 and 3 s in clip time.
    AudioBeatAnalysis result;
    for (int n = 0; n < 10; ++n)
        result.beats.append(n);
    // Without onsets the beats remain, so an onset template finds nothing although the analysis
    // covers the clip.
    if (withOnsets) {
        // The values sit around the clip's edges: 1.5 lies before it, 5.9 just inside it, and 6.0
        // exactly on its exclusive end, so only 2.5 and 5.9 may give a pulse.
        for (double seconds : {1.5, 2.5, 5.9, 6.0})
            result.onsets.append(AudioOnset{seconds, 1.0f});
    }
    result.beatsPerBar = 4;
    // An index into the beats. With four beats to the bar, the bars start at beats 1, 5 and 9, and
    // of these only 5 s lies under the subject.
    result.firstDownbeat = 1;
    result.bpm = 60.0;
    return result;
}

// "seconds:value" per key of an effect parameter, in time order.
QString keysOf(const Clip& clip, int effect, const QString& param)
{
    // Both lookups use value(), so an effect index out of range or a parameter without keys gives
    // an empty string instead of an assertion. An expected empty string therefore means that no
    // keys exist.
    QStringList parts;
    const KeyframeTrack<double> track = clip.effects.value(effect).paramKeyframes.value(param);
    // Key times are microseconds counted from the clip's start. A key at 500000 with value 1
    // prints as "0.5:1", which for the subject is 2.5 s on the timeline.
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it)
        parts << QStringLiteral("%1:%2").arg(double(it.key()) / 1e6).arg(it.value().value);
    return parts.join(QLatin1Char(' '));
}

// "pos:speed" per point, a trailing "c" for a corner.
QString pointsOf(const SpeedCurve& curve)
{
    // The position is a fraction of the clip from 0 to 1, so 0.25 on a 4 s clip is 1 s. A corner
    // of speed 2 at that place prints as "0.25:2c".
    QStringList parts;
    for (const SpeedPoint& point : curve.points)
        parts << QStringLiteral("%1:%2%3").arg(point.pos).arg(point.speed).arg(point.corner ? "c" : "");
    return parts.join(QLatin1Char(' '));
}

// Returns a reference into the live project. It holds only until the tracks or clips change, so
// fetch it again after an edit, an undo or another template.
const Clip& clipAt(AppController& c, int track, int clip)
{
    return Access::project(c).tracks.at(track).clips.at(clip);
}

// Gives the first clip's name for each track from index 0 on, and "-" for a track without clips.
// In these fixtures the final "-" is the empty audio track.
QStringList trackNames(AppController& c)
{
    QStringList names;
    for (const Track& track : Access::project(c).tracks)
        names << (track.clips.isEmpty() ? QStringLiteral("-") : track.clips.first().name);
    return names;
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, so each row has its own controller and
// timeline, while the catalogs written in initTestCase() are shared by the whole run. Most beat
// tests hand in a ready analysis through Access, which makes the event times exact; two let the
// controller's own analysis job finish.
class TestAppControllerTemplates : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // The folders are members because the environment variables set in initTestCase() point into
    // them, and a QTemporaryDir deletes its folder when it is destroyed.
    QTemporaryDir effectsDir;
    QTemporaryDir templatesDir;
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;
    std::shared_ptr<FakeCutout> fake;

    // Applies `id` with the analysis stored over [0, 10 s); the edit is the one undo entry.
    void applyAnalysed(const QString& id, int track = 0, int clip = 0)
    {
        // The stored range [0, 10 s) covers the subject, so the template is applied within the
        // call and does not wait. Storing an analysis adds no undo entry, which is why the count
        // afterwards is exactly 1.
        Access::applyBeatAnalysis(*c, storedAnalysis(), 0.0, 10.0);
        c->applyEffectTemplate(track, clip, id);
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Apply effect template"));
    }

    // Takes back one step and compares the whole project as JSON, so a leftover track, key or
    // changed length fails the test as well. The caller must take the snapshot before applying the
    // template.
    void checkUndoRestores(const QJsonObject& before)
    {
        Access::undoStack(*c).undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

private slots:
    void initTestCase()
    {
        // Comes before any controller is made, so that each of them works with the settings in the
        // temporary folder.
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_templates"));
        const QString effects = effectsDir.path();
        // The parameter declares a default but no minimum or maximum. The range test below expects
        // its values to be held to 0 to 1 all the same.
        QVERIFY(test::writeEffectManifest(
            effects, "pulsefx",
            {{"backend", "libav"}, {"id", "pulsefx"}, {"filterName", "eq"},
             {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"defaultValue", 0.5}}}}}));
        // The second clone of a cut-out set carries this effect, so the catalog must know it
        // before a template with two clones is applied.
        QVERIFY(test::writeEffectManifest(effects, "motion_trail",
                                          {{"backend", "compositor"}, {"id", "motion_trail"}}));
        const QString templates = templatesDir.path();
        // "wobble" is not a known sync kind. The package is still written and loaded, and a later
        // row expects it to behave like "beat".
        for (const char* sync : {"clip", "onset", "beat", "bar", "wobble"})
            QVERIFY(test::writeTemplatePackage(templates, QString::fromLatin1(sync) + "pulse", pulseTemplate(QString::fromLatin1(sync))));
        QVERIFY(test::writeTemplatePackage(templates, "defaultpulse", pulseTemplate(QString())));
        // The subject's only bar is at 3 s in clip time, so a decay of 1.5 s puts the rest key at
        // 4.5 s, past the clip's 4 s.
        QVERIFY(test::writeTemplatePackage(templates, "latepulse", pulseTemplate("bar", 1500)));
        QVERIFY(test::writeTemplatePackage(templates, "negativepulse", pulseTemplate("beat", -50)));
        // A package's values beyond the declared range, or no number, or for a parameter it lacks.
        QVERIFY(test::writeTemplatePackage(
            templates, "hugepulse",
            {{"sync", "clip"},
             {"layers", QJsonArray{QJsonObject{{"effectId", "pulsefx"}, {"params", QJsonObject{{"amount", 1e300}}}},
                                   QJsonObject{{"effectId", "pulsefx"},
                                               {"pulse", QJsonObject{{"param", "amount"}, {"rest", -5.0}, {"peak", 1e300}}}}}}}));
        QVERIFY(test::writeTemplatePackage(
            templates, "strangerpulse",
            {{"sync", "clip"},
             {"layers", QJsonArray{QJsonObject{{"effectId", "pulsefx"},
                                               {"params", QJsonObject{{"amount", "loud"}, {"bogus", 7}}},
                                               {"pulse", QJsonObject{{"param", "bogus"}, {"rest", 0.0}, {"peak", 9.0}}}}}}}));
        // The decay of 1.5 s is longer than the 1 s between beats, so each rest falls after the
        // following peak has begun.
        QVERIFY(test::writeTemplatePackage(
            templates, "speedbeat",
            {{"sync", "beat"},
             {"layers", test::templateLayers({"pulsefx"})},
             {"speedPulse", QJsonObject{{"rest", 0.5}, {"peak", 2.0}, {"decayMs", 1500}}}}));
        QVERIFY(test::writeTemplatePackage(templates, "cutout2", cutoutTemplate(2)));
        QVERIFY(test::writeTemplatePackage(templates, "cutout1", cutoutTemplate(1)));
        QVERIFY(test::writeTemplatePackage(templates, "cutoutbeat", cutoutTemplate(1, "beat")));
        // The variables must be set before the catalogs are reloaded, because the reload is what
        // picks up the folders written above. In the other order the templates of these tests
        // would not be found.
        qputenv("ORNIK_EFFECTS_DIR", QFile::encodeName(effects));
        qputenv("ORNIK_TEMPLATES_DIR", QFile::encodeName(templates));
        reloadEffectCatalog();
        reloadEffectTemplateCatalog();
        // Checked here so that a catalog that failed to load stops the run at once, instead of
        // failing many tests later with misleading differences.
        QVERIFY(effectDefForId("motion_trail"));
        QVERIFY(effectTemplateForId("cutout2"));
        // This manifest has no sync key, so the value comes from the catalog's default and not
        // from the package.
        QCOMPARE(effectTemplateForId("defaultpulse")->sync, QStringLiteral("onset"));
    }

    void init()
    {
        // Mattes are written to the application's folder and outlive a controller. Clearing it
        // first keeps a matte from an earlier row from being found by this one.
        QDir(fs::appFolderPath(fs::AppFolder::Mattes)).removeRecursively();
        c = fixture.make();
        fake = std::make_shared<FakeCutout>();
        fake->codeStepUs = kSecond;
        // The fake engines go in before the test body runs, so a cut-out session opened by a
        // template needs no real model.
        c->setJobEngines(fake->engines());
        subjectTimeline(*c);
    }

    void cleanup()
    {
        // The fake is released while the controller still exists; the controller is destroyed
        // after that, and the next init() makes new ones of both.
        fake->release();
        c.reset();
    }

    void derivedNames_data()
    {
        // The match covers the exact suffix with its leading space and lower case. A looser match
        // would redirect a template away from a clip that the user named in a similar way.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("derived");
        QTest::newRow("fg") << "X (fg)" << true;
        QTest::newRow("bg") << "X (bg)" << true;
        QTest::newRow("clone") << "X (clone)" << true;
        QTest::newRow("upper case") << "X (FG)" << false;
        QTest::newRow("no space") << "X(fg)" << false;
        QTest::newRow("cut-out copy") << "X (foreground)" << false;
        QTest::newRow("plain") << "X" << false;
    }

    void derivedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, derived);
        QCOMPARE(isDerivedTemplateClipName(name), derived);
    }

    // Addressed to "Subject (fg)" on track 0, the template lands on the plain clip with the same span;
    // a copy placed elsewhere or none at all leaves it on the named clip.
    void aDerivedCopyRedirectsToItsClip_data()
    {
        QTest::addColumn<TimeUs>("copyStartUs");
        QTest::addColumn<bool>("withPlain");
        QTest::addColumn<int>("expectedTrack");
        QTest::newRow("same span") << TimeUs(2 * kSecond) << true << 1;
        QTest::newRow("other start") << TimeUs(3 * kSecond) << true << 0;
        QTest::newRow("no plain clip") << TimeUs(2 * kSecond) << false << 0;
    }

    void aDerivedCopyRedirectsToItsClip()
    {
        QFETCH(TimeUs, copyStartUs);
        QFETCH(bool, withPlain);
        QFETCH(int, expectedTrack);

        // Differs from the subject in id, name and, in one row, start. The source range and length
        // stay equal, so only the span on the timeline and the presence of a plain clip decide the
        // redirect.
        Clip copy = subjectClip();
        copy.id = QStringLiteral("copy");
        copy.name = QStringLiteral("Subject (fg)");
        copy.timelineStartUs = copyStartUs;
        Track top;
        top.clips = {copy};
        Project& p = Access::project(*c);
        // The copy's track goes on top, which moves the subject from track 0 to track 1. That is
        // why the redirected row expects track 1.
        p.tracks.prepend(top);
        // Removing the subject leaves the clip that starts at 6 s as the first on track 1. It has
        // another span, so the copy itself must receive the template.
        if (!withPlain)
            p.tracks[1].clips.removeFirst();
        c->applyEffectTemplate(0, 0, QStringLiteral("clippulse"));
        QCOMPARE(clipAt(*c, expectedTrack, 0).effects.size(), 1);
        // The expected track is 0 or 1, so 1 minus it is the other one. This catches a template
        // applied to both clips.
        QCOMPARE(clipAt(*c, 1 - expectedTrack, 0).effects.size(), 0);
        QCOMPARE(primary(*c), (ClipRef{expectedTrack, 0}));
    }

    // Pulse keys of the subject on [2 s, 6 s): onsets 1.5, 2.5, 5.9, 6; beats 0..9 with bars at 1, 5, 9.
    void pulsesFollowTheEvents_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QString>("keys");
        // With "clip" there is a single event at the clip's start, and the rest lies at the clip's
        // end instead of after decayMs: peak at 0 s, rest at 4 s although the decay is 100 ms.
        QTest::newRow("clip") << "clippulse" << "0:1 4:0";
        // The onset at 2.5 s gives a peak at 2.5 - 2 = 0.5 s and a rest 100 ms later at 0.6 s; the
        // one at 5.9 s gives 3.9 and 4.0 s. The onset at 6 s is outside the half-open span.
        QTest::newRow("onset") << "onsetpulse" << "0.5:1 0.6:0 3.9:1 4:0";
        QTest::newRow("onset by default") << "defaultpulse" << "0.5:1 0.6:0 3.9:1 4:0";
        // Bars are counted from the analysis and not from the clip's first beat. Counting from the
        // clip would put a bar at 0 s; the right one is beat 5, at 5 - 2 = 3 s.
        QTest::newRow("bar, counted across the timeline") << "barpulse" << "3:1 3.1:0";
        QTest::newRow("beat") << "beatpulse" << "0:1 0.1:0 1:1 1.1:0 2:1 2.1:0 3:1 3.1:0";
        QTest::newRow("unknown sync as beat") << "wobblepulse" << "0:1 0.1:0 1:1 1.1:0 2:1 2.1:0 3:1 3.1:0";
        // The rest key is kept at 4.5 s and not moved to the clip's end, so the value is still
        // falling when the clip stops.
        QTest::newRow("rest past the clip's end") << "latepulse" << "3:1 4.5:0";
        // A decay below zero counts as none, so peak and rest share one time. A track holds one
        // key per time and the rest is the one that stays, hence 0 at each beat and no key before
        // it.
        QTest::newRow("negative decay: rest wins") << "negativepulse" << "0:0 1:0 2:0 3:0";
    }

    void pulsesFollowTheEvents()
    {
        QFETCH(QString, templateId);
        QFETCH(QString, keys);

        // The snapshot is taken before the analysis is stored as well, so the comparison after the
        // undo also shows that storing one leaves the project untouched.
        const QJsonObject before = Access::project(*c).toJson();
        applyAnalysed(templateId);
        const Clip& clip = clipAt(*c, 0, 0);
        QCOMPARE(clip.effects.size(), 1);
        QCOMPARE(clip.effects.at(0).catalogId, QStringLiteral("pulsefx"));
        QCOMPARE(keysOf(clip, 0, QStringLiteral("amount")), keys);
        QVERIFY(!Access::hasPendingTemplate(*c));
        QCOMPARE(Access::selectionPairs(*c), QList<ClipRef>({{0, 0}}));
        checkUndoRestores(before);
    }

    void aPackageKeepsToTheDeclaredRange_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("amountKeys");
        // The stored amount of 1e300 is held to 1. In the second layer the rest of -5 becomes 0
        // and the peak becomes 1, giving the usual clip pulse from 1 at 0 s to 0 at 4 s.
        QTest::newRow("beyond the range") << "hugepulse" << QVariant(1.0) << "0:1 4:0";
        // "loud" is no number, so the declared default of 0.5 applies. The pulse names a parameter
        // that the effect does not declare, so it writes no keys at all.
        QTest::newRow("no number, an undeclared key") << "strangerpulse" << QVariant(0.5) << "";
    }

    // The first layer's amount as stored; the last layer's pulse keys.

    void aPackageKeepsToTheDeclaredRange()
    {
        QFETCH(QString, templateId);
        QFETCH(QVariant, amount);
        QFETCH(QString, amountKeys);

        applyAnalysed(templateId);
        const Clip& clip = clipAt(*c, 0, 0);
        QCOMPARE(clip.effects.first().parameters.value(QStringLiteral("amount")), amount);
        for (const Effect& effect : clip.effects) {
            QVERIFY(!effect.parameters.contains(QStringLiteral("bogus")));
            QVERIFY(!effect.paramKeyframes.contains(QStringLiteral("bogus")));
        }
        // The fixed value and the pulse sit on different layers in "hugepulse", so the keys are
        // read from the last effect: index 1 there and index 0 in "strangerpulse".
        QCOMPARE(keysOf(clip, int(clip.effects.size()) - 1, QStringLiteral("amount")), amountKeys);
    }

    // Events 0, 1, 2, 3 s of 4 s: peaks 2.0 at each, rests 0.5 1.5 s later; the last rest lands on 1.
    void theSpeedPulseRetimesOnlyTheClip()
    {
        Access::project(*c).tracks[0].clips[0].speed = 1.0;
        const QJsonObject before = Access::project(*c).toJson();
        applyAnalysed(QStringLiteral("speedbeat"));
        const Clip& clip = clipAt(*c, 0, 0);
        // Positions are seconds divided by 4. The first rest is at 1.5 / 4 = 0.375, after the
        // second peak at 0.25. The last would be at 4.5 / 4 and is held to 1. The first and last
        // points are not corners.
        QCOMPARE(pointsOf(clip.speedCurve),
                 QStringLiteral("0:2 0.25:2c 0.375:0.5c 0.5:2c 0.625:0.5c 0.75:2c 0.875:0.5c 1:0.5"));
        // The expected length is worked out from the curve itself over the 4 s of source, with one
        // microsecond as the floor. The next check makes sure that the pulse really changed the
        // length.
        QCOMPARE(clip.timelineDurationUs, std::max<TimeUs>(1, clip.speedCurve.retimedDurationUs(4 * kSecond)));
        QVERIFY(clip.timelineDurationUs != 4 * kSecond);
        // The following clip keeps its start, so retiming the subject neither pulls nor pushes its
        // neighbour.
        QCOMPARE(clipAt(*c, 0, 1).timelineStartUs, 6 * kSecond);
        checkUndoRestores(before);
    }

    // Not covered: one analysis of the clip's range with 15 s around it, nothing changed yet; the
    // covering result applies it once.
    void aBeatTemplateWaitsForTheAnalysis()
    {
        const QJsonObject before = Access::project(*c).toJson();
        c->applyEffectTemplate(0, 0, QStringLiteral("beatpulse"));
        // The waiting request is listed as track, clip and template id.
        QCOMPARE(Access::pendingTemplate(*c), QVariantList({0, 0, QStringLiteral("beatpulse")}));
        QVERIFY(c->beatAnalysisRunning());
        QCOMPARE(Access::undoStack(*c).count(), 0);
        QCOMPARE(Access::project(*c).toJson(), before);

        Access::applyBeatAnalysis(*c, storedAnalysis(), 0.0, 10.0);
        QVERIFY(!Access::hasPendingTemplate(*c));
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(keysOf(clipAt(*c, 0, 0), 0, QStringLiteral("amount")),
                 QStringLiteral("0:1 0.1:0 1:1 1.1:0 2:1 2.1:0 3:1 3.1:0"));
        // The same result arriving again must not add a second undo entry, because the first one
        // used up the request.
        Access::applyBeatAnalysis(*c, storedAnalysis(), 0.0, 10.0);
        QCOMPARE(Access::undoStack(*c).count(), 1);
    }

    // The silent timeline's analysis finds nothing: the request ends with a notice, nothing changed.
    void aSilentTimelineEndsTheRequestWithANotice()
    {
        const QJsonObject before = Access::project(*c).toJson();
        c->applyEffectTemplate(0, 0, QStringLiteral("beatpulse"));
        // Here the controller's own analysis job runs to its end. The macro keeps the event loop
        // turning, which a plain blocking wait would not do.
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 20000);
        QCOMPARE(c->beatAnalysis().value("rangeStart").toDouble(), 0.0);
        // The clip spans 2 to 6 s. Adding 15 s on both sides gives -13 to 21 s, and the start is
        // held to 0, so the range is 21 s long. It may reach past the timeline's last clip, which
        // ends at 7 s.
        QCOMPARE(c->beatAnalysis().value("rangeDuration").toDouble(), 21.0);
        QVERIFY(!Access::hasPendingTemplate(*c));
        QCOMPARE(c->lastMessage(), kNoBeats);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("warning"));
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    // A stored analysis that covers the clip but has nothing of the template's kind inside it: the
    // notice at once, no new analysis.
    void nothingOfTheKindUnderTheClip_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<double>("clipSeconds");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no onsets") << "onsetpulse" << 4.0
                                   << "No onsets under this clip: add music or lengthen the clip";
        // Beats 2, 3 and 4 s lie under [2 s, 4.5 s); bars start at 1, 5 and 9 s.
        QTest::newRow("beats but no bar") << "barpulse" << 2.5
                                          << "No bars under this clip: add music or lengthen the clip";
    }

    void nothingOfTheKindUnderTheClip()
    {
        QFETCH(QString, templateId);
        QFETCH(double, clipSeconds);
        QFETCH(QString, notice);
        // This edit is itself one undo entry. The count of 1 at the end of the test is this entry,
        // so the template added none.
        Access::edit(*c, [clipSeconds](Project& p) {
            p.tracks[0].clips[0].timelineDurationUs = TimeUs(clipSeconds * kSecond);
        });
        Access::applyBeatAnalysis(*c, storedAnalysis(false), 0.0, 10.0);
        // Set up after the analysis has been stored, so the count covers the template call alone.
        QSignalSpy changed(c.get(), &AppController::beatAnalysisChanged);
        c->applyEffectTemplate(0, 0, templateId);
        QCOMPARE(c->lastMessage(), notice);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("warning"));
        QVERIFY(!Access::hasPendingTemplate(*c));
        QVERIFY(!c->beatAnalysisRunning());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(Access::undoStack(*c).count(), 1);
    }

    // The range was analysed from the sound as it was before an edit made while the job ran: the same
    // range is analysed again for the template.
    void aChangedLayoutIsAnalysedAgain()
    {
        // The same range that the template would ask for, as worked out in the silent timeline
        // test. The stored result would therefore cover the clip if the range alone decided.
        c->analyzeBeats(0.0, 21.0);
        // Runs while the job is under way, so the finished result describes a timeline that had no
        // music yet.
        Access::edit(*c, [](Project& p) {
            Clip music = clipOf(QStringLiteral("music"), 0, 8 * kSecond, ClipType::Audio);
            music.path = QStringLiteral("/media/music.wav");
            p.tracks[1].clips = {music};
        });
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 20000);
        QCOMPARE(c->beatAnalysis().value("rangeDuration").toDouble(), 21.0);
        c->applyEffectTemplate(0, 0, QStringLiteral("beatpulse"));
        QVERIFY(c->beatAnalysisRunning());
        QVERIFY(Access::hasPendingTemplate(*c));
    }

    // A track added at the top while the request waits: the result lands on the same clip; a clip
    // deleted meanwhile drops the request.
    void theWaitingRequestFollowsItsClip_data()
    {
        QTest::addColumn<bool>("deleteClip");
        QTest::newRow("track added above") << false;
        QTest::newRow("clip deleted") << true;
    }

    void theWaitingRequestFollowsItsClip()
    {
        QFETCH(bool, deleteClip);

        c->applyEffectTemplate(0, 0, QStringLiteral("beatpulse"));
        QVERIFY(Access::hasPendingTemplate(*c));
        Access::edit(*c, [deleteClip](Project& p) {
            // The new track moves the subject to track 1, and the newcomer takes the track, index
            // and span that the request was made for. A lookup by position would put the effect on
            // the newcomer.
            insertTrackAtTopForClipType(p, ClipType::Video);
            p.tracks[0].clips = {clipOf(QStringLiteral("newcomer"), 2 * kSecond, 4 * kSecond)};
            if (deleteClip)
                p.tracks[1].clips.removeFirst();
        });
        Access::applyBeatAnalysis(*c, storedAnalysis(), 0.0, 10.0);
        QVERIFY(!Access::hasPendingTemplate(*c));
        QVERIFY(clipAt(*c, 0, 0).effects.isEmpty());
        // The edit is one entry. Applying the template adds a second one, and a dropped request
        // adds nothing.
        QCOMPARE(Access::undoStack(*c).count(), deleteClip ? 1 : 2);
        if (!deleteClip) {
            QCOMPARE(clipAt(*c, 1, 0).id, kClipId);
            QCOMPARE(clipAt(*c, 1, 0).effects.size(), 1);
            QCOMPARE(primary(*c), (ClipRef{1, 0}));
        }
    }

    // Before any wait for beats: the notice names the template, the folder and the variable.
    void withoutTheModelACutoutTemplateExplains_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::newRow("clip") << "cutout2";
        QTest::newRow("beat") << "cutoutbeat";
    }

    void withoutTheModelACutoutTemplateExplains()
    {
        QFETCH(QString, templateId);
        JobEngines engines = fake->engines();
        // Only the model check of the fake engines is replaced, so the refusal can come from
        // nothing else.
        engines.segmenter.modelPresent = [] { return false; };
        c->setJobEngines(engines);
        QSignalSpy window(c.get(), &AppController::openSegmentationWindowRequested);
        const QJsonObject before = Access::project(*c).toJson();
        c->applyEffectTemplate(0, 0, templateId);
        QVERIFY2(c->lastMessage().startsWith(templateId + QStringLiteral(" needs the cut-out model: place it in "))
                     && c->lastMessage().contains(QStringLiteral("ORNIK_SAM2_MODEL_DIR")),
                 qPrintable(c->lastMessage()));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("warning"));
        QVERIFY(!Access::hasPendingTemplate(*c));
        // For "cutoutbeat" no analysis may be started either, since its result could not be used
        // without the model.
        QVERIFY(!c->beatAnalysisRunning());
        QCOMPARE(window.count(), 0);
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    // The request waits for the session opened for it; its run ends in mode "template" and applies the
    // template with the new matte.
    void aCutoutTemplateRunsThroughTheSession()
    {
        QSignalSpy window(c.get(), &AppController::openSegmentationWindowRequested);
        c->applyEffectTemplate(0, 0, QStringLiteral("cutout1"));
        QCOMPARE(window.count(), 1);
        // The arguments are the track, the clip, and the start and length in seconds on the
        // timeline, so the subject gives 2 and 4.
        QCOMPARE(window.first(), QVariantList({0, 0, 2.0, 4.0}));
        QCOMPARE(Access::pendingTemplate(*c), QVariantList({0, 0, QStringLiteral("cutout1")}));
        QVERIFY(c->segmentationForTemplate());
        QCOMPARE(Access::undoStack(*c).count(), 0);

        // The session first encodes its frames; the point is added after that has ended.
        QVERIFY(QTest::qWaitFor([this] { return !c->segmentEncoding(); }, 10000));
        // Read before the point is added. Read afterwards, it could already include the change,
        // and the wait below would run into its timeout.
        const int revision = c->segmentRevision();
        c->addSegmentationPoint(0.5, 0.5, true);
        QVERIFY(QTest::qWaitFor([&] { return c->segmentRevision() > revision; }, 10000));
        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        // Although "clips" is passed here, the session belongs to the waiting template, so the
        // result is the template's set of tracks.
        c->runSegmentationSession(QStringLiteral("clips"));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().value(0).toBool(), true);
        QVERIFY(!Access::hasPendingTemplate(*c));
        QCOMPARE(trackNames(*c),
                 QStringList({"Subject (fg)", "Subject (clone)", "Subject (bg)", "Subject", "-"}));
        // The subject moved from track 0 to track 3, below the foreground, clone and background
        // copies.
        const Mask& mask = clipAt(*c, 3, 0).mask;
        QCOMPARE(mask.shape, MaskShape::Matte);
        QVERIFY(QFile::exists(mask.mattePath));
        // The matte's first frame stands for the source time 10 s, which is the clip's in point.
        // Without this offset the matte would be read as if it began at the start of the source.
        QCOMPARE(mask.matteSrcOffsetUs, 10 * kSecond);
        QCOMPARE(clipAt(*c, 0, 0).mask.mattePath, mask.mattePath);
    }

    // A beat template that also needs a cut-out opens the session once the analysis covers the clip.
    void anAnalysedCutoutTemplateOpensTheSession()
    {
        QSignalSpy window(c.get(), &AppController::openSegmentationWindowRequested);
        c->applyEffectTemplate(0, 0, QStringLiteral("cutoutbeat"));
        QVERIFY(c->beatAnalysisRunning());
        QCOMPARE(window.count(), 0);
        Access::applyBeatAnalysis(*c, storedAnalysis(), 0.0, 10.0);
        // The same pending request passes from waiting for beats to waiting for the cut-out.
        // Nothing is applied yet, so the undo stack stays empty.
        QCOMPARE(window.count(), 1);
        QVERIFY(Access::hasPendingTemplate(*c));
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    // A clip with a matte: fg, clone 0, clone 1, bg above the hidden target; then the same count
    // reuses the set and another count adds one.
    void theMatteBranchBuildsAndReusesTheSet()
    {
        Clip subject = subjectClip();
        subject.mask.shape = MaskShape::Matte;
        subject.mask.mattePath = kMatte;
        // The width is keyed and the height is not, so scaling a clone has to handle both a stored
        // value and one taken from the project's frame.
        subject.width.setKeyframe(0, 800.0);
        subject.effects = {Effect{}};
        subjectTimeline(*c, subject);
        const QJsonObject before = Access::project(*c).toJson();

        c->applyEffectTemplate(0, 0, QStringLiteral("cutout2"));
        QCOMPARE(trackNames(*c), QStringList({"Subject (fg)", "Subject (clone)", "Subject (clone)", "Subject (bg)",
                                              "Subject", "-"}));
        const Clip& target = clipAt(*c, 4, 0);
        // The target is hidden through its opacity and keeps its own effect. Its picture is
        // replaced by the copies above it, while the clip remains to carry the sound.
        QCOMPARE(target.opacity.evaluateAt(0), 0.0);
        QCOMPARE(target.effects.size(), 1);
        const Clip& fg = clipAt(*c, 0, 0);
        const Clip& clone0 = clipAt(*c, 1, 0);
        const Clip& clone1 = clipAt(*c, 2, 0);
        const Clip& bg = clipAt(*c, 3, 0);
        // The pulse is at index 0, so the foreground starts with the template's layers and not
        // with a copy of the target's own effect.
        QCOMPARE(keysOf(fg, 0, QStringLiteral("amount")), QStringLiteral("0:1 4:0"));
        QVERIFY(!fg.mask.invert);
        QVERIFY(bg.mask.invert);
        QCOMPARE(bg.opacity.evaluateAt(0), 0.5);
        QVERIFY(bg.effects.isEmpty());
        QCOMPARE(clone0.opacity.evaluateAt(0), 0.6);
        // The second clone has no entry in the opacity and scale lists, so it takes 0.25 and full
        // size instead of repeating the first clone's 0.6 and 0.5.
        QCOMPARE(clone1.opacity.evaluateAt(0), 0.25);
        // Half of the keyed width of 800 is 400. The height has no key, so half of the project's
        // 1080 is used, which is 540.
        QCOMPARE(clone0.width.evaluateAt(0), 400.0);
        QCOMPARE(clone0.height.evaluateAt(0), 540.0);
        QCOMPARE(clone1.width.evaluateAt(0), 800.0);
        QVERIFY(clone0.effects.isEmpty());
        QCOMPARE(clone1.effects.size(), 1);
        QCOMPARE(clone1.effects.at(0).catalogId, QStringLiteral("motion_trail"));
        for (const Clip* copy : {&fg, &clone0, &clone1, &bg}) {
            QCOMPARE(copy->mask.mattePath, kMatte);
            QVERIFY(copy->suppressEmbeddedAudio);
            QVERIFY(copy->id != kClipId);
        }
        // The foreground copy becomes the selection, not the target that the template was applied
        // to.
        QCOMPARE(Access::selectionPairs(*c), QList<ClipRef>({{0, 0}}));

        // Spoil the copies (their span kept: it ties them to the target), then apply again to the hidden
        // target: the same tracks, rebuilt.
        Access::edit(*c, [](Project& p) {
            for (int t = 0; t < 4; ++t) {
                Clip& copy = p.tracks[t].clips[0];
                // Each copy now has one effect too many, a doubled speed and audible sound. The
                // checks below fail for any of these that a reused copy keeps.
                copy.effects.append(Effect{});
                copy.speedCurve = SpeedCurve::flat(2.0);
                copy.suppressEmbeddedAudio = false;
            }
        });
        // The four copies lie on tracks 0 to 3, so the target is now on track 4.
        c->applyEffectTemplate(4, 0, QStringLiteral("cutout2"));
        QCOMPARE(Access::project(*c).tracks.size(), 6);
        for (int t = 0; t < 4; ++t) {
            const Clip& copy = clipAt(*c, t, 0);
            QCOMPARE(copy.speedCurve, SpeedCurve::flat(1.0));
            // The length is again the target's 4 s, in keeping with the curve set back to speed 1.
            QCOMPARE(copy.timelineDurationUs, 4 * kSecond);
            QVERIFY(copy.suppressEmbeddedAudio);
        }
        // The counts match the first build, so the effects are replaced and not appended to the
        // old ones.
        QCOMPARE(clipAt(*c, 0, 0).effects.size(), 1);
        QCOMPARE(clipAt(*c, 1, 0).effects.size(), 0);
        QCOMPARE(clipAt(*c, 2, 0).effects.size(), 1);
        QCOMPARE(clipAt(*c, 3, 0).opacity.evaluateAt(0), 0.5);

        // Another clone count: a new set of three tracks above the target.
        c->applyEffectTemplate(4, 0, QStringLiteral("cutout1"));
        // The old set stays: four earlier copies, three new ones, the target and the audio track
        // make 9. The new tracks are put directly above the target, at 4 to 6, and push it to 7.
        QCOMPARE(Access::project(*c).tracks.size(), 9);
        QCOMPARE(trackNames(*c).mid(4, 4),
                 QStringList({"Subject (fg)", "Subject (clone)", "Subject (bg)", "Subject"}));
        QCOMPARE(primary(*c), (ClipRef{4, 0}));

        // Takes back the three template calls and the edit between them, so creating and reusing a
        // set are both shown to be reversible down to the first state.
        QUndoStack& stack = Access::undoStack(*c);
        while (stack.canUndo())
            stack.undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    // Only the target sounds: the mix over its span is the same before and after the set is made.
    void theCopiesAreSilent()
    {
        const QString video = soundmix::videoWithSound();
        QVERIFY(!video.isEmpty());
        // The span is 900000 microseconds, and the mix below takes 48000 * 9 / 10 = 43200 frames,
        // which is the same 0.9 s.
        Clip subject = clipOf(kClipId, 2 * kSecond, 900000);
        subject.path = video;
        subject.mask.shape = MaskShape::Matte;
        subject.mask.mattePath = kMatte;
        subjectTimeline(*c, subject);
        // Reads the project again on each call, so every comparison hears the timeline as it is at
        // that moment.
        const auto mixSpan = [this] { return soundmix::mixOver(Access::project(*c), 2 * kSecond, 48000 * 9 / 10); };
        const std::vector<float> before = mixSpan();
        // Two silent mixes would also be equal. This makes sure that there is sound to compare in
        // the first place.
        QVERIFY(*std::max_element(before.begin(), before.end()) > 0.1f);
        c->applyEffectTemplate(0, 0, QStringLiteral("cutout2"));
        QCOMPARE(Access::project(*c).tracks.size(), 6);
        // The comparison is exact, sample by sample. One audible copy would add the same sound a
        // second time and change the mix.
        QVERIFY(mixSpan() == before);
        // The second call goes to the target on track 4 and reuses the set, which is a separate
        // path on which the copies must stay silent as well.
        c->applyEffectTemplate(4, 0, QStringLiteral("cutout2"));
        QCOMPARE(Access::project(*c).tracks.size(), 6);
        QVERIFY(mixSpan() == before);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestAppControllerTemplates)
#include "tst_appcontroller_templates.moc"
