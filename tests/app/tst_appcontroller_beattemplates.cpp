// Effect templates timed by a real beat analysis: a 5-minute click track mixed through the timeline,
// analysed, and the template's pulse keys on the clip, every one on a click.
#include "controller/AppController.h"

#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "model/Project.h"

#include "ClickTracks.h"
#include "addons/TemplatePackageFiles.h"
#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// The tempo is a double because the click helpers and the tolerance below calculate with it.
constexpr double kBpm = 120.0;
constexpr int kTrackSeconds = 300;

// A template with one layer that pulses "amount" between rest 0 and peak 1. The param and effect
// id must match the manifest written in initTestCase(), and the peak of 1.0 is what the test later
// picks the keys by.
QJsonObject pulseTemplate(const QString& sync)
{
    const QJsonObject layer{{"effectId", "pulsefx"},
                            {"params", QJsonObject{{"amount", 0.3}}},
                            {"pulse", QJsonObject{{"param", "amount"}, {"rest", 0.0}, {"peak", 1.0}, {"decayMs", 100}}}};
    return {{"sync", sync}, {"layers", QJsonArray{layer}}};
}

} // namespace

// The catalogs are filled once for the process, while each row makes a controller of its own.
class TestAppControllerBeatTemplates : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir effectsDir;
    QTemporaryDir templatesDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_beattemplates"));
        QVERIFY(test::writeEffectManifest(
            effectsDir.path(), "pulsefx",
            {{"backend", "libav"}, {"id", "pulsefx"}, {"filterName", "eq"},
             {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"defaultValue", 0.5}}}}}));
        // Gives the two packages "beatpulse" and "barpulse", alike except for what they are timed
        // by.
        for (const char* sync : {"beat", "bar"})
            QVERIFY(test::writeTemplatePackage(templatesDir.path(), QString::fromLatin1(sync) + "pulse",
                                               pulseTemplate(QString::fromLatin1(sync))));
        // The variables have to be set and the packages written before the reloads, which then
        // pick up the test's effects and templates.
        qputenv("ORNIK_EFFECTS_DIR", QFile::encodeName(effectsDir.path()));
        qputenv("ORNIK_TEMPLATES_DIR", QFile::encodeName(templatesDir.path()));
        reloadEffectCatalog();
        reloadEffectTemplateCatalog();
        QVERIFY(effectTemplateForId("beatpulse"));
    }

    void keysLandOnClicks_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<int>("beatsPerKey");
        QTest::newRow("beat") << "beatpulse" << 1;
        QTest::newRow("bar") << "barpulse" << 4;
    }

    // The clip on [10 s, 290 s) over the click track on [0, 300 s): the template waits for the analysis
    // of the clip's range, then every peak key lies within 20 ms of a click, one per beat (or bar) to
    // the clip's end.
    void keysLandOnClicks()
    {
        QFETCH(QString, templateId);
        QFETCH(int, beatsPerKey);
        const QString clicks = ClickTracks::clickTrack(kBpm, kTrackSeconds);
        QVERIFY(!clicks.isEmpty());

        auto c = fixture.make();
        Track video;
        // Starts at 10 s, so that key times counted from the clip differ from times on the
        // timeline and a mix-up of the two would show.
        Clip subject = clipOf(QStringLiteral("subject"), 10 * kSecond, 280 * kSecond);
        subject.path = QStringLiteral("/media/subject.mp4");
        subject.srcOutUs = 280 * kSecond;
        video.clips = {subject};
        Clip music = clipOf(QStringLiteral("music"), 0, kTrackSeconds * kSecond, ClipType::Audio);
        music.path = clicks;
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {music};
        Access::project(*c).tracks = {video, audio};

        // Nothing is analysed yet, so this call starts the job and leaves the template waiting for
        // it.
        c->applyEffectTemplate(0, 0, templateId);
        QVERIFY(c->beatAnalysisRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 60000);
        // Once the job is over the request must be gone as well, whether the keys were written or
        // not; the checks below look at the keys.
        QVERIFY(!Access::hasPendingTemplate(*c));
        // A tempo 0.1 bpm off would drift by about 0.23 s over the 280 s of the clip, so the 20 ms
        // limit per key is the far stricter check.
        QVERIFY2(std::abs(c->beatAnalysis().value("bpm").toDouble() - kBpm) <= 0.1,
                 qPrintable(c->beatAnalysis().value("bpm").toString()));

        const Clip& clip = Access::project(*c).tracks.at(0).clips.at(0);
        QCOMPARE(clip.effects.size(), 1);
        const KeyframeTrack<double> keys = clip.effects.at(0).paramKeyframes.value(QStringLiteral("amount"));
        const QList<double> truth = ClickTracks::beatTimes(kBpm, kTrackSeconds);
        QList<double> peaks;
        for (auto it = keys.keyframes.cbegin(); it != keys.keyframes.cend(); ++it) {
            // Picks out the peaks and skips the keys that return to rest. Key times are
            // microseconds from the clip's start: a key at 500,000 is 10.5 s on the timeline.
            if (it.value().value == 1.0)
                peaks.append(10.0 + double(it.key()) / 1e6);
        }
        double worst = 0.0;
        for (double peak : peaks)
            worst = std::max(worst, ClickTracks::distanceToNearest(truth, peak));
        QVERIFY2(worst <= 0.020, qPrintable(QStringLiteral("worst key %1 ms from its click").arg(worst * 1000)));
        // 280 s at 120 bpm hold 560 clicks, so 560 keys are expected for beats and 560 / 4 = 140
        // for bars, give or take one at the edges.
        const int clicksInClip = int(280.0 * kBpm / 60.0);
        QVERIFY2(std::abs(peaks.size() - clicksInClip / beatsPerKey) <= 1, qPrintable(QString::number(peaks.size())));
        // Four beats last 2 s, so the last peak must lie beyond 287 s, near the clip's end at 290
        // s. The count above has already ruled out an empty list.
        QVERIFY(peaks.last() > 289.0 - 4.0 * 60.0 / kBpm);
    }
};

QTEST_MAIN(TestAppControllerBeatTemplates)
#include "tst_appcontroller_beattemplates.moc"
