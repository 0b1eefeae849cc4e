/*
 * Checks a three-band equaliser stage by its output, not its coefficients. Each test prepares a
 * fresh stage for a sample rate, then sets a band gain, then runs audio through it or measures its
 * gain at one frequency. The flat test compares samples with a copy of the input, the response
 * test compares decibels with a table, and the deep cut test looks for NaN or infinity first.
 * Cases come from the _data slots, whose column names and types must match the QFETCH calls.
 */
#include "StageHarness.h"
#include "stages/ThreeBandEqProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

enum class Band { Low, Mid, High };

// Lets a table row choose the setter, so one test body serves all three bands. The other two bands
// keep the gain they had.
void setBand(ThreeBandEqProcessor& stage, Band band, float gainDb)
{
    switch (band) {
    case Band::Low: stage.setLowGainDb(gainDb); break;
    case Band::Mid: stage.setMidGainDb(gainDb); break;
    case Band::High: stage.setHighGainDb(gainDb); break;
    }
}

} // namespace

// QTest columns store values as QVariant, so addColumn<Band> and QFETCH(Band, band) need this. The
// macro has to stand at global scope.
Q_DECLARE_METATYPE(Band)

class TestThreeBandEqProcessor : public QObject
{
    Q_OBJECT

private slots:
    void flatPassesAudio_data();
    void flatPassesAudio();
    void bandResponse_data();
    void bandResponse();
    void deepCutStaysFinite_data();
    void deepCutStaysFinite();
};

void TestThreeBandEqProcessor::flatPassesAudio_data()
{
    QTest::addColumn<double>("sampleRate");
    QTest::newRow("48000") << 48000.0;
    QTest::newRow("16000") << 16000.0;
}

void TestThreeBandEqProcessor::flatPassesAudio()
{
    QFETCH(double, sampleRate);
    ThreeBandEqProcessor stage;
    stage.prepare(StageHarness::spec(sampleRate));
    // Set away and back: all three bands are recomputed at 0 dB.
    stage.setMidGainDb(6.0f);
    stage.setMidGainDb(0.0f);
    StageHarness::Channels audio {StageHarness::noise(8000, 41), StageHarness::sine(997, sampleRate, 8000)};
    // A real copy, because the run overwrites audio in place.
    const auto input = audio;
    StageHarness::run(stage, audio);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < input[c].size(); ++i)
            QVERIFY2(std::abs(audio[c][i] - input[c][i]) < 1e-5f, qPrintable(QString::number(i)));
}

void TestThreeBandEqProcessor::bandResponse_data()
{
    QTest::addColumn<double>("sampleRate");
    QTest::addColumn<Band>("band");
    QTest::addColumn<float>("gainDb");
    QTest::addColumn<double>("measureHz");
    QTest::addColumn<double>("expectedDb");

    // A shelf gives half its gain at its frequency, a peak all of it.
    QTest::newRow("16 kHz: high shelf sits at 7200") << 16000.0 << Band::High << 12.0f << 7200.0 << 6.0;
    QTest::newRow("48 kHz: high shelf at 8000") << 48000.0 << Band::High << 12.0f << 8000.0 << 6.0;
    QTest::newRow("48 kHz: low shelf at 110") << 48000.0 << Band::Low << 12.0f << 110.0 << 6.0;
    QTest::newRow("48 kHz: peak +12 at 1000") << 48000.0 << Band::Mid << 12.0f << 1000.0 << 12.0;
    QTest::newRow("48 kHz: peak -12 at 1000") << 48000.0 << Band::Mid << -12.0f << 1000.0 << -12.0;
    QTest::newRow("2 kHz: peak sits at 900") << 2000.0 << Band::Mid << 12.0f << 900.0 << 12.0;
}

void TestThreeBandEqProcessor::bandResponse()
{
    QFETCH(double, sampleRate);
    QFETCH(Band, band);
    QFETCH(float, gainDb);
    QFETCH(double, measureHz);
    QFETCH(double, expectedDb);

    ThreeBandEqProcessor stage;
    stage.prepare(StageHarness::spec(sampleRate, 1));
    setBand(stage, band, gainDb);
    const double db = StageHarness::gainDb(stage, measureHz, sampleRate);
    // A NaN result fails too, since any comparison with NaN is false.
    QVERIFY2(std::abs(db - expectedDb) < 0.25, qPrintable(QString::number(db)));
}

void TestThreeBandEqProcessor::deepCutStaysFinite_data()
{
    QTest::addColumn<Band>("band");
    QTest::addColumn<float>("gainDb");
    QTest::addColumn<double>("measureHz"); // 0: only check that noise comes out finite

    QTest::newRow("mid -120 dB") << Band::Mid << -120.0f << 1000.0;
    QTest::newRow("mid -100 dB") << Band::Mid << -100.0f << 1000.0;
    QTest::newRow("mid -60.5 dB") << Band::Mid << -60.5f << 1000.0;
    QTest::newRow("low -1000 dB") << Band::Low << -1000.0f << 0.0;
    QTest::newRow("high -1000 dB") << Band::High << -1000.0f << 0.0;
}

void TestThreeBandEqProcessor::deepCutStaysFinite()
{
    QFETCH(Band, band);
    QFETCH(float, gainDb);
    QFETCH(double, measureHz);

    ThreeBandEqProcessor stage;
    stage.prepare(StageHarness::spec(48000, 1));
    setBand(stage, band, gainDb);
    StageHarness::Channels audio {StageHarness::noise(48000, 51, 1.0f)};
    StageHarness::run(stage, audio);
    for (float v : audio[0])
        QVERIFY(std::isfinite(v));
    if (measureHz > 0.0) {
        const double db = StageHarness::gainDb(stage, measureHz, 48000);
        // A ceiling, not a match: the -120 dB row passes with any cut of 60 dB or more, while the
        // -60.5 dB row has only half a decibel to spare.
        QVERIFY2(db <= -60.0, qPrintable(QString::number(db)));
    }
}

QTEST_GUILESS_MAIN(TestThreeBandEqProcessor)
#include "tst_threebandeqprocessor.moc"
