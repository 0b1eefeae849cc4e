/*
 * Checks a stage that adds to a sample its difference from the previous input sample, scaled by
 * intensity, then rounds the sum to a grid and limits it to ±1. The grid step is 2 / colours, so 8
 * colours give 0.25 and 256 give 1/128. Short hand-worked signals pin down the arithmetic, while
 * noise shows which output levels can occur. The previous sample is state that lasts from one run
 * to the next until a reset.
 */
#include "StageHarness.h"
#include "stages/CrystalizerProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

class TestCrystalizerProcessor : public QObject
{
    Q_OBJECT

private slots:
    void intensityZeroOnlyQuantises();
    void limitedToFullScale_data();
    void limitedToFullScale();
    void defaultColorsGiveNineLevels();
    void previousSampleCarriesAcrossBlocks();
};

void TestCrystalizerProcessor::intensityZeroOnlyQuantises()
{
    // Intensity is not set here, so the expected values rely on its default being 0.
    CrystalizerProcessor stage;
    stage.setColors(256.0f);
    stage.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {StageHarness::noise(3000, 11, 1.0f), StageHarness::sine(440, 48000, 3000, 0.9f)};
    const auto input = audio;
    StageHarness::run(stage, audio);
    // With step 1/128, an input of 0.3 becomes 38.4 steps, rounds to 38 and comes out as 0.296875.
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < input[c].size(); ++i)
            QCOMPARE(audio[c][i], std::clamp(std::round(input[c][i] * 128.0f) / 128.0f, -1.0f, 1.0f));
}

void TestCrystalizerProcessor::limitedToFullScale_data()
{
    QTest::addColumn<float>("colors");
    QTest::newRow("8 colours") << 8.0f;
    QTest::newRow("256 colours") << 256.0f;
}

void TestCrystalizerProcessor::limitedToFullScale()
{
    QFETCH(float, colors);
    CrystalizerProcessor stage;
    stage.setColors(colors);
    stage.setIntensity(1.0f);
    stage.prepare(StageHarness::spec(48000));
    // 0.999 after a 0: 0.999 + 0.999 x 1, quantised, then limited.
    StageHarness::Channels audio {{0.0f, 0.999f}, {0.0f, -0.999f}};
    StageHarness::run(stage, audio);
    // The sum 1.998 rounds to 2.0 with either step (7.992 to 8 quarters, 255.744 to 256 of 1/128),
    // so the limit must come after the rounding to give 1.
    QCOMPARE(audio[0], std::vector<float>({0.0f, 1.0f}));
    QCOMPARE(audio[1], std::vector<float>({0.0f, -1.0f}));
}

void TestCrystalizerProcessor::defaultColorsGiveNineLevels()
{
    CrystalizerProcessor stage;
    stage.setIntensity(0.7f);
    stage.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {StageHarness::noise(4096, 13, 1.0f)};
    StageHarness::run(stage, audio);
    QSet<float> levels(audio[0].begin(), audio[0].end());
    QCOMPARE(levels, QSet<float>({-1.0f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));

    // Colours clamp to [2, 256]: 1 acts as 2, a step of 1.
    stage.setColors(1.0f);
    // The input is now the nine-level output of the first run, and the new colour count must take
    // effect without another prepare.
    StageHarness::run(stage, audio);
    levels = QSet<float>(audio[0].begin(), audio[0].end());
    QVERIFY(levels.subtract({-1.0f, 0.0f, 1.0f}).isEmpty());
}

void TestCrystalizerProcessor::previousSampleCarriesAcrossBlocks()
{
    CrystalizerProcessor stage;
    stage.setColors(256.0f);
    stage.setIntensity(1.0f);
    stage.prepare(StageHarness::spec(48000));
    // 0.25 after 0 gives 0.25 + 0.25 = 0.5, and 0.5 after 0.25 gives 0.75. The difference is taken
    // from the previous input; against the previous output, 0.5, the second value would stay 0.5.
    StageHarness::Channels first {{0.25f, 0.5f}};
    StageHarness::run(stage, first);
    QCOMPARE(first[0], std::vector<float>({0.5f, 0.75f}));
    // The next block starts from the last sample of this one: no difference, no change.
    StageHarness::Channels second {{0.5f}};
    StageHarness::run(stage, second);
    QCOMPARE(second[0][0], 0.5f);
    // After a reset the previous sample is 0 again.
    stage.reset();
    StageHarness::Channels third {{0.5f}};
    StageHarness::run(stage, third);
    QCOMPARE(third[0][0], 1.0f);
}

QTEST_GUILESS_MAIN(TestCrystalizerProcessor)
#include "tst_crystalizerprocessor.moc"
