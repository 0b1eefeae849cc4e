#pragma once

#include "model/TimeUs.h"

#include <QSize>

namespace ornik {

struct Project;

// The derived numbers of one export: output size, frame and sample rate, frame count and audio length.
struct ExportRunPlan
{
    QSize outputSize;
    int fps = 1;             // F: at least 1
    int sampleRate = 48000;  // R: the project's, or 48,000 when it has none
    ornik::TimeUs durationUs = 0;
    qint64 frameCount = 1;   // N = llround(F x D / 1 s), at least 1
    qint64 audioFrames = 0;  // S = llround(R x D / 1 s), at least 0

    static ExportRunPlan make(const ornik::Project& project, int targetHeight);

    // Output height = targetHeight when at least 1, else the project height; the width keeps the
    // project's aspect; both even and at least 2, and within the largest project size (7680 x 4320), to
    // which a larger target is lowered. The project size must be at least 1 x 1.
    static QSize outputSizeFor(int projectWidth, int projectHeight, int targetHeight);

    // Timeline time of frame i: llround(i x 1 s / F).
    ornik::TimeUs frameTimeUs(qint64 frame) const;
    // Fraction done before frame i: i / N.
    double progressBefore(qint64 frame) const;
    // Audio frames mixed once frame i is written: min(S, (i + 1) x R / F), truncated, so no rounding
    // error accumulates.
    qint64 audioTargetAfter(qint64 frame) const;
};

} // namespace ornik
