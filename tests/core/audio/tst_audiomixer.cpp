/*
 * Mixes small projects built in memory and compares the samples with values worked out by hand.
 * The sources are generated so that a sample reveals its origin: a constant level shows gain, a
 * ramp shows the source time, a sine shows seams and pitch, and a click shows whether an echo kept
 * its state. mixed() takes one block from a fresh mixer, while mixedRun() takes consecutive blocks
 * from the caller's mixer, so stretch and effect state carries over between them. initTestCase()
 * writes the transition and echo packages and loads both catalogs before any test looks up an id.
 * Times are in microseconds and buffers hold interleaved stereo floats.
 */
#include "audio/AudioMixer.h"

#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/Project.h"

#include "AudioSignal.h"
#include "TestMedia.h"
#include "addons/TestPackageFiles.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>

using namespace ornik;

namespace {

constexpr int kRate = 48000;
constexpr qint64 kSecond = 1000000;
// The test tone's frequency in hertz, not a factor of a thousand. sineSource() spells out the same
// 440 and 0.5 in its expression, so they have to change together.
constexpr double kHz = 440.0;
constexpr float kAmplitude = 0.5f;

// A 48 kHz stereo float WAV of `expression` (per channel, "|"-separated) lasting `seconds`.
QString source(const QString& name, const QString& expression, int seconds)
{
    return TestMedia::make(name + QStringLiteral(".wav"),
                           { "-f", "lavfi", "-i",
                             QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(expression).arg(kRate).arg(seconds), "-c:a",
                             "pcm_f32le" });
}

QString dcSource(double left, double right)
{
    // Both levels are part of the name, so sources with different levels get different files.
    return source(QStringLiteral("mixer-dc-%1-%2").arg(left).arg(right), QStringLiteral("%1|%2").arg(left).arg(right),
                  4);
}

QString dc025()
{
    return dcSource(0.25, 0.25);
}

QString sineSource()
{
    return source(QStringLiteral("mixer-sine"), QStringLiteral("0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)"), 6);
}

// A click of 0.5 ms at 0.8 at source time 1 s, silence elsewhere.
QString clickAt1s()
{
    // 0.5 ms is about 24 frames at 48 kHz. The commas are escaped because a bare comma separates
    // filters in an ffmpeg filter graph.
    return source(QStringLiteral("mixer-click-at-1s"), QStringLiteral("if(between(t\\,1\\,1.0005)\\,0.8\\,0)"), 4);
}

// Value t / 10 at source time t (seconds).
QString rampSource()
{
    return source(QStringLiteral("mixer-ramp"), QStringLiteral("t/10|t/10"), 6);
}

// The source range is as long as the timeline range, which fits speed 1. Tests that use another
// speed set srcOutUs again afterwards.
Clip audioClip(const QString& id, const QString& path, qint64 startUs, qint64 durationUs, qint64 srcInUs = 0)
{
    Clip clip;
    clip.id = id;
    clip.type = ClipType::Audio;
    clip.path = path;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcInUs + durationUs;
    return clip;
}

Track trackOf(TrackType type, const QList<Clip>& clips)
{
    Track track;
    track.type = type;
    track.clips = clips;
    return track;
}

Project projectOf(const QList<Track>& tracks)
{
    Project project;
    project.tracks = tracks;
    return project;
}

// A new mixer per call means nothing is carried over from an earlier block. The mixer is given a
// pointer to the project, which is valid even for a temporary argument since the mixer is gone
// before the call returns.
QList<float> mixed(const Project& project, qint64 startUs, int frames, int rate = kRate)
{
    AudioMixer mixer;
    mixer.setProject(&project);
    QList<float> out(2 * frames, 0.0f);
    mixer.mix(startUs, frames, rate, out.data());
    return out;
}

// Mixes `blocks` consecutive blocks of `blockFrames` frames from `startUs`, each block starting at the
// time of its first frame counted from the start, as playback and export time them.
QList<float> mixedRun(const AudioMixer& mixer, qint64 startUs, int blocks, int blockFrames = 1024)
{
    QList<float> out;
    QList<float> block(2 * blockFrames);
    for (int b = 0; b < blocks; ++b) {
        // The time is computed from the block number, so the rounding does not pile up: block 3 of
        // 1,024 frames starts at 64,000 us, while adding the truncated 21,333 us three times would
        // give 63,999.
        mixer.mix(startUs + qint64(b) * blockFrames * kSecond / kRate, blockFrames, kRate, block.data());
        out.append(block);
    }
    return out;
}

// The largest change between neighbouring samples of the tone: 0.5 x 2 pi x 440 / 48,000, about
// 0.029. A seam or a lost frame can show as a larger step.
float sineStep()
{
    return float(kAmplitude * 2.0 * M_PI * kHz / kRate);
}

// Longest run of consecutive frames whose samples are all below 1e-4 in magnitude.
int longestSilence(const QList<float>& interleaved, int from)
{
    // `from` counts frames, so the sample count is halved before it is subtracted.
    return AudioSignal::longestSilentRun(interleaved.constData(), from, int(interleaved.size() / 2) - from);
}

bool writeTransitionPackage(const QString& root, const QString& id, const QString& curve)
{
    QJsonObject manifest = test::transitionManifest(id);
    manifest.insert("audioCurve", curve);
    return test::writeTransitionPackage(QDir(root).filePath(id), manifest);
}

// An echo repeating after 100 ms at half the level, with the given pre-roll.
bool writeEchoPackage(const QString& root, const QString& id, int prerollMs, double decay = 0.5)
{
    // The decay is written as the package's default, so an effect without a decay of its own takes
    // it from the catalog. effectEditsReachTheRunningRack() relies on that.
    const QJsonArray parameters { QJsonObject { { "key", "delay" }, { "min", 1 }, { "max", 1000 }, { "default", 100 } },
                                  QJsonObject { { "key", "decay" }, { "min", 0 }, { "max", 1 }, { "default", decay } } };
    const QJsonObject manifest { { "backend", "juce" }, { "id", id }, { "processor", "echo" },
                                 { "prerollMs", prerollMs }, { "parameters", parameters } };
    return test::writeAudioEffectManifest(root, id, manifest);
}

} // namespace

class TestAudioMixer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void audibility_data();
    void audibility();
    void gain_data();
    void gain();
    void transitions_data();
    void transitions();
    void limiter_data();
    void limiter();
    void blockEdges();
    void splitClipContinuesAcrossTheCut_data();
    void splitClipContinuesAcrossTheCut();
    void speedCurveSoundKeepsToItsSource_data();
    void speedCurveSoundKeepsToItsSource();
    void speedBelowOrAtZeroPlaysAtOne();
    void doubleSpeedPlaysRampTwiceAsFast_data();
    void doubleSpeedPlaysRampTwiceAsFast();
    void reverseStartsAtOutPointAndFalls();
    void stretchedBlocksAreComplete_data();
    void stretchedBlocksAreComplete();
    void racksFlowOn_data();
    void racksFlowOn();
    void effectEditsReachTheRunningRack_data();
    void effectEditsReachTheRunningRack();
    void clearingWhileMixing();
    void guards();

private:
    // The folders live as long as the test object, because tests write further packages into
    // audioEffects_ and reload the catalog from it.
    QTemporaryDir home_;
    QTemporaryDir transitions_;
    QTemporaryDir audioEffects_;
};

void TestAudioMixer::initTestCase()
{
    // Test mode and HOME are set before the catalogs are loaded, which keeps standard paths away
    // from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home_.path().toUtf8());
    // Generates one source up front; if that fails, initTestCase() fails and QtTest skips the
    // remaining tests.
    QVERIFY(!dc025().isEmpty());
    QVERIFY(writeTransitionPackage(transitions_.path(), "crossfade", "crossfade"));
    QVERIFY(writeTransitionPackage(transitions_.path(), "test-dip", "dip"));
    QVERIFY(writeTransitionPackage(transitions_.path(), "test-hold", "hold"));
    // Loads what the lines above wrote, so the packages have to be on disk first.
    reloadTransitionCatalog({ transitions_.path() });
    QVERIFY(transitionDefForId("test-dip"));
    QVERIFY(writeEchoPackage(audioEffects_.path(), "test-echo", 0));
    QVERIFY(writeEchoPackage(audioEffects_.path(), "test-echo-preroll", 200));
    reloadAudioEffectCatalog({ audioEffects_.path() });
    QVERIFY(audioEffectDefForId("test-echo-preroll"));
}

void TestAudioMixer::audibility_data()
{
    QTest::addColumn<int>("trackType");
    QTest::addColumn<int>("clipType");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<bool>("emptyPath");
    QTest::addColumn<bool>("sounds");

    // The enum values travel through the table as int; audibility() casts them back.
    const int video = int(TrackType::Video);
    const int audio = int(TrackType::Audio);
    QTest::newRow("video clip on video track") << video << int(ClipType::Video) << false << false << false << false << true;
    QTest::newRow("muted track") << audio << int(ClipType::Audio) << true << false << false << false << false;
    QTest::newRow("hidden track") << audio << int(ClipType::Audio) << false << true << false << false << false;
    QTest::newRow("image on video track") << video << int(ClipType::Image) << false << false << false << false << false;
    QTest::newRow("suppressed video") << video << int(ClipType::Video) << false << false << true << false << false;
    QTest::newRow("empty path") << audio << int(ClipType::Audio) << false << false << false << true << false;
    QTest::newRow("text track") << int(TrackType::Text) << int(ClipType::Text) << false << false << false << false << false;
    QTest::newRow("subtitle track") << int(TrackType::Subtitle) << int(ClipType::Subtitle) << false << false << false
                                    << false << false;
    QTest::newRow("shape track") << int(TrackType::Shape) << int(ClipType::Shape) << false << false << false << false
                                 << false;
    // On an audio track neither the clip type nor the suppressed flag silences a clip with a path.
    // The same image and the same suppressed video are silent on a video track.
    QTest::newRow("image on audio track") << audio << int(ClipType::Image) << false << false << false << false << true;
    QTest::newRow("suppressed video on audio track")
        << audio << int(ClipType::Video) << false << false << true << false << true;
    QTest::newRow("text on audio track") << audio << int(ClipType::Text) << false << false << false << false << true;
}

void TestAudioMixer::audibility()
{
    QFETCH(int, trackType);
    QFETCH(int, clipType);
    QFETCH(bool, muted);
    QFETCH(bool, hidden);
    QFETCH(bool, suppressed);
    QFETCH(bool, emptyPath);
    QFETCH(bool, sounds);

    Clip clip = audioClip("c", emptyPath ? QString() : dc025(), 0, 2 * kSecond);
    clip.type = ClipType(clipType);
    clip.suppressEmbeddedAudio = suppressed;
    Track track = trackOf(TrackType(trackType), { clip });
    track.muted = muted;
    track.hidden = hidden;
    // The 256 frames from 0.5 s lie well inside the 2 s clip, so either all of them sound or none
    // does.
    const QList<float> out = mixed(projectOf({ track }), kSecond / 2, 256);
    QCOMPARE(AudioSignal::nonSilentFrames(out.constData(), 0, 256), sounds ? 256 : 0);
    if (sounds)
        QCOMPARE(out[0], 0.25f);
}

void TestAudioMixer::gain_data()
{
    QTest::addColumn<Clip>("clip");
    QTest::addColumn<qint64>("atUs");
    QTest::addColumn<double>("gain");

    // The path stays empty here and is filled in by gain(), so building the table needs no media.
    const Clip plain = audioClip("c", QString(), 0, 2 * kSecond);
    Clip volume = plain;
    volume.volume.setKeyframe(0, 0.5);
    // Between 0.5 at 0 s and 3.0 at 1 s the volume is 1.75 at 0.5 s. At 0.9 s it would be 2.75,
    // which the mixer limits to 2.
    volume.volume.setKeyframe(kSecond, 3.0);
    QTest::newRow("volume between keys") << volume << qint64(kSecond / 2) << 1.75;
    QTest::newRow("volume clamped to 2") << volume << qint64(900000) << 2.0;
    Clip negative = plain;
    negative.volume.setKeyframe(0, -0.5);
    QTest::newRow("negative volume") << negative << qint64(kSecond / 2) << 0.0;
    Clip disabled = volume;
    // With its keyframes disabled the volume stays at 0.5, the value of the first key, even at 0.9
    // s.
    disabled.volume.enabled = false;
    QTest::newRow("disabled volume") << disabled << qint64(900000) << 0.5;

    // The fade-in is read halfway, the fade-out with a quarter of its second left. Smooth gives
    // 3x^2 - 2x^3, at 0.25 that is 0.1875 - 0.03125 = 0.15625; equal power gives sin(x pi / 2), at
    // 0.25 that is 0.38268.
    const struct
    {
        FadeCurve curve;
        const char* name;
        double in;
        double out;
    } curves[] = { { FadeCurve::Linear, "linear", 0.5, 0.25 },
                   { FadeCurve::Smooth, "smooth", 0.5, 0.15625 },
                   { FadeCurve::EqualPower, "equalPower", 0.70710678, 0.38268343 } };
    for (const auto& c : curves) {
        Clip fadeIn = plain;
        fadeIn.fadeInUs = kSecond;
        fadeIn.fadeCurve = c.curve;
        QTest::addRow("fade-in %s", c.name) << fadeIn << qint64(kSecond / 2) << c.in;
        Clip fadeOut = plain;
        fadeOut.fadeOutUs = kSecond;
        fadeOut.fadeCurve = c.curve;
        QTest::addRow("fade-out %s", c.name) << fadeOut << qint64(2 * kSecond - kSecond / 4) << c.out;
    }
    Clip both = plain;
    // The two fades of 1.5 s overlap in a 2 s clip. At 1 s each stands at 1 / 1.5, so the product
    // is about 0.444.
    both.fadeInUs = 1500000;
    both.fadeOutUs = 1500000;
    both.fadeCurve = FadeCurve::Linear;
    QTest::newRow("overlapping fades multiply") << both << qint64(kSecond) << (1.0 / 1.5) * (1.0 / 1.5);
}

// Read on DC 0.25: the first frame of a block at the clip-local time.
void TestAudioMixer::gain()
{
    QFETCH(Clip, clip);
    QFETCH(qint64, atUs);
    QFETCH(double, gain);
    clip.path = dc025();
    const QList<float> out = mixed(projectOf({ trackOf(TrackType::Audio, { clip }) }), atUs, 16);
    // Checks the first frame alone, because a fade or a keyframed volume keeps moving through the
    // block.
    QVERIFY2(std::fabs(out[0] - 0.25 * gain) < 1e-6, qPrintable(QString::number(out[0] / 0.25)));
    QCOMPARE(out[1], out[0]);
}

void TestAudioMixer::transitions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("thirdClip");
    QTest::addColumn<double>("outgoing");
    QTest::addColumn<double>("incoming");

    // The values hold at progress 0.25. The dip has already halved the outgoing clip while the
    // incoming one is still silent, and hold leaves both at full level.
    QTest::newRow("crossfade") << "crossfade" << false << 0.75 << 0.25;
    QTest::newRow("dip") << "test-dip" << false << 0.5 << 0.0;
    QTest::newRow("hold") << "test-hold" << false << 1.0 << 1.0;
    // An id that the catalog does not know mixes with the crossfade's levels.
    QTest::newRow("kind without a package") << "no-such-kind" << false << 0.75 << 0.25;
    QTest::newRow("third clip keeps 1") << "crossfade" << true << 0.75 << 0.25;
}

// The outgoing clip sounds on the left only, the incoming on the right only; their overlap [1 s, 2 s)
// is the window, so 1.25 s is progress 0.25. A third clip adds 0.125 on both sides.
void TestAudioMixer::transitions()
{
    QFETCH(QString, kind);
    QFETCH(bool, thirdClip);
    QFETCH(double, outgoing);
    QFETCH(double, incoming);

    // Since each clip feeds one channel, the two gains can be read separately from a single frame.
    Track track = trackOf(TrackType::Audio,
                          { audioClip("a", dcSource(0.25, 0), 0, 2 * kSecond),
                            audioClip("b", dcSource(0, 0.25), kSecond, 2 * kSecond) });
    if (thirdClip)
        track.clips.append(audioClip("c", dcSource(0.125, 0.125), kSecond / 2, 2 * kSecond));
    Transition transition;
    transition.fromClipId = "a";
    transition.toClipId = "b";
    transition.kind = kind;
    track.transitions = { transition };

    // With the third clip the left is 0.25 x 0.75 + 0.125 = 0.3125 and the right 0.25 x 0.25 +
    // 0.125 = 0.1875: clips outside the transition keep their full level.
    const QList<float> out = mixed(projectOf({ track }), kSecond + kSecond / 4, 16);
    const double third = thirdClip ? 0.125 : 0.0;
    QVERIFY2(std::fabs(out[0] - (0.25 * outgoing + third)) < 1e-6, qPrintable(QString::number(out[0])));
    QVERIFY2(std::fabs(out[1] - (0.25 * incoming + third)) < 1e-6, qPrintable(QString::number(out[1])));
}

void TestAudioMixer::limiter_data()
{
    QTest::addColumn<double>("level"); // DC of each of two clips
    QTest::addColumn<float>("expected");
    QTest::addColumn<float>("tolerance");

    // The row name is the sum of the two clips. Up to 0.95 the signal passes unchanged; above it
    // the expected values fit 0.95 + 0.05 x tanh((x - 0.95) / 0.05). For 1.0 that is 0.95 + 0.05 x
    // 0.76159 = 0.98808, and at 1.5 the float result is exactly 1.
    QTest::newRow("1.0") << 0.5 << 0.98808f << 1e-5f;
    QTest::newRow("1.2") << 0.6 << 0.999995f << 1e-6f;
    QTest::newRow("1.5") << 0.75 << 1.0f << 0.0f;
    QTest::newRow("-1.5") << -0.75 << -1.0f << 0.0f;
    QTest::newRow("0.95") << 0.475 << 0.95f << 0.0f;
}

void TestAudioMixer::limiter()
{
    QFETCH(double, level);
    QFETCH(float, expected);
    QFETCH(float, tolerance);
    const QString path = dcSource(level, level);
    const Track track = trackOf(TrackType::Audio, { audioClip("a", path, 0, 2 * kSecond) });
    // The same track twice doubles the level.
    const QList<float> out = mixed(projectOf({ track, track }), kSecond / 2, 64);
    QVERIFY2(std::fabs(out[0] - expected) <= tolerance, qPrintable(QString::number(out[0], 'g', 9)));
    QCOMPARE(out[1], out[0]);
    // Sample 127 is the right channel of the last of the 64 frames, so the limiter's output is the
    // same at both ends of the block.
    QCOMPARE(out[127], out[0]);
}

void TestAudioMixer::blockEdges()
{
    const qint64 clipStart = kSecond;
    // The clip covers [1 s, 2 s): a frame exactly at the start belongs to it, one exactly at the
    // end does not.
    const Project project = projectOf({ trackOf(TrackType::Audio, { audioClip("a", dc025(), clipStart, kSecond) }) });

    // 10,010 us before the clip: frame 480 lies at 10,000 us, before it; frame 481 (10,020 us) is the first.
    const QList<float> before = mixed(project, clipStart - 10010, 1024);
    QCOMPARE(AudioSignal::nonSilentFrames(before.constData(), 0, 481), 0);
    QCOMPARE(AudioSignal::nonSilentFrames(before.constData(), 481, 1024 - 481), 1024 - 481);

    // Ending 5,000 us into the block: frames with t_i < end, i < ceil(5,000 x 0.048) = 240, sound.
    const QList<float> past = mixed(project, clipStart + kSecond - 5000, 1024);
    QCOMPARE(AudioSignal::nonSilentFrames(past.constData(), 0, 240), 240);
    QCOMPARE(AudioSignal::nonSilentFrames(past.constData(), 240, 1024 - 240), 0);
}

// A file split in two plays as the whole clip did: at a cut that falls between two samples no frame is
// heard from both halves and no source frame is skipped or repeated, whatever the block size.
void TestAudioMixer::splitClipContinuesAcrossTheCut_data()
{
    QTest::addColumn<int>("fileRate");
    QTest::addColumn<qint64>("cutUs");
    QTest::addColumn<int>("blockFrames");
    QTest::addColumn<qint64>("srcInUs");
    QTest::addColumn<qint64>("runStartUs");
    QTest::newRow("30 fps cut, playback blocks") << kRate << qint64(1033333) << 1024 << qint64(0) << kSecond / 2;
    QTest::newRow("cut just past a sample, playback blocks")
        << kRate << qint64(1000010) << 1024 << qint64(0) << kSecond / 2;
    // Frames 48,000 and 48,001 lie at 1,000,000 us and 1,000,020.83 us. This cut comes less than a
    // microsecond before the second one, so rounding in the wrong direction would give that frame
    // to the wrong clip.
    QTest::newRow("cut just before a sample, export blocks")
        << kRate << qint64(1000020) << 1600 << qint64(0) << kSecond / 2;
    QTest::newRow("30 fps cut, export blocks") << kRate << qint64(1066667) << 1600 << qint64(0) << kSecond / 2;
    QTest::newRow("mid-file clip, 30 fps cut") << kRate << qint64(1033333) << 1024 << qint64(333333) << kSecond / 2;
    QTest::newRow("playback started between samples")
        << kRate << qint64(1033333) << 1024 << qint64(250000) << qint64(500007);
    QTest::newRow("44.1 kHz file, 30 fps cut") << 44100 << qint64(1033333) << 1024 << qint64(0) << kSecond / 2;
    QTest::newRow("44.1 kHz file, mid-file clip")
        << 44100 << qint64(1066667) << 1600 << qint64(250010) << kSecond / 2;
}

void TestAudioMixer::splitClipContinuesAcrossTheCut()
{
    QFETCH(int, fileRate);
    QFETCH(qint64, cutUs);
    QFETCH(int, blockFrames);
    QFETCH(qint64, srcInUs);
    QFETCH(qint64, runStartUs);
    const QString path = TestMedia::make(
        QStringLiteral("mixer-sine-%1.wav").arg(fileRate),
        { "-f", "lavfi", "-i", QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=%1:d=4").arg(fileRate), "-ac", "2",
          "-c:a", "pcm_f32le" });
    QVERIFY(!path.isEmpty());
    // Starting at 10 us puts the clip's own start between two samples as well.
    const qint64 startUs = 10;
    const qint64 endUs = 2 * kSecond;
    const Clip whole = audioClip("whole", path, startUs, endUs - startUs, srcInUs);
    Clip first = audioClip("first", path, startUs, cutUs - startUs, srcInUs);
    // The second half reads on from where the first stops: with a cut at 1,033,333 us and an in
    // point of 0, the first half's out point and the second's in point are both 1,033,323 us.
    Clip second = audioClip("second", path, cutUs, endUs - cutUs, srcInUs + cutUs - startUs);
    const Project unsplit = projectOf({ trackOf(TrackType::Audio, { whole }) });
    const Project split = projectOf({ trackOf(TrackType::Audio, { first, second }) });

    // The run crosses the cut.
    const int blocks = 20;
    // Two mixers, so neither run can use state left by the other.
    AudioMixer a;
    a.setProject(&unsplit);
    AudioMixer b;
    b.setProject(&split);
    const QList<float> expected = mixedRun(a, runStartUs, blocks, blockFrames);
    const QList<float> got = mixedRun(b, runStartUs, blocks, blockFrames);
    float worst = 0.0f;
    int worstFrame = -1;
    for (int i = 0; i < blocks * blockFrames; ++i) {
        // Compares the left channel. A shift by one frame would differ by up to about 0.029, more
        // than ten times the 2e-3 allowed below.
        const float d = std::fabs(got[2 * i] - expected[2 * i]);
        if (d > worst) {
            worst = d;
            worstFrame = i;
        }
    }
    QVERIFY2(worst < 2e-3f, qPrintable(QStringLiteral("frame %1 (timeline %2 us) differs by %3")
                                           .arg(worstFrame)
                                           .arg(runStartUs + qint64(worstFrame) * kSecond / kRate)
                                           .arg(worst)));
    // The whole clip is the file's sine from its in point on, with no step in between.
    QVERIFY(AudioSignal::maxStep(expected.constData(), 0, blocks * blockFrames) < 1.2f * sineStep());
}

void TestAudioMixer::speedCurveSoundKeepsToItsSource_data()
{
    QTest::addColumn<double>("fromSpeed");
    QTest::addColumn<double>("toSpeed");
    QTest::addColumn<bool>("reverse");
    QTest::newRow("0.5x rising to 2x") << 0.5 << 2.0 << false;
    QTest::newRow("2x falling to 0.5x") << 2.0 << 0.5 << false;
    QTest::newRow("reversed, 0.5x rising to 2x") << 0.5 << 2.0 << true;
}

// A clip under a speed curve, whose tempo changes on every block, is heard at the source time its
// picture shows all along (within the stretch's own window), not drifting ahead by the second.
void TestAudioMixer::speedCurveSoundKeepsToItsSource()
{
    QFETCH(double, fromSpeed);
    QFETCH(double, toSpeed);
    QFETCH(bool, reverse);
    // Value t / 100 at source time t (seconds).
    const QString path = TestMedia::make(QStringLiteral("mixer-ramp-60.wav"),
                                         { "-f", "lavfi", "-i", QStringLiteral("aevalsrc=t/100|t/100:s=48000:d=60"),
                                           "-c:a", "pcm_f32le" });
    QVERIFY(!path.isEmpty());
    // The duration of 0 is a placeholder: the out point is set next, and the duration follows from
    // the curve and the 30 s span. The curve therefore has to be set before retimedDurationUs() is
    // called.
    Clip clip = audioClip("a", path, 0, 0, 5 * kSecond);
    clip.srcOutUs = 35 * kSecond;
    clip.reverse = reverse;
    clip.speedCurve.setPoints({ SpeedPoint { 0.0, fromSpeed }, SpeedPoint { 1.0, toSpeed } });
    const qint64 spanUs = clip.srcOutUs - clip.srcInUs;
    clip.timelineDurationUs = clip.speedCurve.retimedDurationUs(spanUs);
    const Project project = projectOf({ trackOf(TrackType::Audio, { clip }) });
    AudioMixer mixer;
    mixer.setProject(&project);

    // Export's blocks, one video frame at 30 fps each.
    QList<float> block(2 * 1600);
    double worstUs = 0;
    qint64 worstAtUs = 0;
    // Stops before a block would reach past the clip's end, where silence would read as source
    // time 0.
    for (qint64 m = 0; (m + 1600) * kSecond / kRate < clip.timelineDurationUs; m += 1600) {
        const qint64 t = m * kSecond / kRate;
        mixer.mix(t, 1600, kRate, block.data());
        // Four probes per block, 400 frames apart, also catch a drift that builds up inside a
        // block.
        for (int i = 0; i < 1600; i += 400) {
            const qint64 ti = t + qint64(i) * kSecond / kRate;
            const qint64 offset = clip.speedCurve.sourceOffsetForTimelineOffset(ti, spanUs);
            // In reverse the offset counts back from the out point.
            const double shownUs = reverse ? clip.srcOutUs - offset : clip.srcInUs + offset;
            // Turns the sample back into a source time: 0.2 means 20 s. The range used ends at 35
            // s, or 0.35, below the level where the limiter begins to act.
            const double heardUs = block[2 * i] * 100.0 * kSecond;
            if (std::fabs(heardUs - shownUs) > worstUs) {
                worstUs = std::fabs(heardUs - shownUs);
                worstAtUs = ti;
            }
        }
    }
    // 0.1 s of source time corresponds to a sample difference of 0.001.
    QVERIFY2(worstUs < 0.1 * kSecond, qPrintable(QStringLiteral("heard %1 ms off its picture at %2 s")
                                                    .arg(worstUs / 1000)
                                                    .arg(worstAtUs / double(kSecond))));
}

void TestAudioMixer::speedBelowOrAtZeroPlaysAtOne()
{
    Clip clip = audioClip("a", rampSource(), 0, 2 * kSecond, kSecond / 2);
    const QList<float> atOne = mixed(projectOf({ trackOf(TrackType::Audio, { clip }) }), kSecond / 3, 2048);
    // Makes sure the reference block sounds, since two silent blocks would also compare equal.
    QVERIFY(AudioSignal::nonSilentFrames(atOne.constData(), 0, 2048) == 2048);
    for (double speed : { 0.0, -1.0 }) {
        // Speed is the one thing that changes; the source range still fits speed 1, so the output
        // has to be identical.
        clip.speed = speed;
        QCOMPARE(mixed(projectOf({ trackOf(TrackType::Audio, { clip }) }), kSecond / 3, 2048), atOne);
    }
}

// Ramp value v lies at source time 10 v; at speed 2 the output at clip time t comes from source 2 t.
void TestAudioMixer::doubleSpeedPlaysRampTwiceAsFast_data()
{
    QTest::addColumn<bool>("curve");
    QTest::newRow("constant speed") << false;
    QTest::newRow("speed curve") << true;
}

void TestAudioMixer::doubleSpeedPlaysRampTwiceAsFast()
{
    QFETCH(bool, curve);
    Clip clip = audioClip("a", rampSource(), 0, 2 * kSecond);
    if (curve) {
        clip.speedCurve = SpeedCurve::flat(2.0);
        // Confirms that this row really runs on the curve, since clip.speed is left alone in this
        // branch.
        QVERIFY(clip.speedCurve.isActive());
    } else {
        clip.speed = 2.0;
    }
    // 2 s of timeline at speed 2 use 4 s of source, so the range from audioClip() has to be
    // widened.
    clip.srcOutUs = 4 * kSecond;
    AudioMixer mixer;
    const Project project = projectOf({ trackOf(TrackType::Audio, { clip }) });
    mixer.setProject(&project);

    const qint64 startUs = kSecond / 2;
    const int blocks = 10;
    const QList<float> out = mixedRun(mixer, startUs, blocks, 1000);
    for (int i = 0; i < blocks * 1000; i += 97) {
        const double t = (startUs + double(i) * kSecond / kRate) / kSecond;
        const double sourceTime = 10.0 * out[2 * i];
        // At 0.5 s the source time should be 1 s, a sample of 0.1. The 0.05 s allowed here is
        // 0.005 in sample value.
        QVERIFY2(std::fabs(sourceTime - 2.0 * t) < 0.05,
                 qPrintable(QStringLiteral("frame %1: %2 s, want %3 s").arg(i).arg(sourceTime).arg(2 * t)));
    }

    // Each 1,000-frame block consumes 2,000 source frames (once the first block's read-ahead of the
    // filter's hold-back is used up).
    ClipStretchState stretch;
    qint64 t = startUs;
    qint64 fedBefore = 0;
    const int runBlocks = 60;
    for (int b = 0; b < runBlocks; ++b) {
        // Counting starts after two blocks, which leaves the initial read-ahead out; the average
        // below therefore covers 58 blocks.
        if (b == 2)
            fedBefore = stretch.nextSourceFrame;
        // The 2,000 here are output floats, 1,000 stereo frames, and not the 2,000 source frames
        // consumed.
        QCOMPARE(AudioMixer::readClipAudio(clip, t, 1000, kRate, stretch).size(), 2000);
        t += 1000 * kSecond / kRate;
    }
    const double perBlock = double(stretch.nextSourceFrame - fedBefore) / (runBlocks - 2);
    // Allows 2 percent, since the stretch need not take exactly the same amount for each block.
    QVERIFY2(std::fabs(perBlock - 2000) <= 40, qPrintable(QString::number(perBlock)));
}

void TestAudioMixer::reverseStartsAtOutPointAndFalls()
{
    Clip clip = audioClip("a", rampSource(), 0, 2 * kSecond, kSecond / 2);
    clip.reverse = true; // source [0.5 s, 2.5 s) backwards: values from 0.25 down to 0.05
    for (double speed : { 1.0, 1.5 }) {
        clip.speed = speed;
        // At speed 1 the out point is 2.5 s and the value 0.25; at 1.5 the clip uses 3 s of
        // source, so it is 3.5 s and 0.35.
        clip.srcOutUs = clip.srcInUs + qint64(2 * kSecond * speed);
        const double outValue = clip.srcOutUs / double(kSecond) / 10.0;
        const QList<float> out = mixed(projectOf({ trackOf(TrackType::Audio, { clip }) }), 0, 1024);
        QVERIFY2(std::fabs(out[0] - outValue) < 2e-3, qPrintable(QString::number(out[0])));
        // Strictly below, because the out point itself is not part of the source range: the first
        // frame comes from just before it.
        QVERIFY(out[0] < outValue);
        // Compares frames 64 apart, so the fall has to show across the whole block without
        // depending on tiny differences between neighbours.
        for (int i = 64; i < 1024; i += 64)
            QVERIFY(out[2 * i] < out[2 * (i - 64)]);
    }
}

void TestAudioMixer::stretchedBlocksAreComplete_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("0.5") << 0.5;
}

void TestAudioMixer::stretchedBlocksAreComplete()
{
    QFETCH(double, speed);
    Clip clip = audioClip("a", sineSource(), 0, 4 * kSecond, kSecond / 4);
    clip.speed = speed;
    clip.srcOutUs = clip.srcInUs + qint64(4 * kSecond * speed);
    const Project project = projectOf({ trackOf(TrackType::Audio, { clip }) });
    AudioMixer mixer;
    mixer.setProject(&project);

    // 140 whole blocks, just under 3 s, which stays inside the 4 s clip.
    const int blocks = 3 * kRate / 1024;
    const QList<float> out = mixedRun(mixer, 0, blocks);
    const int frames = int(out.size() / 2);
    // The tone crosses zero at about 0.029 per frame, so a run of more than two near-silent frames
    // is a hole and not part of the sine.
    QCOMPARE_LE(longestSilence(out, 1024), 2);
    QCOMPARE_LE(AudioSignal::maxStep(out.constData(), 0, frames), 2 * sineStep());
    // The stretch changes tempo but keeps the pitch: plain resampling at speed 1.5 would give 660
    // Hz, far outside the 4.4 Hz allowed.
    const double hz = AudioSignal::zeroCrossingHz(out.constData(), 0, frames, kRate);
    QVERIFY2(std::fabs(hz - kHz) <= 0.01 * kHz, qPrintable(QString::number(hz)));

    // A seek: the first block at the new place is complete again.
    const QList<float> afterSeek = mixedRun(mixer, 2 * kSecond + 12345, 2);
    QCOMPARE_LE(longestSilence(afterSeek, 0), 2);
    QCOMPARE_LE(AudioSignal::maxStep(afterSeek.constData(), 0, 2048), 2 * sineStep());

    // The overload without a state has no earlier block to draw on, so a single read has to fill
    // its block by itself.
    const QList<float> alone = AudioMixer::readClipAudio(clip, kSecond, 1024, kRate);
    QCOMPARE(alone.size(), 2048);
    QCOMPARE_LE(longestSilence(alone, 0), 2);

    // A caller-owned stretch state joins consecutive reads without seams.
    ClipStretchState stretch;
    QList<float> preview;
    // Collects at least 48,000 frames, 1 s of sound. Passing the same state to each read is what
    // lets one block continue the last.
    for (qint64 t = kSecond; preview.size() < 2 * kRate; t += 1024 * kSecond / kRate)
        preview.append(AudioMixer::readClipAudio(clip, t, 1024, kRate, stretch));
    QCOMPARE_LE(longestSilence(preview, 0), 2);
    QCOMPARE_LE(AudioSignal::maxStep(preview.constData(), 0, int(preview.size() / 2)), 2 * sineStep());
}

void TestAudioMixer::racksFlowOn_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<qint64>("gapUs");
    QTest::addColumn<QString>("between"); // what the caller does between the two blocks
    QTest::addColumn<bool>("repeats");

    // A 1 us difference still counts as continuous playback and keeps the echo running, while
    // 2,001 us counts as a jump and clears it.
    QTest::newRow("1 us apart") << "test-echo" << qint64(1) << "" << true;
    QTest::newRow("2,001 us gap") << "test-echo" << qint64(2001) << "" << false;
    // The rack starts afresh here too, but the 200 ms before the block are run through it first.
    // They reach from about 1.03 s back to 0.83 s and so contain the click at 1 s.
    QTest::newRow("2,001 us gap, 200 ms pre-roll") << "test-echo-preroll" << qint64(2001) << "" << true;
    QTest::newRow("resetEffectRacks") << "test-echo" << qint64(1) << "reset" << false;
    QTest::newRow("resetEffectRacks, 200 ms pre-roll") << "test-echo-preroll" << qint64(1) << "reset" << true;
    // The other project is an equal copy at another address: passing it drops the racks, while
    // passing the same pointer again keeps them.
    QTest::newRow("another project") << "test-echo" << qint64(1) << "other" << false;
    QTest::newRow("same project") << "test-echo" << qint64(1) << "same" << true;
}

// A click at source 1 s goes through a 100 ms echo; the second block holds only the repeat at 1.1 s.
void TestAudioMixer::racksFlowOn()
{
    QFETCH(QString, effect);
    QFETCH(qint64, gapUs);
    QFETCH(QString, between);
    QFETCH(bool, repeats);

    const QString click = clickAt1s();
    Clip clip = audioClip("a", click, 0, 3 * kSecond);
    Effect echo;
    echo.catalogId = effect;
    clip.audioEffects = { echo };
    const Project project = projectOf({ trackOf(TrackType::Audio, { clip }) });
    const Project other = project;
    AudioMixer mixer;
    mixer.setProject(&project);

    QList<float> first(2 * 2400);
    const qint64 firstUs = 980000;
    // 2,400 frames are 50 ms, so this block covers 0.98 s to 1.03 s and takes in the click but not
    // its repeat.
    mixer.mix(firstUs, 2400, kRate, first.data());
    QVERIFY(AudioSignal::nonSilentFrames(first.constData(), 0, 2400) > 0);

    if (between == "reset") {
        mixer.resetEffectRacks();
    } else if (between == "other") {
        mixer.setProject(&other);
    } else if (between == "same") {
        mixer.setProject(&project);
    }
    QList<float> second(2 * 4800);
    // Covers 100 ms from about 1.03 s, which includes 1.1 s. The source is silent there, so any
    // sound above the threshold is the echo's repeat of 0.8 x 0.5 = 0.4.
    mixer.mix(firstUs + 2400 * kSecond / kRate + gapUs, 4800, kRate, second.data());
    QCOMPARE(AudioSignal::nonSilentFrames(second.constData(), 0, 4800, 1e-3f) > 0, repeats);
}

void TestAudioMixer::effectEditsReachTheRunningRack_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("none") << "";
    QTest::newRow("parameter of the clip's effect") << "parameter";
    QTest::newRow("catalog reloaded") << "catalog";
}

// Between two continuous blocks of the same project the echo's decay drops to 0, in the clip or in the
// package's default: the repeat of the click in the first block is gone from the second.
void TestAudioMixer::effectEditsReachTheRunningRack()
{
    QFETCH(QString, edit);
    // Written again for each row, so the zero default left by the "catalog" row cannot carry over
    // into another one.
    QVERIFY(writeEchoPackage(audioEffects_.path(), "test-echo-edit", 0));
    reloadAudioEffectCatalog({ audioEffects_.path() });

    const QString click = clickAt1s();
    Clip clip = audioClip("a", click, 0, 3 * kSecond);
    Effect echo;
    echo.catalogId = "test-echo-edit";
    clip.audioEffects = { echo };
    Project project = projectOf({ trackOf(TrackType::Audio, { clip }) });
    AudioMixer mixer;
    mixer.setProject(&project);
    QList<float> first(2 * 2400);
    const qint64 firstUs = 980000;
    mixer.mix(firstUs, 2400, kRate, first.data());

    if (edit == "parameter") {
        // Edits the project that the mixer points to, not the local `clip`, which was copied into
        // it. There is no second setProject() call: the mixer has to notice the change while
        // mixing.
        project.tracks[0].clips[0].audioEffects[0].parameters.insert("decay", 0.0);
    } else if (edit == "catalog") {
        QVERIFY(writeEchoPackage(audioEffects_.path(), "test-echo-edit", 0, 0.0));
        reloadAudioEffectCatalog({ audioEffects_.path() });
    }
    QList<float> second(2 * 4800);
    // Starts exactly where the first block ended, so a missing repeat comes from the edit and not
    // from a jump in time.
    mixer.mix(firstUs + 2400 * kSecond / kRate, 4800, kRate, second.data());
    QCOMPARE(AudioSignal::nonSilentFrames(second.constData(), 0, 4800, 1e-3f) > 0, edit.isEmpty());
}

// The playback engine clears the table on the GUI thread while its audio thread mixes.
void TestAudioMixer::clearingWhileMixing()
{
    Clip clip = audioClip("a", sineSource(), 0, 4 * kSecond);
    Effect echo;
    echo.catalogId = "test-echo";
    clip.audioEffects = { echo };
    // Speed and echo together make the mixer keep both a stretch state and an effect rack, so
    // clearing has both kinds to drop during a mix.
    clip.speed = 1.5;
    clip.srcOutUs = 6 * kSecond;
    const Project project = projectOf({ trackOf(TrackType::Audio, { clip }) });
    const Project other = project;
    AudioMixer mixer;
    mixer.setProject(&project);

    std::atomic<bool> done { false };
    // The thread uses the mixer, the flag and both projects by reference, so they have to outlive
    // it. No sample is checked: the test passes when the run ends normally.
    std::thread audio([&] {
        QList<float> block(2 * 1024);
        for (qint64 t = 0; t < 2 * kSecond; t += 1024 * kSecond / kRate)
            mixer.mix(t, 1024, kRate, block.data());
        done = true;
    });
    for (int i = 0; !done; ++i) {
        if (i % 2)
            mixer.resetEffectRacks();
        else
            mixer.setProject(i % 4 ? &project : &other);
        QThread::msleep(2);
    }
    // Needed even though `done` is already set, because destroying a std::thread that is still
    // joinable terminates the program.
    audio.join();
}

void TestAudioMixer::guards()
{
    const Clip clip = audioClip("a", dc025(), 0, 2 * kSecond);
    const Project project = projectOf({ trackOf(TrackType::Audio, { clip }) });
    AudioMixer mixer;
    mixer.setProject(&project);
    // 7.0 is a marker that the mixer would not produce itself, so a buffer still full of it was
    // left untouched and not filled with silence.
    QList<float> buffer(64, 7.0f);
    for (int rate : { 0, -1 }) {
        mixer.mix(0, 32, rate, buffer.data());
        QCOMPARE(buffer, QList<float>(64, 7.0f));
        // Unlike mix(), which leaves the buffer alone, readClipAudio() answers an invalid rate
        // with silence of the requested length, 32 frames or 64 floats.
        QCOMPARE(AudioMixer::readClipAudio(clip, 0, 32, rate), QList<float>(64, 0.0f));
    }
    mixer.mix(0, 0, kRate, buffer.data());
    mixer.mix(0, -5, kRate, buffer.data());
    QCOMPARE(buffer, QList<float>(64, 7.0f));
    mixer.mix(0, 32, kRate, nullptr);

    AudioMixer empty;
    // Without a project mix() returns without writing, so the caller's buffer is not cleared
    // either.
    empty.mix(0, 32, kRate, buffer.data());
    QCOMPARE(buffer, QList<float>(64, 7.0f));

    QVERIFY(AudioMixer::readClipAudio(clip, 0, 0, kRate).isEmpty());
    QVERIFY(AudioMixer::readClipAudio(clip, 0, -3, kRate).isEmpty());
    // A time beyond the clip's end gives a full block of silence, while a frame count of 0 or less
    // gives an empty list.
    QCOMPARE(AudioMixer::readClipAudio(clip, 10 * kSecond, 32, kRate), QList<float>(64, 0.0f));
    const QList<float> sounding = AudioMixer::readClipAudio(clip, 0, 32, kRate);
    QCOMPARE(sounding.size(), 64);
    // The last sample of the block shows that it is filled to its end.
    QCOMPARE(sounding[63], 0.25f);
}

QTEST_GUILESS_MAIN(TestAudioMixer)
#include "tst_audiomixer.moc"
