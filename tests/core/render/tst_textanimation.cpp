/*
 * Samples text animations at chosen times and compares opacity, offset, scale and blur with values
 * worked out by hand. Three entry points are covered: the whole text, one unit of it given by
 * index and count, and a subtitle cue with its own time span. The expected numbers rest on
 * defaults that the clips leave alone, above all a 0.4 s animation at either end and a 60 ms step
 * between units. Changing such a default shifts many of the expectations at once.
 */
#include "render/TextAnimSample.h"
#include "render/TextIndexHash.h"

#include <QtTest>

#include <cmath>

using namespace ornik;
using ornik::detail::reindexForOrder;

namespace {

constexpr TimeUs kStart = 1000000;

// Gives a 4 s clip from 1 s to 5 s with the same easing at both ends. Duration, unit and order
// keep their defaults unless a test sets them.
Clip clipWith(TextAnimKind in, TextAnimKind out = TextAnimKind::None, TextEase ease = TextEase::EaseOut)
{
    Clip c;
    c.type = ClipType::Text;
    c.timelineStartUs = kStart;
    c.timelineDurationUs = 4000000;
    c.textStyle.animIn.kind = in;
    c.textStyle.animIn.ease = ease;
    c.textStyle.animOut.kind = out;
    c.textStyle.animOut.ease = ease;
    return c;
}

const QRectF kRect(0, 0, 400, 200);

// The tolerance is absolute. QCOMPARE compares doubles relative to their size, which is too strict
// for computed results that should be close to 0.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

// Each slot builds its own clips, so the slots can run alone or in any order.
class TestTextAnimation : public QObject
{
    Q_OBJECT

private slots:
    void neutral();
    void kinds();
    void wave();
    void typewriter();
    void orders();
    void staggeredUnits();
    void subtitleCue();
    void indexHash();
};

void TestTextAnimation::neutral()
{
    const Clip c = clipWith(TextAnimKind::None);
    // The times include one before the clip and one long after its end: without an animation the
    // sample is neutral there too.
    for (const TimeUs t : {TimeUs(0), kStart, kStart + 2000000, TimeUs(99000000)}) {
        QCOMPARE(sampleTextAnimation(c, t, kRect, 1.0), TextAnimSample{});
        QCOMPARE(sampleTextSpanAnimation(c, t, 2, 5, kRect, 1.0), TextAnimSample{});
    }
    Clip zeroOut = clipWith(TextAnimKind::None, TextAnimKind::Fade);
    // A zero duration must switch the fade off rather than divide by it; with the default
    // duration, the last microsecond would be almost transparent.
    zeroOut.textStyle.animOut.durationUs = 0;
    QCOMPARE(sampleTextAnimation(zeroOut, zeroOut.timelineEndUs() - 1, kRect, 1.0), TextAnimSample{});
}

void TestTextAnimation::kinds()
{
    const Clip fade = clipWith(TextAnimKind::Fade, TextAnimKind::None, TextEase::Linear);
    // 0.1 s of the 0.4 s fade has passed, hence 0.25. The checks below add that it is complete at
    // 0.4 s and stays at 0 before the start instead of going negative.
    QVERIFY(near(sampleTextAnimation(fade, kStart + 100000, kRect, 1.0).opacity, 0.25));
    QCOMPARE(sampleTextAnimation(fade, kStart + 400000, kRect, 1.0).opacity, 1.0);
    QCOMPARE(sampleTextAnimation(fade, kStart - 10, kRect, 1.0).opacity, 0.0);

    const TextAnimSample slide = sampleTextAnimation(clipWith(TextAnimKind::SlideUp), kStart + 200000, kRect, 1.0);
    // At half time the cubic ease-out has reached 1 - 0.5^3 = 0.875. The remaining 0.125 of a
    // travel of 70, which is 35 % of the height 200, gives 8.75; the opacity is the eased value
    // itself.
    QVERIFY(near(slide.dy, 8.75));
    QVERIFY(near(slide.opacity, 0.875));
    QCOMPARE(slide.dx, 0.0);

    const TextAnimSample pop = sampleTextAnimation(clipWith(TextAnimKind::Pop, TextAnimKind::None, TextEase::Back),
                                                   kStart + 200000, kRect, 1.0);
    // Back easing overshoots, so the scale is already past 1 at half time. The usual back curve
    // gives 1.0877 there, and 0.6 + 0.4 x 1.0877 is 1.035. Opacity must not follow it above 1.
    QVERIFY2(near(pop.scale, 1.035, 0.002), qPrintable(QString::number(pop.scale)));
    QCOMPARE(pop.opacity, 1.0);

    const TextAnimSample blur = sampleTextAnimation(clipWith(TextAnimKind::Blur, TextAnimKind::None, TextEase::Linear),
                                                    kStart + 100000, kRect, 0.5);
    // Three quarters of the blur are left after 0.1 s. The last argument of the call scales
    // lengths, so 0.5 halves the 24: 0.75 x 24 x 0.5 = 9.
    QVERIFY(near(blur.blur, 0.75 * 24 * 0.5));

    const Clip bounce = clipWith(TextAnimKind::Bounce);
    // The bounce's fade takes only the first quarter of its 0.4 s, while the movement goes on
    // after it.
    QCOMPARE(sampleTextAnimation(bounce, kStart + 100000, kRect, 1.0).opacity, 1.0);
    QVERIFY(sampleTextAnimation(bounce, kStart + 99000, kRect, 1.0).opacity < 1.0);
    QVERIFY(sampleTextAnimation(bounce, kStart + 100000, kRect, 1.0).dy != 0.0);

    // An out animation continues the in motion: slide-up text leaves upwards.
    const Clip both = clipWith(TextAnimKind::SlideUp, TextAnimKind::SlideUp);
    QVERIFY(sampleTextAnimation(both, both.timelineEndUs() - 100000, kRect, 1.0).dy < 0.0);
    QCOMPARE(sampleTextAnimation(both, kStart + 2000000, kRect, 1.0), TextAnimSample{});

    // Slide left starts to the right of its place.
    QVERIFY(sampleTextAnimation(clipWith(TextAnimKind::SlideLeft), kStart, kRect, 1.0).dx > 139.9);
}

void TestTextAnimation::wave()
{
    const QRectF rect(0, 0, 300, 100);
    const Clip wave = clipWith(TextAnimKind::Wave, TextAnimKind::Fade);
    // 227273 us is a quarter period at 1.1 Hz, where the sine peaks. The time is rounded to whole
    // microseconds, so the checks at this instant allow 1e-6.
    const TextAnimSample peak = sampleTextAnimation(wave, kStart + 227273, rect, 1.0);
    QVERIFY(near(peak.dy, 12.0, 1e-6));
    QCOMPARE(peak.opacity, 1.0);
    // The out fade is ignored for the whole text, applied per unit.
    QCOMPARE(sampleTextAnimation(wave, wave.timelineEndUs() - 10000, rect, 1.0).opacity, 1.0);
    QVERIFY(sampleTextSpanAnimation(wave, wave.timelineEndUs() - 10000, 0, 1, rect, 1.0).opacity < 0.5);
    const TextAnimSample unit = sampleTextSpanAnimation(wave, kStart, 1, 3, rect, 1.0);
    // Each unit's phase depends on its index: at the start unit 1 is already 0.6 rad into the
    // wave, while the text as a whole is at 0.
    QVERIFY(near(unit.dy, 12.0 * std::sin(0.6)));
    QVERIFY(near(sampleTextAnimation(wave, kStart, QRectF(0, 0, 100, 1000), 0.5).dy, 0.0));
    // The height 100 gave an amplitude of 12, so 1000 would give 120. The 18 shows the limit,
    // which follows the scale: 36 x 0.5.
    QVERIFY(near(sampleTextAnimation(wave, kStart + 227273, QRectF(0, 0, 100, 1000), 0.5).dy, 18.0, 1e-6));

    const Clip waveOut = clipWith(TextAnimKind::None, TextAnimKind::Wave);
    // Wave does nothing as an out animation, for the whole text or for a unit, even in the last
    // microsecond.
    QCOMPARE(sampleTextAnimation(waveOut, waveOut.timelineEndUs() - 1, rect, 1.0), TextAnimSample{});
    QCOMPARE(sampleTextSpanAnimation(waveOut, waveOut.timelineEndUs() - 1, 0, 2, rect, 1.0), TextAnimSample{});
}

void TestTextAnimation::typewriter()
{
    Clip c = clipWith(TextAnimKind::Typewriter, TextAnimKind::Typewriter);
    c.textStyle.animIn.unit = TextAnimUnit::Character;
    for (int k = 0; k < 6; ++k) {
        // Characters appear 60 ms apart and without a fade: the last of the six is at 0 until 1.3
        // s and at 1 from then on. Index 0 has no check before its time, as that would be before
        // the clip.
        const TimeUs appears = kStart + 60000 * k;
        if (k > 0)
            QCOMPARE(sampleTextSpanAnimation(c, appears - 1, k, 6, kRect, 1.0).opacity, 0.0);
        QCOMPARE(sampleTextSpanAnimation(c, appears, k, 6, kRect, 1.0).opacity, 1.0);
    }
    // Typing is applied per unit, so the whole text must stay opaque throughout, during the out
    // animation as well.
    for (TimeUs t = kStart; t < c.timelineEndUs(); t += 50000)
        QCOMPARE(sampleTextAnimation(c, t, kRect, 1.0).opacity, 1.0);
}

void TestTextAnimation::orders()
{
    QList<double> centre5;
    QList<double> centre4;
    for (int i = 0; i < 5; ++i)
        centre5 << reindexForOrder(i, 5, TextAnimOrder::CenterOut);
    for (int i = 0; i < 4; ++i)
        centre4 << reindexForOrder(i, 4, TextAnimOrder::CenterOut);
    // The rank is the distance from the middle, (count - 1) / 2. With an even count the middle
    // falls between two units, so the ranks are fractions and the inner pair shares 0.5.
    QCOMPARE(centre5, (QList<double>{2, 1, 0, 1, 2}));
    QCOMPARE(centre4, (QList<double>{1.5, 0.5, 0.5, 1.5}));
    QCOMPARE(reindexForOrder(0, 3, TextAnimOrder::Backward), 2.0);
    QCOMPARE(reindexForOrder(2, 3, TextAnimOrder::Forward), 2.0);
    // A single unit has rank 0 whatever its index; count - 1 - index would give -7 here.
    QCOMPARE(reindexForOrder(7, 1, TextAnimOrder::Backward), 0.0);
    for (int i = 0; i < 20; ++i) {
        const double r = reindexForOrder(i, 20, TextAnimOrder::Random);
        QVERIFY(r >= 0.0 && r <= 19.0);
        // Random spreads the 16-bit hash over 0 to count - 1. The ranks are fractions, not a
        // shuffled list of whole numbers.
        QCOMPARE(r, double(textIndexHash(i)) / 65535.0 * 19.0);
    }
}

void TestTextAnimation::staggeredUnits()
{
    // centerOut fade out over 5 units: the outer units lead by 0, so they finish exactly at the end.
    Clip c = clipWith(TextAnimKind::None, TextAnimKind::Fade, TextEase::Linear);
    c.textStyle.animOut.order = TextAnimOrder::CenterOut;
    const TimeUs end = c.timelineEndUs();
    QVERIFY(near(sampleTextSpanAnimation(c, end - 100000, 0, 5, kRect, 1.0).opacity, 0.25));
    QVERIFY(near(sampleTextSpanAnimation(c, end - 100000, 4, 5, kRect, 1.0).opacity, 0.25));
    // A unit's lead is the largest rank minus its own, times 60 ms. The centre has rank 0 of 2, so
    // it runs 120 ms ahead of the outer units and shows their 0.25 that much earlier.
    QCOMPARE(sampleTextSpanAnimation(c, end - 100000 - 120000, 2, 5, kRect, 1.0).opacity, 0.25);

    // backward over 3 units: the last unit enters first and leaves first.
    Clip back = clipWith(TextAnimKind::Fade, TextAnimKind::Fade, TextEase::Linear);
    back.textStyle.animIn.order = TextAnimOrder::Backward;
    back.textStyle.animOut.order = TextAnimOrder::Backward;
    const TimeUs early = kStart + 100000;
    QVERIFY(sampleTextSpanAnimation(back, early, 2, 3, kRect, 1.0).opacity > 0.2);
    // Unit 0 has rank 2 and starts 120 ms in, so it is still invisible at 100 ms.
    QCOMPARE(sampleTextSpanAnimation(back, early, 0, 3, kRect, 1.0).opacity, 0.0);
    const TimeUs late = back.timelineEndUs() - 130000;
    // Unit 2 finishes 120 ms before the end and has 10 of its 400 ms left, 0.025. Unit 0 finishes
    // at the end and has 130 ms left, 0.325.
    QVERIFY(near(sampleTextSpanAnimation(back, late, 2, 3, kRect, 1.0).opacity, 0.025));
    QVERIFY(near(sampleTextSpanAnimation(back, late, 0, 3, kRect, 1.0).opacity, 0.325));
    QCOMPARE(sampleTextSpanAnimation(back, back.timelineEndUs() - 120000, 2, 3, kRect, 1.0).opacity, 0.0);
}

void TestTextAnimation::subtitleCue()
{
    Clip c = clipWith(TextAnimKind::Fade, TextAnimKind::Fade, TextEase::Linear);
    c.type = ClipType::Subtitle;
    c.timelineStartUs = 10000000;
    // Cue times count from the clip's start, so this cue runs from 12 s to 14 s. By 12 s the
    // clip's own first 0.4 s are long over, so an opacity of 0 there shows that the fade follows
    // the cue.
    const SubtitleCue cue{2000000, 4000000, "line"};
    QCOMPARE(sampleSubtitleCueAnimation(c, cue, 12000000, kRect, 1.0).opacity, 0.0);
    QVERIFY(near(sampleSubtitleCueAnimation(c, cue, 12200000, kRect, 1.0).opacity, 0.5));
    QCOMPARE(sampleSubtitleCueAnimation(c, cue, 13000000, kRect, 1.0).opacity, 1.0);
    QVERIFY(near(sampleSubtitleCueAnimation(c, cue, 13800000, kRect, 1.0).opacity, 0.5));
    QCOMPARE(sampleSubtitleCueAnimation(c, cue, 14000000, kRect, 1.0).opacity, 0.0);
}

// Word indices 0..29 whose hash is at most 21844 (one in three).
void TestTextAnimation::indexHash()
{
    QList<int> low;
    for (int i = 0; i < 30; ++i) {
        if (textIndexHash(i) <= 21844)
            low << i;
    }
    // The literal list pins the hash. Random order uses the same function, so another hash would
    // also change the order in which units animate.
    QCOMPARE(low, (QList<int>{1, 6, 10, 12, 14, 17, 26, 29}));
}

QTEST_GUILESS_MAIN(TestTextAnimation)
#include "tst_textanimation.moc"
