#pragma once

#include "model/Clip.h"

#include <QRectF>

namespace ornik {

// How a text picture is drawn at one time: multiplied opacity, offset, scale about its centre and blur,
// all in output pixels. Neutral: (1, 0, 0, 1, 0).
struct TextAnimSample
{
    double opacity = 1.0; // 0..1 on return
    double dx = 0.0;
    double dy = 0.0; // downwards
    double scale = 1.0;
    double blur = 0.0; // the compositor blurs above 0.5

    bool operator==(const TextAnimSample&) const = default;
};

// The in and out animations of a text clip at timeline time t. `rect` is the text's layout rectangle
// and `scale` the render scale (output pixels per style unit). Pure; any thread.
TextAnimSample sampleTextAnimation(const ornik::Clip& clip, ornik::TimeUs t, const QRectF& rect, double scale);
// The same for one cue of a subtitle clip: every cue animates in and out on its own.
TextAnimSample sampleSubtitleCueAnimation(const ornik::Clip& clip, const ornik::SubtitleCue& cue, ornik::TimeUs t,
                                          const QRectF& rect, double scale);
// Unit `index` of `count` (word, character or line): units enter and leave staggered in the
// animation's order.
TextAnimSample sampleTextSpanAnimation(const ornik::Clip& clip, ornik::TimeUs t, int index, int count,
                                       const QRectF& rect, double scale);

namespace detail {
// Position of a unit in the stagger sequence of an order (may be fractional).
double reindexForOrder(int index, int count, ornik::TextAnimOrder order);
} // namespace detail

} // namespace ornik
