/*
 * Derives the numbers an export runs on before encoding starts; the frame loop then gets times,
 * progress and sound targets from the frame index alone, so no state is carried between frames.
 */
#include "render/ExportRunPlan.h"

#include "model/Project.h"
#include "model/ProjectLimits.h"

#include <algorithm>
#include <cmath>

namespace ornik {

ExportRunPlan ExportRunPlan::make(const ornik::Project& project, int targetHeight)
{
    ExportRunPlan plan;
    plan.outputSize = outputSizeFor(project.width, project.height, targetHeight);
    plan.fps = std::max(1, project.fps);
    plan.sampleRate = project.sampleRate >= 1 ? project.sampleRate : 48000;
    plan.durationUs = project.durationUs();
    const double seconds = double(plan.durationUs) / double(ornik::kUsPerSecond);
    // At 30 fps, 2.51 s is 75.3 frames, so 75; the floor of 1 keeps progressBefore from dividing
    // by zero.
    plan.frameCount = std::max<qint64>(1, std::llround(plan.fps * seconds));
    plan.audioFrames = std::max<qint64>(0, std::llround(plan.sampleRate * seconds));
    return plan;
}

QSize ExportRunPlan::outputSizeFor(int projectWidth, int projectHeight, int targetHeight)
{
    if (projectWidth < 1 || projectHeight < 1)
        return {};
    qint64 height = targetHeight >= 1 ? targetHeight : projectHeight;
    // Scaled up no further than the largest project: a target of 99999 would size frames of gigabytes.
    const qint64 widestHeight = qint64(kMaxProjectWidth) * projectHeight / projectWidth;
    // The width limit acts as a height: 3840 x 1080 with target 4320 gives 7680 * 1080 / 3840 =
    // 2160, so the width stops at 7680.
    height = std::min({height, qint64(kMaxProjectHeight), std::max<qint64>(1, widestHeight)});
    const qint64 width = std::llround(double(projectWidth) * double(height) / double(projectHeight));
    // Clears the lowest bit: 1920 x 1080 at target 480 gives width 853, then 852.
    const auto even = [](qint64 v) { return int(std::max<qint64>(2, v & ~qint64(1))); };
    return {even(width), even(height)};
}

ornik::TimeUs ExportRunPlan::frameTimeUs(qint64 frame) const
{
    return std::llround(double(frame) * double(ornik::kUsPerSecond) / double(fps));
}

double ExportRunPlan::progressBefore(qint64 frame) const
{
    return double(frame) / double(frameCount);
}

qint64 ExportRunPlan::audioTargetAfter(qint64 frame) const
{
    // At 44,100 Hz and 24 fps: 1,837 after frame 0, 3,675 after frame 1.
    return std::min(audioFrames, (frame + 1) * qint64(sampleRate) / qint64(fps));
}

} // namespace ornik
