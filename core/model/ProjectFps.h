#pragma once

namespace ornik {

// The range of Project::fps: the project setup offers no other rates, and the project reader clamps a
// file's rate to it, so frame arithmetic on times up to kMaxTimelineUs stays within 64 bits.
constexpr int kMinProjectFps = 1;
constexpr int kMaxProjectFps = 240;

} // namespace ornik
