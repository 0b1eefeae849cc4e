/*
 * Checks the low-pass, high-pass and band-pass filter stage, both by measuring its gain at chosen
 * frequencies and by comparing its output with a JUCE filter. QtTest runs a data-driven test once
 * per row of its `_data` partner. A test builds its own stage, configures it before or after
 * prepare, and sends audio through StageHarness, which overwrites the buffers, so a copy is kept
 * wherever the input is needed later. The last test prepares one stage repeatedly to change its
 * channel count.
 */
#include "StageHarness.h"
#include "stages/BandFilterProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;
using Mode = BandFilterProcessor::Mode;

// Lets Mode travel through QVariant, which addColumn and QFETCH rely on. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(BandFilterProcessor::Mode)

class TestBandFilterProcessor : public QObject
{
    Q_OBJECT

private slots:
    void response_data();
    void response();
    void bandPassMatchesJuce_data();
    void bandPassMatchesJuce();
    void bandPassWidth_data();
    void bandPassWidth();
    void channelsOutsideThePreparedOnesPass();
};

void TestBandFilterProcessor::response_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<float>("frequency");
    QTest::addColumn<bool>("viaSetter"); // set after prepare rather than at construction
    QTest::addColumn<double>("sampleRate");
    QTest::addColumn<double>("measureHz");
    QTest::addColumn<double>("expectedDb");
    QTest::addColumn<double>("toleranceDb");

    QTest::newRow("high-pass 300 at its cut-off") << Mode::HighPass << 300.0f << false << 48000.0 << 300.0 << -3.01 << 0.2;
    // 30 Hz is one decade below the cut-off, where a second-order slope has dropped 40 dB; a
    // first-order one would give about -20 dB.
    QTest::newRow("high-pass 300, second order") << Mode::HighPass << 300.0f << false << 48000.0 << 30.0 << -40.0 << 0.5;
    QTest::newRow("low-pass 3400 at its cut-off") << Mode::LowPass << 3400.0f << false << 48000.0 << 3400.0 << -3.01 << 0.2;
    QTest::newRow("low-pass 3400 passes 300") << Mode::LowPass << 3400.0f << false << 48000.0 << 300.0 << 0.0 << 0.05;
    // The request lies above the 24000 Hz Nyquist frequency. The stage must hold it at 0.45 *
    // 48000 = 21600 Hz, so the half-power point is looked for there.
    QTest::newRow("low-pass 30000 filters at 21600") << Mode::LowPass << 30000.0f << true << 48000.0 << 21600.0 << -3.01 << 0.2;
    // The lower limit is 20 Hz. A real 5 Hz low-pass would already be about 24 dB down at this
    // point.
    QTest::newRow("low-pass 5 filters at 20") << Mode::LowPass << 5.0f << true << 48000.0 << 20.0 << -3.01 << 0.2;
    QTest::newRow("high-pass 1000 set after prepare") << Mode::HighPass << 1000.0f << true << 44100.0 << 1000.0 << -3.01 << 0.2;
    QTest::newRow("band-pass centre passes") << Mode::BandPass << 1500.0f << false << 48000.0 << 1500.0 << 0.0 << 0.05;
}

void TestBandFilterProcessor::response()
{
    QFETCH(Mode, mode);
    QFETCH(float, frequency);
    QFETCH(bool, viaSetter);
    QFETCH(double, sampleRate);
    QFETCH(double, measureHz);
    QFETCH(double, expectedDb);
    QFETCH(double, toleranceDb);

    // No row uses 1234 Hz, so a setter without effect would leave the cut-off in the wrong place
    // and fail the row.
    BandFilterProcessor stage(mode, viaSetter ? 1234.0f : frequency);
    stage.prepare(StageHarness::spec(sampleRate, 1));
    if (viaSetter)
        stage.setFrequency(frequency);
    const double db = StageHarness::gainDb(stage, measureHz, sampleRate);
    QVERIFY2(std::abs(db - expectedDb) <= toleranceDb, qPrintable(QString::number(db)));
}

void TestBandFilterProcessor::bandPassMatchesJuce_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("q");
    // Q is centre over width: 1500 / 1000 = 1.5 here and 1500 / 300 = 5 in the last row.
    QTest::newRow("width 1000: Q 1.5") << 1000.0f << 1.5f;
    QTest::newRow("width 1: Q = fc, limited to 20") << 1.0f << 20.0f;
    QTest::newRow("width 0.5: Q = fc, limited to 20") << 0.5f << 20.0f;
    // 1500 / 200000 = 0.0075 is raised to the lower limit of 0.1.
    QTest::newRow("width 200000: Q limited to 0.1") << 200000.0f << 0.1f;
    QTest::newRow("width 300: Q 5") << 300.0f << 5.0f;
}

void TestBandFilterProcessor::bandPassMatchesJuce()
{
    QFETCH(float, width);
    QFETCH(float, q);

    const auto spec = StageHarness::spec(48000);
    BandFilterProcessor stage(Mode::BandPass, 1500.0f);
    stage.prepare(spec);
    // The width is set after prepare here but before it in bandPassWidth, so it has to take effect
    // in either order.
    stage.setWidthHz(width);

    using Filters = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    Filters reference(juce::dsp::IIR::Coefficients<float>::makeBandPass(48000.0, 1500.0f, q));
    reference.prepare(spec);

    StageHarness::Channels audio {StageHarness::noise(5000, 21), StageHarness::noise(5000, 22)};
    auto expected = audio;
    StageHarness::run(stage, audio);
    std::vector<float*> pointers {expected[0].data(), expected[1].data()};
    // Four full blocks are followed by one of 5000 - 4096 = 904 frames. Filter state carries over
    // between blocks, so they must go through the same reference in order.
    for (size_t start = 0; start < 5000; start += 1024) {
        juce::dsp::AudioBlock<float> block(pointers.data(), 2, start, std::min<size_t>(1024, 5000 - start));
        reference.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    // There is no tolerance: any difference in coefficients or order of arithmetic that changes a
    // single sample fails the test.
    QVERIFY(audio == expected);
}

void TestBandFilterProcessor::bandPassWidth_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<double>("expectedHz");
    QTest::newRow("width 1000") << 1000.0f << 1000.0;
    // With Q capped at 20 the band cannot get narrower than 1500 / 20 = 75 Hz, although 1 Hz is
    // asked for.
    QTest::newRow("width 1: Q 20") << 1.0f << 75.0;
}

void TestBandFilterProcessor::bandPassWidth()
{
    QFETCH(float, width);
    QFETCH(double, expectedHz);

    BandFilterProcessor stage(Mode::BandPass, 1500.0f);
    stage.setWidthHz(width);
    stage.prepare(StageHarness::spec(48000, 1));
    const auto gain = [&stage](double hz) { return StageHarness::gainDb(stage, hz, 48000); };
    // -3.0103 dB is half power, 10 * log10(0.5). Gain rises towards the centre on this side and
    // falls beyond it, so each edge is searched on its own side of 1500 Hz.
    const double low = StageHarness::crossing(gain, 100.0, 1500.0, -3.0103, true);
    const double high = StageHarness::crossing(gain, 1500.0, 20000.0, -3.0103, false);
    QVERIFY2(std::abs((high - low) - expectedHz) < 0.03 * expectedHz,
             qPrintable(QStringLiteral("%1 .. %2 Hz").arg(low).arg(high)));
}

void TestBandFilterProcessor::channelsOutsideThePreparedOnesPass()
{
    // Before prepare there are no filters: audio passes.
    BandFilterProcessor stage(Mode::LowPass, 200.0f);
    StageHarness::Channels audio {StageHarness::noise(512, 31), StageHarness::noise(512, 32)};
    const auto input = audio;
    StageHarness::run(stage, audio);
    QVERIFY(audio == input);

    // Prepared for one channel, a stereo block keeps its second channel.
    stage.prepare(StageHarness::spec(48000, 1));
    // The run above left audio equal to input, so it can serve as fresh input here.
    StageHarness::run(stage, audio);
    QVERIFY(audio[0] != input[0]);
    QVERIFY(audio[1] == input[1]);

    // Prepared for two, each channel has its own state: equal input, equal output.
    stage.prepare(StageHarness::spec(48000, 2));
    // Channel 0 was filtered by the previous run, so both channels are refilled from the untouched
    // copy.
    audio = {input[0], input[0]};
    StageHarness::run(stage, audio);
    QVERIFY(audio[0] == audio[1]);
    // Rules out that both channels simply passed, which would satisfy the equality above as well.
    QVERIFY(audio[0] != input[0]);
}

QTEST_GUILESS_MAIN(TestBandFilterProcessor)
#include "tst_bandfilterprocessor.moc"
