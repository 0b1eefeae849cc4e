#pragma once

namespace ornik {

// The ranges of a project's format. The project setup offers no values outside them, and the project
// reader clamps a file's values to them: frame arithmetic on times up to kMaxTimelineUs stays within
// 64 bits, and no canvas or audio buffer is sized by a number beyond them.
constexpr int kMinProjectFps = 1;
constexpr int kMaxProjectFps = 240;
constexpr int kMinProjectSide = 16;
constexpr int kMaxProjectWidth = 7680;
constexpr int kMaxProjectHeight = 4320;
constexpr int kMinProjectSampleRate = 8000;
constexpr int kMaxProjectSampleRate = 192000;
// Strength of the blurred background, in project pixels.
constexpr double kMaxBackgroundBlurStrength = 200.0;

} // namespace ornik
