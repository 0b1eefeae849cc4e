/*
 * Checks an echo stage that scales the input, adds a delayed copy weighted by the decay, and
 * scales the result. An impulse shows where the repeat falls and that it does not repeat again.
 * Further checks cover the 20 ms gain ramp and what reset does to the gain and the delay line.
 */
#include "StageHarness.h"
#include "stages/EchoProcessor.h"

#include <QtTest>

using namespace ornik;

class TestEchoProcessor : public QObject
{
    Q_OBJECT

private slots:
    void noDecayIsGainOnly();
    void singleRepeat_data();
    void singleRepeat();
    void gainsRampAndReset();
};

void TestEchoProcessor::noDecayIsGainOnly()
{
    // Decay is not set, so this relies on its default being 0.
    EchoProcessor stage;
    stage.setInGain(0.5f);
    stage.setOutGain(0.8f);
    stage.prepare(StageHarness::spec(48000));
    QCOMPARE(stage.latencySamples(), 0);
    StageHarness::Channels audio {StageHarness::noise(10000, 1), StageHarness::noise(10000, 2)};
    auto expected = audio;
    // The grouping matters for exact equality: input gain first, then output gain, since 0.5 x 0.8
    // multiplied beforehand could round differently.
    for (auto& channel : expected)
        for (float& v : channel)
            v = (0.5f * v) * 0.8f;
    StageHarness::run(stage, audio);
    QVERIFY(audio == expected);
}

void TestEchoProcessor::singleRepeat_data()
{
    QTest::addColumn<bool>("setDelay");
    QTest::addColumn<float>("delayMs");
    QTest::addColumn<int>("offset");
    // At 48 kHz a millisecond is 48 frames, so 60 ms is 2880 and 12.5 ms is 600.
    QTest::newRow("default 60 ms") << false << 0.0f << 2880;
    QTest::newRow("0 acts as 1 ms") << true << 0.0f << 48;
    QTest::newRow("5000 acts as 1000 ms") << true << 5000.0f << 48000;
    QTest::newRow("12.5 ms") << true << 12.5f << 600;
}

void TestEchoProcessor::singleRepeat()
{
    QFETCH(bool, setDelay);
    QFETCH(float, delayMs);
    QFETCH(int, offset);

    EchoProcessor stage;
    stage.setDecay(0.5f);
    if (setDelay)
        stage.setDelayMs(delayMs);
    stage.prepare(StageHarness::spec(48000));
    // An impulse after some silence, with four times the delay after it.
    const size_t at = 100;
    // The length leaves room for repeats at two and three times the delay. None may appear, so the
    // echo must not feed back into itself.
    StageHarness::Channels audio(2, std::vector<float>(at + size_t(4 * offset), 0.0f));
    audio[0][at] = audio[1][at] = 1.0f;
    StageHarness::run(stage, audio);
    for (const auto& channel : audio) {
        for (size_t i = 0; i < channel.size(); ++i) {
            const float expected = i == at ? 1.0f : i == at + size_t(offset) ? 0.5f : 0.0f;
            QVERIFY2(channel[i] == expected, qPrintable(QString::number(i)));
        }
    }
}

void TestEchoProcessor::gainsRampAndReset()
{
    EchoProcessor stage;
    stage.prepare(StageHarness::spec(48000));
    stage.setInGain(0.0f);
    StageHarness::Channels audio(1, std::vector<float>(2000, 1.0f));
    StageHarness::run(stage, audio);
    // At index 500 the ramp from 1 to 0 is about halfway, near 0.48, and index 959 is its last
    // step.
    QVERIFY(audio[0][500] > 0.0f && audio[0][500] < 1.0f);
    QCOMPARE(audio[0][959], 0.0f);

    // After reset the gain is at its value at once and the delay line is empty.
    stage.setInGain(2.0f);
    stage.setDecay(1.0f);
    stage.reset();
    audio.assign(1, std::vector<float>(3000, 0.0f));
    audio[0][0] = 0.25f;
    StageHarness::run(stage, audio);
    QCOMPARE(audio[0][0], 0.5f);
    // The delay line holds the input after its gain: 0.25 x 2 x decay 1 = 0.5, one default delay
    // of 2880 frames later.
    QCOMPARE(audio[0][2880], 0.5f);
}

QTEST_GUILESS_MAIN(TestEchoProcessor)
#include "tst_echoprocessor.moc"
