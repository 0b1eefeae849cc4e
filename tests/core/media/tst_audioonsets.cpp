/*
 * Tests the audio analysis from the bottom up: the spectrum of one frame, onset picking and tempo
 * search on hand-made flux, then whole signals with known clicks. Signals are built from fixed
 * formulas and seeds, so a failing row can be run again. The whole-signal tests go through
 * analyze, and several of them pass the result to checkInvariants for the rules that hold for any
 * input. The last tests require identical results from parallel runs and from a signal pushed in
 * blocks.
 */
#include "media/AudioOnsets.h"
#include "media/SpectralFluxStream.h"

#include <QtTest>

#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

using namespace ornik;
namespace detail = ornik::detail;

namespace {

constexpr int kRate = 22050;
// Frames start 256 samples apart, which gives about 86.13 frames a second, or 11.6 ms a frame.
// Lags and periods in frames turn into bpm as 60 * kFps / lag: 43 frames are 120.19 bpm.
constexpr double kFps = kRate / 256.0;

using Signal = std::vector<float>;

Signal silence(int count)
{
    return Signal(size_t(count), 0.0f);
}

// A click every `periodSeconds` from 0: single-sample impulses, or 5 ms bursts of a 1 kHz tone.
Signal makeClickTrack(int count, double periodSeconds, bool toneBursts)
{
    Signal signal = silence(count);
    // 22050 * 5 / 1000 gives 110 samples in integer arithmetic.
    const int burstLength = toneBursts ? kRate * 5 / 1000 : 1;
    for (int click = 0;; ++click) {
        // Computed from the click's number rather than by adding up a rounded period, so rounding
        // errors do not build up along the track.
        const qsizetype start = std::llround(click * periodSeconds * kRate);
        if (start >= count)
            break;
        // A burst that starts near the end is cut off at the signal's last sample.
        for (int i = 0; i < burstLength && start + i < count; ++i)
            signal[start + i] = toneBursts ? 0.8f * float(std::sin(2.0 * std::numbers::pi * 1000.0 * i / kRate)) : 1.0f;
    }
    return signal;
}

Signal noise(int count, float amplitude, unsigned seed)
{
    // The fixed seed makes each call with the same arguments return the same samples.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    Signal signal(static_cast<size_t>(count));
    for (float& sample : signal)
        sample = uniform(generator);
    return signal;
}

// Noise whose amplitude swells from silence to full over the whole signal.
Signal swellingNoise(int count)
{
    Signal signal = noise(count, 0.5f, 7);
    for (int i = 0; i < count; ++i)
        signal[i] *= float(i) / count;
    return signal;
}

// Clicks at random times, no two closer than 60 ms.
Signal randomClicks(int count, unsigned seed)
{
    Signal signal = silence(count);
    std::mt19937 generator(seed);
    // Gaps run from 1323 to 15435 samples. The first click also comes after a gap, so there is
    // none at sample 0.
    std::uniform_int_distribution<int> gap(kRate * 60 / 1000, kRate * 700 / 1000);
    for (int at = gap(generator); at < count; at += gap(generator))
        signal[at] = 1.0f;
    return signal;
}

AudioBeatAnalysis analyze(const Signal& signal, double startSeconds = 0.0)
{
    return AudioOnsets::analyze(signal.data(), int(signal.size()), kRate, startSeconds);
}

double frameSeconds(int frame, double startSeconds = 0.0)
{
    // Frame n ends just before sample 256 * n, and its time is that of the 256 samples it adds,
    // which start 768 into its 1024. Frame 1 is at 0 s and frame 4 at 768 / 22050 s. Frame 0 comes
    // out at a negative time because it lies wholly before the signal.
    return double(256 * frame + 768 - 1024) / kRate + startSeconds;
}

// Invariants every analysis holds, whatever the signal.
void checkInvariants(const AudioBeatAnalysis& result, double startSeconds)
{
    // A failed QtTest check returns from this function only: the test is marked as failed, but the
    // caller carries on with its next line.
    QCOMPARE(result.beatsPerBar, 4);
    float strongest = 0.0f;
    for (qsizetype i = 0; i < result.onsets.size(); ++i) {
        const AudioOnset& onset = result.onsets[i];
        QVERIFY2(onset.strength > 0.0f && onset.strength <= 1.0f, qPrintable(QString::number(onset.strength)));
        if (i > 0)
            QVERIFY(onset.seconds > result.onsets[i - 1].seconds);
        strongest = std::max(strongest, onset.strength);
    }
    // Strengths are relative to the strongest onset, so whenever there are onsets one of them has
    // exactly 1.
    if (!result.onsets.isEmpty())
        QCOMPARE(strongest, 1.0f);

    // A bpm of 0 stands for no tempo found, and then everything derived from the tempo has to be
    // at its zero value as well. Onsets may still be there.
    if (result.bpm == 0.0) {
        QCOMPARE(result.confidence, 0.0);
        QVERIFY(result.beats.isEmpty());
        QCOMPARE(result.firstDownbeat, 0);
        return;
    }
    // The period refined from a whole lag of 25..86 frames; the beats one period apart give or take where
    // the onsets put them.
    const double period = 60.0 / result.bpm;
    // The bounds leave some room around the whole lags for the refinement. In bpm the lags 86 to
    // 25 reach from about 60 to 207.
    QVERIFY2(period * kFps >= 24.0 && period * kFps <= 89.0, qPrintable(QString::number(result.bpm)));
    // A tempo is reported only with a confidence of at least 0.25; a weaker one has to come out as
    // no tempo.
    QVERIFY(result.confidence >= 0.25 && result.confidence <= 1.0);
    QVERIFY(!result.beats.isEmpty());
    QVERIFY(result.beats.first() >= startSeconds);
    for (qsizetype i = 1; i < result.beats.size(); ++i) {
        const double spacing = result.beats[i] - result.beats[i - 1];
        // Beats are drawn to the onsets, so their spacing may stray by up to a quarter of the
        // period.
        QVERIFY2(std::abs(spacing - period) <= 0.25 * period, qPrintable(QString::number(spacing)));
    }
    // An index into the first bar of four beats.
    QVERIFY(result.firstDownbeat >= 0 && result.firstDownbeat <= 3);
}

} // namespace

class TestAudioOnsets : public QObject
{
    Q_OBJECT

private slots:
    void transformMatchesNaiveDft();
    void guards_data();
    void guards();
    void tempoNeedsFourSeconds();
    void clickTrack_data();
    void clickTrack();
    void downbeat_data();
    void downbeat();
    void picking_data();
    void picking();
    void startSecondsShiftsTimes();
    void tempoOnFlux_data();
    void tempoOnFlux();
    void invariants_data();
    void invariants();
    void concurrentRunsMatchSequential();
    void blocksMatchOneSignal_data();
    void blocksMatchOneSignal();
};

// The transform is unnormalised, yields bins 0..512 and reads the frame with the right stride.
void TestAudioOnsets::transformMatchesNaiveDft()
{
    // Noise puts energy into all bins, so a mixed-up bin order or stride shows everywhere and not
    // just around the sine.
    Signal frame = noise(1024, 0.1f, 3);
    for (int i = 0; i < 1024; ++i)
        frame[i] += 0.7f * float(std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate));

    const QList<std::complex<float>> spectrum = detail::windowedSpectrum(frame.data());
    // A real signal of 1024 samples has 1024 / 2 + 1 distinct bins.
    QCOMPARE(spectrum.size(), 513);

    std::vector<double> windowed(1024);
    for (int i = 0; i < 1024; ++i) {
        // The periodic Hann window: it divides by 1024, not 1023. The symmetric form would give
        // slightly different bins.
        const float w = float(0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * i / 1024)));
        windowed[i] = double(frame[i] * w);
    }
    std::vector<std::complex<double>> naive(513);
    double largest = 0.0;
    for (int k = 0; k <= 512; ++k) {
        std::complex<double> sum;
        // The plain sum from the definition, slow but independent of any fast transform. It is
        // kept in double so that its own rounding is negligible.
        for (int n = 0; n < 1024; ++n)
            sum += windowed[n] * std::polar(1.0, -2.0 * std::numbers::pi * double(k) * n / 1024.0);
        naive[k] = sum;
        largest = std::max(largest, std::abs(sum));
    }
    QVERIFY(largest > 100.0); // the sine's peak, about 0.7 * 512 / 2
    for (int k = 0; k <= 512; ++k) {
        // The error is measured against the largest bin, not against the bin itself, since
        // near-empty bins have no useful relative precision in float. A largest bin of 160 allows
        // 0.016.
        const double error = std::abs(std::complex<double>(spectrum[k]) - naive[k]);
        QVERIFY2(error <= 1e-4 * largest, qPrintable(QStringLiteral("bin %1: error %2").arg(k).arg(error)));
    }
}

void TestAudioOnsets::guards_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("impulseAt"); // -1: silence
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<bool>("nullSignal");
    QTest::addColumn<QList<double>>("onsets");

    const QList<double> none;
    // The count stays at 22050 although the pointer is null, so the pointer itself has to be
    // checked.
    QTest::newRow("null signal") << 22050 << 0 << kRate << true << none;
    // 1279 / 256 + 1 makes five frames, 0 to 4, and sample 768 first shows in the last of them.
    // One sample more makes frame 5, and frame 4 can be picked.
    QTest::newRow("1279 samples") << 1279 << 768 << kRate << false << none;
    QTest::newRow("sample rate 0") << 22050 << 768 << 0 << false << none;
    QTest::newRow("negative sample rate") << 22050 << 768 << -22050 << false << none;
    // 1280 samples make frames 0..5: an impulse first seen in frame 4 is picked, one first seen in
    // frame 5 (the last) is not; 1536 samples add frame 6, so frame 5 becomes pickable.
    QTest::newRow("1280 samples, frame 1") << 1280 << 0 << kRate << false << QList<double>{0.0};
    QTest::newRow("1280 samples, frame 4") << 1280 << 768 << kRate << false << QList<double>{768.0 / kRate};
    QTest::newRow("1280 samples, frame 5") << 1280 << 1024 << kRate << false << none;
    QTest::newRow("1535 samples, frame 5") << 1535 << 1024 << kRate << false << none;
    QTest::newRow("1536 samples, frame 5") << 1536 << 1024 << kRate << false << QList<double>{1024.0 / kRate};
    // Silence has no strongest onset to scale by and has to give an empty result.
    QTest::newRow("10 s silence") << 10 * kRate << -1 << kRate << false << none;
}

void TestAudioOnsets::guards()
{
    QFETCH(int, count);
    QFETCH(int, impulseAt);
    QFETCH(int, sampleRate);
    QFETCH(bool, nullSignal);
    QFETCH(QList<double>, onsets);

    Signal signal = silence(count);
    if (impulseAt >= 0)
        signal[impulseAt] = 1.0f;
    const AudioBeatAnalysis result
        = AudioOnsets::analyze(nullSignal ? nullptr : signal.data(), count, sampleRate, 0.0);

    QList<double> times;
    for (const AudioOnset& onset : result.onsets) {
        times.append(onset.seconds);
        // There is at most one onset in these rows, and a lone onset is its own strongest.
        QCOMPARE(onset.strength, 1.0f);
    }
    QCOMPARE(times, onsets);
    // A default result with only the onsets copied in, so the comparison below requires every
    // other field to have its default value.
    AudioBeatAnalysis expected;
    expected.onsets = result.onsets;
    QVERIFY(result == expected); // no tempo, no beats, beatsPerBar 4
}

void TestAudioOnsets::tempoNeedsFourSeconds()
{
    // Exactly four seconds, the shortest signal that gets a tempo.
    const AudioBeatAnalysis four = analyze(makeClickTrack(4 * kRate, 0.5, false));
    QVERIFY2(std::abs(four.bpm - 120.0) <= 0.5, qPrintable(QString::number(four.bpm)));
    QVERIFY(!four.beats.isEmpty());

    const AudioBeatAnalysis under = analyze(makeClickTrack(int(3.99 * kRate), 0.5, false));
    // The clicks at 0 to 3.5 s are all found: a short signal loses its tempo and beats, not its
    // onsets.
    QCOMPARE(under.onsets.size(), 8);
    QCOMPARE(under.bpm, 0.0);
    QCOMPARE(under.confidence, 0.0);
    QVERIFY(under.beats.isEmpty());
    QCOMPARE(under.firstDownbeat, 0);
}

void TestAudioOnsets::clickTrack_data()
{
    QTest::addColumn<double>("periodSeconds");
    QTest::addColumn<bool>("toneBursts");
    QTest::addColumn<double>("startSeconds");
    QTest::addColumn<int>("clicks");

    // 120 bpm lies between the lags of 43 and 44 frames (43.07 frames): the tempo is not a whole lag.
    QTest::newRow("impulses") << 0.5 << false << 0.0 << 20;
    // The bursts last 110 samples, less than one hop of 256, and still have to count as one onset
    // each.
    QTest::newRow("1 kHz bursts") << 0.5 << true << 0.0 << 20;
    QTest::newRow("impulses from 3.25 s") << 0.5 << false << 3.25 << 20;
    // Clicks exactly 43 frames apart make phase 0 the best: its beat on frame 0 lies before the signal.
    // The 21st click first shows in the last frame, which is never picked.
    QTest::newRow("impulses on the frame grid") << 43 * 256.0 / kRate << false << 0.0 << 20;
}

void TestAudioOnsets::clickTrack()
{
    QFETCH(double, periodSeconds);
    QFETCH(bool, toneBursts);
    QFETCH(double, startSeconds);
    QFETCH(int, clicks);
    const AudioBeatAnalysis result = analyze(makeClickTrack(10 * kRate, periodSeconds, toneBursts), startSeconds);
    checkInvariants(result, startSeconds);

    // The nearest whole lag, 43 frames, is 120.19 bpm and misses 120 by more than is allowed here,
    // so the period has to be refined to a fraction of a frame.
    QVERIFY2(std::abs(result.bpm - 60.0 / periodSeconds) < 0.05, qPrintable(QString::number(result.bpm, 'f', 4)));
    QCOMPARE(result.confidence, 1.0);
    // Ten seconds hold 20 clicks half a second apart; the bound allows for one beat less.
    QVERIFY(result.beats.size() >= 19);
    // Each beat on its click: within a frame of the onset's time.
    for (double beat : result.beats) {
        // std::remainder gives the signed distance to the nearest click: a beat 5 ms early gives
        // -0.005, where std::fmod would give almost a whole period.
        const double fromClick = std::remainder(beat - startSeconds, periodSeconds);
        QVERIFY2(std::abs(fromClick) <= 256.0 / kRate, qPrintable(QStringLiteral("beat at %1").arg(beat)));
    }

    // An exact count, so that a click found twice fails as much as a missed one.
    QCOMPARE(result.onsets.size(), clicks);
    for (int i = 0; i < clicks; ++i) {
        const double click = startSeconds + i * periodSeconds;
        QVERIFY2(std::abs(result.onsets[i].seconds - click) <= 2 * 256.0 / kRate,
                 qPrintable(QStringLiteral("onset %1 at %2").arg(i).arg(result.onsets[i].seconds)));
    }
}

// Every fourth click louder, starting with click `accent`: the bar starts on the beat of that click.
// Click c falls on beat c (click 0 on the onset it makes in frame 1).
void TestAudioOnsets::downbeat_data()
{
    QTest::addColumn<int>("accent");
    QTest::addColumn<int>("firstDownbeat");
    QTest::newRow("accent on click 1") << 1 << 1;
    QTest::newRow("accent on click 2") << 2 << 2;
    QTest::newRow("accent on click 3") << 3 << 3;
    // The accent repeats every four clicks, so an accent on click 4 is also on click 0 and the
    // index wraps to 0.
    QTest::newRow("accent on click 4") << 4 << 0;
}

void TestAudioOnsets::downbeat()
{
    QFETCH(int, accent);
    QFETCH(int, firstDownbeat);
    // A whole number of hops, so every click sits at the same place in its frames and the accent
    // is the only difference between them.
    const int period = 43 * 256;
    Signal signal = silence(10 * kRate);
    // The remainder is negative for clicks before the accent, which does no harm as it is only
    // compared with 0: click 0 with accent 1 gives -1 and stays soft.
    for (int click = 0; click * period < int(signal.size()); ++click)
        signal[click * period] = (click - accent) % 4 == 0 ? 1.0f : 0.3f;

    const AudioBeatAnalysis result = analyze(signal);
    checkInvariants(result, 0.0);
    QVERIFY(std::abs(result.bpm - 60.0 * kFps / 43) < 0.01);
    // The first beat on click 0, at the onset it makes in frame 1.
    QVERIFY2(std::abs(result.beats.first()) <= 256.0 / kRate, qPrintable(QString::number(result.beats.first())));
    // Counted in beats, which equals the click number only because the first beat was just checked
    // to be on click 0.
    QCOMPARE(result.firstDownbeat, firstDownbeat);
}

// Hand-made normalised flux at 22,050 Hz: median half-width W = 12, minimum gap G = 4.
void TestAudioOnsets::picking_data()
{
    QTest::addColumn<QList<float>>("flux");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QList<float>>("strengths");

    auto flat = [](float value, int count = 40) { return QList<float>(count, value); };
    auto with = [](QList<float> flux, QList<std::pair<int, float>> peaks) {
        for (const auto& [frame, value] : peaks)
            flux[frame] = value;
        return flux;
    };

    // The frames are 3 apart, so the earlier one wins although it is smaller. Its strength is 1,
    // not 0.5: strengths are scaled by the strongest onset picked, not by the highest flux.
    QTest::newRow("later, larger peak within G") << with(flat(0), {{10, 0.5f}, {13, 1.0f}}) << QList<int>{10}
                                                  << QList<float>{1.0f};
    // A distance of exactly G is enough for both to be kept.
    QTest::newRow("peaks exactly G apart") << with(flat(0), {{10, 0.5f}, {14, 1.0f}}) << QList<int>{10, 14}
                                            << QList<float>{0.5f, 1.0f};
    // Of two equal neighbours the first is the onset.
    QTest::newRow("flat top") << with(flat(0), {{10, 0.8f}, {11, 0.8f}}) << QList<int>{10} << QList<float>{1.0f};
    // Frames 1..7 hold 0.5, frames 0 and 8..13 hold 0: frame 1's window has m = 14 values, whose value
    // of rank 7 (the upper middle) is 0.5, so frame 1 fails and frame 2 (m = 15, median 0) is the onset.
    QTest::newRow("median rank for even m") << with(flat(0), {{1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {4, 0.5f}, {5, 0.5f},
                                                              {6, 0.5f}, {7, 0.5f}})
                                            << QList<int>{2, 6} << QList<float>{1.0f, 1.0f};
    // With a median M of 0.1 the threshold is 1.6 * 0.1 + 0.02 = 0.18, which 0.19 passes and 0.17
    // in the next row does not.
    QTest::newRow("above 1.6 M + 0.02") << with(flat(0.1f), {{20, 0.19f}}) << QList<int>{20} << QList<float>{1.0f};
    QTest::newRow("below 1.6 M + 0.02") << with(flat(0.1f), {{20, 0.17f}}) << QList<int>{} << QList<float>{};
    // With a median of 0 only the constant 0.02 is left as the threshold; this row and the next
    // lie on either side of it.
    QTest::newRow("below the floor") << with(flat(0), {{20, 0.019f}}) << QList<int>{} << QList<float>{};
    QTest::newRow("just above the floor") << with(flat(0), {{20, 0.021f}}) << QList<int>{20} << QList<float>{1.0f};
    // A peak needs a neighbour on both sides, so the frames at the ends are never picked, however
    // high they are.
    QTest::newRow("first and last frame") << with(flat(0), {{0, 1.0f}, {39, 1.0f}}) << QList<int>{} << QList<float>{};
    // Frame 10 is above the threshold but still below its successor, so it must not be taken and
    // block frame 11 through the minimum gap.
    QTest::newRow("rising edge") << with(flat(0), {{10, 0.4f}, {11, 0.6f}}) << QList<int>{11} << QList<float>{1.0f};
    QTest::newRow("strengths") << with(flat(0), {{5, 0.25f}, {15, 1.0f}, {25, 0.5f}}) << QList<int>{5, 15, 25}
                               << QList<float>{0.25f, 1.0f, 0.5f};
    // Scaling also raises: 0.2 / 0.4 gives 0.5 and the strongest becomes 1.
    QTest::newRow("strongest below 1") << with(flat(0), {{5, 0.2f}, {15, 0.4f}}) << QList<int>{5, 15}
                                       << QList<float>{0.5f, 1.0f};
    // The shortest flux that has a frame with two neighbours.
    QTest::newRow("three frames") << QList<float>{0.0f, 1.0f, 0.0f} << QList<int>{1} << QList<float>{1.0f};
    QTest::newRow("two frames") << QList<float>{0.0f, 1.0f} << QList<int>{} << QList<float>{};
}

void TestAudioOnsets::picking()
{
    QFETCH(QList<float>, flux);
    QFETCH(QList<int>, frames);
    QFETCH(QList<float>, strengths);

    // A start other than 0 shows that it is added to the times: frame 10 is at 2304 / 22050 + 1.5,
    // about 1.604 s.
    const QList<AudioOnset> onsets = detail::pickOnsets(flux.constData(), int(flux.size()), kRate, 1.5);
    QList<double> times;
    QList<float> picked;
    for (const AudioOnset& onset : onsets) {
        times.append(onset.seconds);
        picked.append(onset.strength);
    }
    QList<double> expectedTimes;
    for (int frame : frames)
        expectedTimes.append(frameSeconds(frame, 1.5));
    QCOMPARE(times, expectedTimes);
    QCOMPARE(picked, strengths);
}

void TestAudioOnsets::startSecondsShiftsTimes()
{
    // Quiet clicks at random times over a steady 95 bpm track give many onsets of different
    // strengths besides a clear tempo.
    Signal signal = randomClicks(12 * kRate, 11);
    const Signal clicks = makeClickTrack(12 * kRate, 60.0 / 95.0, true);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.3f * signal[i] + clicks[i];

    const AudioBeatAnalysis atZero = analyze(signal, 0.0);
    const AudioBeatAnalysis atTen = analyze(signal, 10.0);
    checkInvariants(atTen, 10.0);
    // Without a tempo and a fair number of onsets the loops below could pass with nothing
    // compared.
    QVERIFY(atZero.bpm > 0.0);
    QVERIFY(atZero.onsets.size() > 10);

    QCOMPARE(atTen.onsets.size(), atZero.onsets.size());
    for (qsizetype i = 0; i < atZero.onsets.size(); ++i) {
        // Compared with == on purpose: the start has to be added once, as the last step. Carrying
        // it through earlier arithmetic would change the rounding.
        QVERIFY(atTen.onsets[i].seconds == atZero.onsets[i].seconds + 10.0);
        QVERIFY(atTen.onsets[i].strength == atZero.onsets[i].strength);
    }
    QCOMPARE(atTen.beats.size(), atZero.beats.size());
    for (qsizetype i = 0; i < atZero.beats.size(); ++i) {
        QVERIFY(atTen.beats[i] == atZero.beats[i] + 10.0);
        QVERIFY(atTen.beats[i] >= 10.0);
    }
    QVERIFY(atTen.bpm == atZero.bpm);
    QVERIFY(atTen.confidence == atZero.confidence);
    QCOMPARE(atTen.firstDownbeat, atZero.firstDownbeat);
}

// Tempo from hand-made flux at 22,050 Hz (lags 25 to 86 frames).
void TestAudioOnsets::tempoOnFlux_data()
{
    QTest::addColumn<QList<float>>("flux");
    QTest::addColumn<int>("lag");
    QTest::addColumn<double>("confidence");
    QTest::addColumn<double>("period");

    auto pulses = [](int count, double period, int first = 0) {
        QList<float> flux(count, 0.0f);
        // Each position is rounded on its own, so a fractional period gives mixed gaps with the
        // right average: 43.5 puts pulses at 0, 44, 87 and 131.
        for (int k = 0; first + std::lround(k * period) < count; ++k)
            flux[first + std::lround(k * period)] = 1.0f;
        return flux;
    };
    QList<float> ramp;
    for (int i = 0; i < 600; ++i)
        ramp.append(float(i) / 600);
    // One cycle takes 400 frames, far more than the longest lag of 86, so within the lag range the
    // curve shows no repetition.
    QList<float> cosine;
    for (int i = 0; i < 600; ++i)
        cosine.append(float(0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * i / 400.0)));

    // 862 frames are what ten seconds of signal give: 220500 / 256 + 1.
    QTest::newRow("pulses every 43 frames") << pulses(862, 43) << 43 << 1.0 << 43.0;
    // The first pulse is at frame 7: the lag must not depend on where the pulses start.
    QTest::newRow("pulses every 60 frames") << pulses(862, 60, 7) << 60 << 1.0 << 60.0;
    // Every 20 frames lies above 200 bpm; its multiples 40, 60 and 80 compete and 40 (129 bpm) weighs most.
    QTest::newRow("pulses every 20 frames") << pulses(862, 20) << 40 << 1.0 << 40.0;
    // Periods between two lags: the whole lag judges the confidence, the period comes out fractional.
    QTest::newRow("pulses every 43.07 frames") << pulses(5000, 43.0664) << 43 << 1.0 << 43.0664;
    // The period lies midway between two lags: lag 43 is the one reported and the refined period
    // makes up the other half frame. The 5000 frames, about 58 s, give the refinement many periods
    // to work on.
    QTest::newRow("pulses every 43.5 frames") << pulses(5000, 43.5) << 43 << 1.0 << 43.5;
    QTest::newRow("pulses every 71.77 frames") << pulses(5000, 71.777) << 72 << 1.0 << 71.777;
    // A constant flux matches itself at any lag, which must not be taken for a perfect tempo.
    QTest::newRow("flat") << QList<float>(600, 0.5f) << 0 << 0.0 << 0.0;
    QTest::newRow("ramp: weak periodicity") << ramp << 0 << 0.0 << 0.0;
    QTest::newRow("slow cosine: weak periodicity") << cosine << 0 << 0.0 << 0.0;
    // 50 frames cannot cover lags of up to 86, so no tempo is given even though the pulses are
    // regular.
    QTest::newRow("too short for the lag range") << pulses(50, 25) << 0 << 0.0 << 0.0;
}

void TestAudioOnsets::tempoOnFlux()
{
    QFETCH(QList<float>, flux);
    QFETCH(int, lag);
    QFETCH(double, confidence);
    QFETCH(double, period);
    const detail::Tempo tempo = detail::findTempo(flux.constData(), int(flux.size()), kFps);
    QCOMPARE(tempo.lag, lag);
    QCOMPARE(tempo.confidence, confidence);
    // The period is checked more closely than the lag, to a hundredth of a frame. For rows without
    // a tempo it has to be 0.
    QVERIFY2(std::abs(tempo.period - period) <= 0.01, qPrintable(QString::number(tempo.period, 'f', 5)));
}

// Whatever the signal, a tempo is 60 fps over a whole number of frames with its confidence and beats.
// Tempo and onsets are judged separately: either can come without the other.
void TestAudioOnsets::invariants_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expectTempo");  // 1: a tempo, 0: none, -1: either
    QTest::addColumn<int>("expectOnsets"); // 1: some, 0: none, -1: either

    QTest::newRow("clicks at 90 bpm") << 0 << 1 << 1;
    QTest::newRow("random clicks") << 1 << -1 << 1;
    QTest::newRow("white noise") << 2 << -1 << -1;
    QTest::newRow("swelling noise") << 3 << -1 << -1;
    QTest::newRow("steady sine") << 4 << -1 << -1;
    // The two clicks stand out as onsets, but a single pair does not make a tempo.
    QTest::newRow("two clicks over one slow swell") << 5 << 0 << 1;
    // The opposite case: a tempo without a single onset. checkInvariants still asks for beats
    // here, so beats cannot depend on onsets being picked.
    QTest::newRow("noise swelling three times") << 6 << 1 << 0;
}

void TestAudioOnsets::invariants()
{
    QFETCH(int, kind);
    QFETCH(int, expectTempo);
    QFETCH(int, expectOnsets);
    const int count = 10 * kRate;
    Signal signal;
    // The numbers are those of the rows in invariants_data. A row with a new kind needs its own
    // case here, or the signal stays empty.
    switch (kind) {
    case 0:
        signal = makeClickTrack(count, 60.0 / 90.0, true);
        break;
    case 1:
        signal = randomClicks(count, 5);
        break;
    case 2:
        signal = noise(count, 0.5f, 9);
        break;
    case 3:
        signal = swellingNoise(count);
        break;
    case 4:
        signal = silence(count);
        for (int i = 0; i < count; ++i)
            signal[i] = 0.5f * float(std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate));
        break;
    case 5:
        signal = noise(count, 0.05f, 13);
        // The factor rises from 0 at the start to 1 in the middle and falls back to 0, one slow
        // swell over the whole signal.
        for (int i = 0; i < count; ++i)
            signal[i] *= float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / count));
        signal[3 * kRate] = 1.0f;
        signal[7 * kRate] = 1.0f;
        break;
    case 6:
        signal = noise(count, 0.4f, 13);
        for (int i = 0; i < count; ++i)
            signal[i] *= float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * 3.0 * i / count));
        break;
    }
    // The start of 2 s lets checkInvariants catch a beat placed before the signal.
    const AudioBeatAnalysis result = analyze(signal, 2.0);
    checkInvariants(result, 2.0);
    if (expectTempo >= 0)
        QCOMPARE(result.bpm > 0.0, expectTempo == 1);
    if (expectOnsets >= 0)
        QCOMPARE(!result.onsets.isEmpty(), expectOnsets == 1);
    if (kind == 0)
        QVERIFY2(std::abs(result.bpm - 90.0) < 0.1, qPrintable(QString::number(result.bpm, 'f', 4)));
}

void TestAudioOnsets::concurrentRunsMatchSequential()
{
    // The signals differ in length and kind, so state shared between runs would be likely to show
    // up as a wrong result. The underscore keeps the name clear of Qt's signals macro.
    const QList<Signal> signals_ = {makeClickTrack(10 * kRate, 0.5, false), makeClickTrack(8 * kRate, 0.61, true),
                                    randomClicks(9 * kRate, 21), swellingNoise(6 * kRate), noise(5 * kRate, 0.3f, 2),
                                    makeClickTrack(7 * kRate, 0.45, true)};
    QList<AudioBeatAnalysis> sequential;
    for (const Signal& signal : signals_)
        sequential.append(analyze(signal, 1.0));

    // Sized before the threads start: each thread writes only its own element, and the list never
    // grows while they run.
    QList<AudioBeatAnalysis> concurrent(signals_.size());
    std::vector<std::thread> threads;
    // The index is captured by value, as the loop changes it while the threads are running.
    for (qsizetype i = 0; i < signals_.size(); ++i)
        threads.emplace_back([&, i] { concurrent[i] = analyze(signals_[i], 1.0); });
    // All threads have to be done before their results are read below.
    for (std::thread& thread : threads)
        thread.join();

    for (qsizetype i = 0; i < signals_.size(); ++i)
        QVERIFY2(concurrent[i] == sequential[i], qPrintable(QStringLiteral("signal %1").arg(i)));
}

void TestAudioOnsets::blocksMatchOneSignal_data()
{
    QTest::addColumn<int>("blockSize");
    // The sizes cover the ways a block can meet the hop of 256: far below it, one short of it, no
    // multiple of it, and 32 whole hops.
    QTest::newRow("1 sample") << 1;
    QTest::newRow("255 samples") << 255;
    QTest::newRow("1,000 samples") << 1000;
    QTest::newRow("8,192 samples") << 8192;
}

// A signal pushed block by block gives the same flux and the same analysis as the whole signal at once.
void TestAudioOnsets::blocksMatchOneSignal()
{
    QFETCH(int, blockSize);
    // 198527 samples are 775 hops and 127 samples over, so the stream also has to cope with an
    // unfinished hop at the end.
    Signal signal = makeClickTrack(9 * kRate + 77, 60.0 / 105.0, true);
    const Signal extra = randomClicks(int(signal.size()), 4);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += 0.4f * extra[i];

    SpectralFluxStream whole;
    whole.push(signal.data(), int(signal.size()));
    SpectralFluxStream blocks;
    // The last block is whatever is left: with blocks of 1000 it has 527 samples.
    for (size_t at = 0; at < signal.size(); at += size_t(blockSize))
        blocks.push(signal.data() + at, int(std::min(signal.size() - at, size_t(blockSize))));
    QCOMPARE(blocks.sampleCount(), qint64(signal.size()));
    // One frame for each full hop plus frame 0: 775 + 1 = 776. The 127 samples over add none.
    QCOMPARE(qsizetype(blocks.flux().size()), qsizetype(signal.size() / 256 + 1));
    // Exact equality: a frame has to be computed from the same samples in the same way wherever
    // the block borders fall.
    QVERIFY(blocks.flux() == whole.flux());

    const AudioBeatAnalysis expected = analyze(signal, 3.0);
    // Makes sure that the comparison below covers a tempo and beats, not two empty results.
    QVERIFY(expected.bpm > 0.0);
    QVERIFY(AudioOnsets::analyzeStream(blocks, kRate, 3.0) == expected);
}

QTEST_GUILESS_MAIN(TestAudioOnsets)
#include "tst_audioonsets.moc"
