// Every shipped effect template asked for on a short clip, through the real beat analysis of the
// timeline mix: each request ends applied (or, for the cut-out template, in its cut-out session) or with
// a notice that says why, with music under the clip, with music elsewhere, without music and without
// the cut-out model.
#include "controller/AppController.h"

#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "model/Project.h"

#include "ClickTracks.h"
#include "CutoutJobFakes.h"
#include "ToolJobTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// The build passes the source directory in, so the catalogs are read from the checked-in content.
const QString kContent = QStringLiteral(ORNIK_CONTENT_SOURCE_DIR);
// This and kSession are labels for the branches in everyRequestEnds(). The notices between them
// are compared with the controller's message word for word.
const QString kApplied = QStringLiteral("applied");
const QString kNoBeats = QStringLiteral("No beats under this clip: add music or lengthen the clip");
const QString kNoBars = QStringLiteral("No bars under this clip: add music or lengthen the clip");
const QString kNoOnsets = QStringLiteral("No onsets under this clip: add music or lengthen the clip");
const QString kSession = QStringLiteral("cut-out session");

// Where the click track lies relative to the subject clip; None leaves the audio track empty.
enum class Music { UnderClip, Elsewhere, None };

} // namespace

// Lets the enum travel through a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Music)

class TestAppControllerTemplateOutcomes : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_templateoutcomes"));
        // Both catalogs are loaded before the data rows look up a template by its id.
        reloadEffectCatalog({QDir(kContent).filePath(QStringLiteral("effects"))});
        reloadEffectTemplateCatalog({QDir(kContent).filePath(QStringLiteral("effect-templates"))});
        // Equals the number of entries in everyRequestEnds_data(), so a template added to the
        // content fails here until it gets its rows.
        QCOMPARE(effectTemplateCatalog().size(), 6);
    }

    void everyRequestEnds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Music>("music");
        QTest::addColumn<bool>("model");
        QTest::addColumn<QString>("outcome"); // kApplied, kSession, a notice, or "model" for its notice

        // The notice depends on what a template is timed by: beats, bars or onsets. Four
        // situations for each of six templates make 24 rows.
        const struct
        {
            const char* id;
            QString noEvents;
        } templates[] = {{"beat_zoom_pulse", kNoBeats}, {"beat_flash", kNoBeats}, {"beat_speed_ramp", kNoBeats},
                         {"bar_shake", kNoBars},        {"onset_glow", kNoOnsets}, {"clone_trio", kNoBeats}};
        for (const auto& t : templates) {
            const QString id = QString::fromLatin1(t.id);
            const bool cutout = id == QLatin1String("clone_trio");
            QTest::addRow("%s, music under the clip", t.id) << id << Music::UnderClip << true
                                                            << (cutout ? kSession : kApplied);
            QTest::addRow("%s, music elsewhere", t.id) << id << Music::Elsewhere << true << t.noEvents;
            QTest::addRow("%s, no music", t.id) << id << Music::None << true << t.noEvents;
            // The missing model matters to the cut-out template alone; the other five must still
            // be applied.
            QTest::addRow("%s, no cut-out model", t.id) << id << Music::UnderClip << false
                                                        << (cutout ? QStringLiteral("model") : kApplied);
        }
    }

    // The subject on [1.5 s, 3.1 s); 120 bpm clicks on [0, 20 s) under it, or on [8 s, 28 s) inside the
    // analysed context but after the clip, or none.
    void everyRequestEnds()
    {
        QFETCH(QString, id);
        QFETCH(Music, music);
        QFETCH(bool, model);
        QFETCH(QString, outcome);
        const EffectTemplateEntry* entry = effectTemplateForId(id);
        QVERIFY(entry);

        std::unique_ptr<AppController> c = fixture.make();
        auto fake = std::make_shared<FakeCutout>();
        JobEngines engines = fake->engines();
        // Overrides the one answer about the model; the rest of the fake engines stays in place.
        // It has to happen before the engines are handed to the controller.
        if (!model)
            engines.segmenter.modelPresent = [] { return false; };
        c->setJobEngines(engines);

        // Times are in microseconds. At 120 bpm the clicks are 0.5 s apart, so a clip of 1.6 s is
        // long enough for at least three of them.
        Clip subject = clipOf(QStringLiteral("subject"), 1500000, 1600000);
        subject.name = QStringLiteral("Subject");
        subject.path = QStringLiteral("/media/subject.mp4");
        subject.srcOutUs = 1600000;
        Track video;
        video.clips = {subject};
        Track audio;
        audio.type = TrackType::Audio;
        if (music != Music::None) {
            const QString clicks = ClickTracks::clickTrack(120, 20);
            QVERIFY(!clicks.isEmpty());
            // Starting at 8 s, the clicks begin 4.9 s after the subject's end at 3.1 s, so beats
            // are found but none falls within the clip.
            Clip track = clipOf(QStringLiteral("music"), music == Music::UnderClip ? 0 : 8 * kSecond, 20 * kSecond,
                                ClipType::Audio);
            track.path = clicks;
            audio.clips = {track};
        }
        // The project is filled directly, past the undo stack, which therefore still counts 0 when
        // the template is requested.
        Project& p = Access::project(*c);
        p.tracks = {video, audio};
        p.width = 1920;
        p.height = 1080;
        p.fps = 30;
        // Taken after the setup, so the branches that apply nothing can demand a project that is
        // unchanged down to its JSON.
        const QJsonObject before = p.toJson();

        QSignalSpy window(c.get(), &AppController::openSegmentationWindowRequested);
        c->applyEffectTemplate(0, 0, id);
        // Keeps the event loop running until the analysis ends, at most 30 s. It passes at once if
        // no analysis is running.
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 30000);

        if (outcome == kApplied) {
            // All layers arrive in a single undo step, with one effect on the clip for each layer
            // of the catalog entry.
            QCOMPARE(Access::undoStack(*c).count(), 1);
            QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Apply effect template"));
            QCOMPARE(Access::project(*c).tracks.at(0).clips.at(0).effects.size(), entry->layers.size());
            QVERIFY(!Access::hasPendingTemplate(*c));
        } else if (outcome == kSession) {
            // The beats are there; the cut-out session is the next step, the request waits for it.
            QCOMPARE(window.count(), 1);
            QVERIFY(Access::hasPendingTemplate(*c));
            QCOMPARE(Access::project(*c).toJson(), before);
        } else {
            if (outcome == QLatin1String("model")) {
                // Compares the beginning alone, as the message continues with a reason after the
                // colon.
                QVERIFY2(c->lastMessage().startsWith(QStringLiteral("Clone Trio needs the cut-out model: ")),
                         qPrintable(c->lastMessage()));
            } else {
                QCOMPARE(c->lastMessage(), outcome);
            }
            QCOMPARE(c->lastMessageKind(), QStringLiteral("warning"));
            // A refused request must neither open the cut-out window nor stay pending, or it could
            // still take effect later.
            QCOMPARE(window.count(), 0);
            QVERIFY(!Access::hasPendingTemplate(*c));
            QCOMPARE(Access::project(*c).toJson(), before);
        }
        fake->release();
        // Waits for the jobs while the controller and the fake still exist; both are local and go
        // at the end of the function.
        QVERIFY(settleJobs(*c));
    }
};

QTEST_MAIN(TestAppControllerTemplateOutcomes)
#include "tst_appcontroller_templateoutcomes.moc"
