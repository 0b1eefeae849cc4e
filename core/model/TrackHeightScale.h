#pragma once

namespace ornik {

// The range of Track::heightScale: the project reader clamps to it, and so do the controller's setters.
constexpr double kMinTrackHeightScale = 0.6;
constexpr double kMaxTrackHeightScale = 4.0;

} // namespace ornik
