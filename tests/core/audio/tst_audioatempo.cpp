/*
 * Checks the time stretcher, which shortens or lengthens stereo audio while keeping its pitch, on
 * generated sine waves. The text of the filter chain is compared literally for ordinary, extreme
 * and meaningless tempos. The audio tests then look at lengths, silence and measured frequency
 * instead of exact samples, except at tempo 1, where the input has to come back unchanged. A last
 * test runs the same request on several threads and expects identical output.
 */
#include "audio/AudioAtempo.h"

#include "AudioSignal.h"

#include <QtTest>

#include <cmath>
#include <thread>
#include <vector>

using namespace ornik;

namespace {

constexpr int kRate = 48000;

} // namespace

class TestAudioAtempo : public QObject
{
    Q_OBJECT

private slots:
    void chainText_data();
    void chainText();
    void unitTempoCopies_data();
    void unitTempoCopies();
    void emptyRequests();
    void stretchedSineSounds_data();
    void stretchedSineSounds();
    void callsOverlapAcrossThreads();
};

// A stage takes 0.5 to 2.0 here, so other tempos become a product: 8 = 2 * 2 * 2 and 0.1 = 0.5 *
// 0.5 * 0.5 * 0.8. The limits themselves need no second stage, and zero, negative or infinite
// tempos count as 1.
void TestAudioAtempo::chainText_data()
{
    QTest::addColumn<double>("tempo");
    QTest::addColumn<QString>("chain");
    QTest::newRow("1.5") << 1.5 << "[in] atempo=1.5000 [out]";
    QTest::newRow("8") << 8.0 << "[in] atempo=2.0,atempo=2.0,atempo=2.0000 [out]";
    QTest::newRow("0.1") << 0.1 << "[in] atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.8000 [out]";
    QTest::newRow("2 stays one stage") << 2.0 << "[in] atempo=2.0000 [out]";
    QTest::newRow("0.5 stays one stage") << 0.5 << "[in] atempo=0.5000 [out]";
    QTest::newRow("0") << 0.0 << "[in] atempo=1.0000 [out]";
    QTest::newRow("-1") << -1.0 << "[in] atempo=1.0000 [out]";
    QTest::newRow("infinity") << qInf() << "[in] atempo=1.0000 [out]";
}

void TestAudioAtempo::chainText()
{
    QFETCH(double, tempo);
    QFETCH(QString, chain);
    QCOMPARE(AudioAtempo::chainText(tempo), chain);
    // Counts the stages in the expected text, which keeps the number and the text from drifting
    // apart.
    QCOMPARE(AudioAtempo::stageCount(tempo), int(chain.count(QStringLiteral("atempo="))));
}

void TestAudioAtempo::unitTempoCopies_data()
{
    QTest::addColumn<double>("tempo");
    QTest::addColumn<int>("outFrames");
    // Tempos within about 1e-13 of 1 count as 1 and take the copying path. The 1000 input frames
    // are cut to 300 or filled up to 1500.
    for (double tempo : {1.0, 1.0 + 1e-13, 0.9999999999999}) {
        QTest::addRow("%.13f truncated", tempo) << tempo << 300;
        QTest::addRow("%.13f padded", tempo) << tempo << 1500;
    }
}

void TestAudioAtempo::unitTempoCopies()
{
    QFETCH(double, tempo);
    QFETCH(int, outFrames);
    const QList<float> input = AudioSignal::sine(1000, kRate, 440.0, 0.5f);
    const QList<float> out = AudioAtempo::apply(input.constData(), 1000, kRate, tempo, outFrames);
    // Frames are interleaved stereo, hence two floats for each.
    QCOMPARE(out.size(), 2 * outFrames);
    const int copied = std::min(1000, outFrames);
    QCOMPARE(out.mid(0, 2 * copied), input.mid(0, 2 * copied));
    QCOMPARE(AudioSignal::nonSilentFrames(out.constData(), copied, outFrames - copied, 0.0f), 0);
}

void TestAudioAtempo::emptyRequests()
{
    const QList<float> input = AudioSignal::sine(1000, kRate, 440.0, 0.5f);
    QVERIFY(AudioAtempo::apply(input.constData(), 1000, kRate, 1.5, 0).isEmpty());
    QVERIFY(AudioAtempo::apply(input.constData(), 1000, kRate, 1.0, 0).isEmpty());
    QVERIFY(AudioAtempo::apply(input.constData(), 0, kRate, 1.5, 100).isEmpty());
    QVERIFY(AudioAtempo::apply(nullptr, 1000, kRate, 1.5, 100).isEmpty());
    QVERIFY(AudioAtempo::apply(input.constData(), 1000, 0, 1.5, 100).isEmpty());

    // Unlike the stretched case above, tempo 1 with no input frames still gives the requested
    // length, as silence.
    const QList<float> silent = AudioAtempo::apply(input.constData(), 0, kRate, 1.0, 100);
    QCOMPARE(silent.size(), 200);
    QCOMPARE(AudioSignal::nonSilentFrames(silent.constData(), 0, 100, 0.0f), 0);
}

void TestAudioAtempo::stretchedSineSounds_data()
{
    QTest::addColumn<double>("tempo");
    for (double tempo : {0.5, 0.8, 1.5, 2.0})
        QTest::addRow("%g", tempo) << tempo;
}

// One call over a whole second delivers nearly all of the stretched audio, at the original pitch.
void TestAudioAtempo::stretchedSineSounds()
{
    QFETCH(double, tempo);
    const QList<float> input = AudioSignal::sine(kRate, kRate, 440.0, 0.5f);
    // The length the stretched second should have: 96000 frames at 0.5 and 32000 at 1.5.
    const int outFrames = int(std::llround(kRate / tempo));
    const QList<float> out = AudioAtempo::apply(input.constData(), kRate, kRate, tempo, outFrames);
    QCOMPARE(out.size(), 2 * outFrames);
    // Leaves 5 % for frames the filter may keep back at the ends.
    QCOMPARE_GE(AudioSignal::nonSilentFrames(out.constData(), 0, outFrames), int(0.95 * outFrames));
    const double hz = AudioSignal::zeroCrossingHz(out.constData(), 0, outFrames, kRate);
    // Allows 1 % of 440 Hz. Plain resampling would fail clearly: at tempo 1.5 it would give 660
    // Hz.
    QVERIFY2(std::fabs(hz - 440.0) <= 4.4, qPrintable(QString::number(hz)));
}

// Each call owns its graph: overlapping calls give what one call alone gives.
void TestAudioAtempo::callsOverlapAcrossThreads()
{
    const QList<float> input = AudioSignal::sine(kRate / 2, kRate, 440.0, 0.5f);
    const QList<float> alone = AudioAtempo::apply(input.constData(), kRate / 2, kRate, 1.5, kRate / 3);
    QVERIFY(!alone.isEmpty());
    // Sized before the threads start, because each thread holds a reference to its element.
    std::vector<QList<float>> results(8);
    std::vector<std::thread> threads;
    for (QList<float>& result : results)
        threads.emplace_back([&input, &result] {
            result = AudioAtempo::apply(input.constData(), kRate / 2, kRate, 1.5, kRate / 3);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const QList<float>& result : results)
        QCOMPARE(result, alone);
}

QTEST_GUILESS_MAIN(TestAudioAtempo)
#include "tst_audioatempo.moc"
