/*
 * Works out the offset, scale, opacity and blur of animated text at a time t. Whole clips and
 * subtitle cues share sampleWindow(), while spans follow a similar flow with a delay per index.
 * Entry progress counts up from the start and exit progress counts down to the end, so in both
 * cases 1 means at rest, and applyAnimation() adds both effects into one sample. Opacity is
 * clamped last, since easing may overshoot.
 */
#include "render/TextAnimSample.h"

#include "render/TextIndexHash.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kWaveHz = 1.1;

QEasingCurve::Type curveFor(ornik::TextEase ease)
{
    switch (ease) {
    case ornik::TextEase::Linear:
        return QEasingCurve::Linear;
    case ornik::TextEase::EaseOut:
        return QEasingCurve::OutCubic;
    case ornik::TextEase::EaseInOut:
        return QEasingCurve::InOutQuad;
    case ornik::TextEase::Back:
        return QEasingCurve::OutBack;
    }
    return QEasingCurve::OutCubic;
}

// Applies one entry or exit effect on top of what the sample already holds. u is the share of the
// movement still left, and dir mirrors it for the exit. For SlideUp with a height of 200 and e =
// 0.5, dy changes by +35 on entry and by -35 on exit.
void applyAnimation(const TextAnimation& animation, double progress, bool in, const QRectF& rect, double scale,
                    TextAnimSample* sample)
{
    const int kind = int(animation.kind);
    // Compares enum values, so a kind numbered from Wave upwards has no effect here; a new kind
    // handled by the switch must come before Wave.
    if (kind <= int(TextAnimKind::None) || kind >= int(TextAnimKind::Wave))
        return;
    const double p = std::clamp(progress, 0.0, 1.0);
    const double e = QEasingCurve(curveFor(animation.ease)).valueForProgress(p);
    const double u = 1.0 - e;
    const double dir = in ? 1.0 : -1.0;
    const double w = 0.35 * rect.width();
    const double h = 0.35 * rect.height();
    switch (animation.kind) {
    case TextAnimKind::Fade:
        sample->opacity *= e;
        break;
    case TextAnimKind::SlideUp:
        sample->opacity *= e;
        sample->dy += u * dir * h;
        break;
    case TextAnimKind::SlideDown:
        sample->opacity *= e;
        sample->dy -= u * dir * h;
        break;
    case TextAnimKind::SlideLeft:
        sample->opacity *= e;
        sample->dx += u * dir * w;
        break;
    case TextAnimKind::SlideRight:
        sample->opacity *= e;
        sample->dx -= u * dir * w;
        break;
    case TextAnimKind::Pop:
        // With the Back easing e exceeds 1 for a while, so the scale overshoots as well: e = 1.1
        // gives 1.04. Opacity is clamped separately.
        sample->scale *= 0.6 + 0.4 * e;
        sample->opacity *= std::clamp(e, 0.0, 1.0);
        break;
    case TextAnimKind::Blur:
        sample->blur = std::max(sample->blur, u * 24.0 * scale);
        sample->opacity *= std::clamp(e, 0.0, 1.0);
        break;
    case TextAnimKind::Typewriter:
        // Uses the unclamped progress, since p cannot tell "before the start" from "at the start".
        if (progress < 0.0)
            sample->opacity = 0.0;
        break;
    case TextAnimKind::Rise:
        sample->dy += u * dir * h;
        sample->scale *= 0.9 + 0.1 * e;
        sample->opacity *= e;
        break;
    case TextAnimKind::Bounce: {
        // Bounce brings its own curve and ignores the chosen easing for movement. Opacity is full
        // after a quarter of the duration: progress 0.1 gives 0.4.
        const double b = QEasingCurve(QEasingCurve::OutBounce).valueForProgress(p);
        sample->dy += dir * (1.0 - b) * h;
        sample->opacity *= std::clamp(4.0 * progress, 0.0, 1.0);
        break;
    }
    default:
        break;
    }
}

double waveAmplitude(const QRectF& rect, double scale)
{
    // At scale 1 a height of 100 gives 12, while a height of 400 would give 48 and is capped at
    // 36.
    return std::min(0.12 * rect.height(), 36.0 * scale);
}

// The duration must be above 0, which callers check first. The result may lie outside 0..1.
double progressOf(TimeUs numerator, TimeUs durationUs)
{
    return double(numerator) / double(durationUs);
}

bool applies(const TextAnimation& a)
{
    return a.kind != TextAnimKind::None && a.durationUs > 0;
}

TextAnimSample sampleWindow(const ornik::TextStyle& style, TimeUs start, TimeUs end, TimeUs t, const QRectF& rect,
                            double scale)
{
    TextAnimSample s;
    const TextAnimation& in = style.animIn;
    const TextAnimation& out = style.animOut;
    // A wave fills the whole window and returns at once, so an exit animation is ignored here,
    // unlike in sampleTextSpanAnimation().
    if (in.kind == TextAnimKind::Wave) {
        s.dy = waveAmplitude(rect, scale) * std::sin(kTwoPi * kWaveHz * double(t - start) / 1000000.0);
        return s;
    }
    if (applies(in)) {
        applyAnimation(in, progressOf(t - start, in.durationUs), true, rect, scale, &s);
        if (out.kind == TextAnimKind::None) {
            s.opacity = std::clamp(s.opacity, 0.0, 1.0);
            return s;
        }
    } else if (out.kind == TextAnimKind::None) {
        s.opacity = 1.0;
        return s;
    }
    // Until the last durationUs of the window the progress is above 1 and clamps to rest. With a
    // 500000 exit and 2000000 left it is 4, so the exit changes nothing yet.
    if (out.durationUs > 0)
        applyAnimation(out, progressOf(end - t, out.durationUs), false, rect, scale, &s);
    s.opacity = std::clamp(s.opacity, 0.0, 1.0);
    return s;
}

} // namespace

namespace detail {

// Turns an index into a rank that multiplies the stagger. For five spans CenterOut gives 2, 1, 0,
// 1, 2; for four it gives 1.5, 0.5, 0.5, 1.5. Ranks may therefore be fractional or shared. Fewer
// than two spans need no stagger.
double reindexForOrder(int index, int count, TextAnimOrder order)
{
    if (count < 2)
        return 0.0;
    switch (order) {
    case TextAnimOrder::Backward:
        return double(count - 1 - index);
    case TextAnimOrder::CenterOut:
        return std::abs(double(index) - double(count - 1) / 2.0);
    case TextAnimOrder::Random:
        return double(ornik::textIndexHash(index)) / 65535.0 * double(count - 1);
    case TextAnimOrder::Forward:
        break;
    }
    return double(index);
}

} // namespace detail

TextAnimSample sampleTextAnimation(const ornik::Clip& clip, TimeUs t, const QRectF& rect, double scale)
{
    return sampleWindow(clip.textStyle, clip.timelineStartUs, clip.timelineEndUs(), t, rect, scale);
}

TextAnimSample sampleSubtitleCueAnimation(const ornik::Clip& clip, const ornik::SubtitleCue& cue, TimeUs t,
                                          const QRectF& rect, double scale)
{
    // Cue times are relative to the clip's start, so they are shifted onto the timeline before
    // being compared with t.
    return sampleWindow(clip.textStyle, clip.timelineStartUs + cue.startUs, clip.timelineStartUs + cue.endUs, t,
                        rect, scale);
}

TextAnimSample sampleTextSpanAnimation(const ornik::Clip& clip, TimeUs t, int index, int count, const QRectF& rect,
                                       double scale)
{
    using ornik::detail::reindexForOrder;
    TextAnimSample s;
    const TextAnimation& in = clip.textStyle.animIn;
    const TextAnimation& out = clip.textStyle.animOut;
    const TimeUs start = clip.timelineStartUs;
    const TimeUs end = clip.timelineEndUs();
    const bool outInactive = out.kind == TextAnimKind::None || out.kind == TextAnimKind::Wave;

    if (in.kind == TextAnimKind::Wave) {
        // Each index shifts the phase by 0.6 radians, so the wave travels along the text and
        // repeats after about 10.5 spans.
        s.dy = waveAmplitude(rect, scale)
            * std::sin(0.6 * index + kTwoPi * kWaveHz * double(t - start) / 1000000.0);
        if (outInactive) {
            s.opacity = 1.0;
            return s;
        }
    } else if (applies(in)) {
        const double r = reindexForOrder(index, count, in.order);
        // With a stagger of 50000, rank 3 starts 150000 later. Until then its progress is negative
        // and is held at the start of the effect.
        const TimeUs delay = TimeUs(double(in.staggerUs) * r);
        applyAnimation(in, progressOf(t - start - delay, in.durationUs), true, rect, scale, &s);
        if (outInactive) {
            s.opacity = std::clamp(s.opacity, 0.0, 1.0);
            return s;
        }
    } else if (outInactive) {
        s.opacity = 1.0;
        return s;
    }
    if (out.durationUs > 0) {
        const double r = reindexForOrder(index, count, out.order);
        // m is the highest rank of the evenly spaced orders; CenterOut reaches only half as far as
        // the others.
        double m = count >= 2 ? double(count - 1) : 0.0;
        if (count >= 2 && out.order == TextAnimOrder::CenterOut)
            m /= 2.0;
        // Rank 0 leaves first and rank m finishes exactly at the end. For five spans in forward
        // order with a stagger of 50000, index 0 is done 200000 before the end and index 4 at the
        // end.
        const TimeUs lead = TimeUs(double(out.staggerUs) * (m - r));
        applyAnimation(out, progressOf(end - lead - t, out.durationUs), false, rect, scale, &s);
    }
    s.opacity = std::clamp(s.opacity, 0.0, 1.0);
    return s;
}

} // namespace ornik
