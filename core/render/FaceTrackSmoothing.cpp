/*
 * Averages each face slot over nearby frames, in place. A copy of the list taken at the start
 * supplies the values, so a frame smoothed earlier never feeds into a later one. For each slot
 * index and frame, the valid slots in the window are summed and the means written back to the same
 * slot. Slots are matched by index alone.
 */
#include "render/FaceTrackSmoothing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ornik {

namespace {

constexpr int kWindowRadius = 2;
constexpr int kPointCount = 9;

std::array<QPointF FaceAnchors::*, kPointCount> pointMembers()
{
    return {&FaceAnchors::leftEye, &FaceAnchors::rightEye,   &FaceAnchors::nose,
            &FaceAnchors::mouth,   &FaceAnchors::mouthLeft,  &FaceAnchors::mouthRight,
            &FaceAnchors::chin,    &FaceAnchors::forehead,   &FaceAnchors::center};
}

// Slot `s` of `frame` when it exists and is valid, else null.
const FaceAnchors* validSlot(const FaceTrackFrame& frame, int s)
{
    // Frames may hold different numbers of faces, so a slot index taken from the fullest frame can
    // lie past the end of this one.
    if (s >= frame.faces.size() || !frame.faces[s].valid)
        return nullptr;
    return &frame.faces[s];
}

} // namespace

void smoothFaceTrackFrames(QList<FaceTrackFrame>& frames)
{
    const int frameCount = int(frames.size());
    if (frameCount <= 2)
        return;
    int maxSlots = 0;
    for (const FaceTrackFrame& frame : frames)
        maxSlots = std::max(maxSlots, int(frame.faces.size()));
    const QList<FaceTrackFrame> detected = frames; // every read comes from the unsmoothed frames
    const auto points = pointMembers();
    for (int s = 0; s < maxSlots; ++s) {
        for (int i = 0; i < frameCount; ++i) {
            if (!validSlot(detected[i], s))
                continue;
            std::array<QPointF, kPointCount> pointSums{};
            double rx = 0.0, ry = 0.0, eyeRadius = 0.0, sines = 0.0, cosines = 0.0;
            int count = 0;
            // At the ends of the list the window is cut, not shifted: frame 0 averages frames 0 to
            // 2.
            for (int j = std::max(0, i - kWindowRadius); j <= std::min(frameCount - 1, i + kWindowRadius); ++j) {
                const FaceAnchors* face = validSlot(detected[j], s);
                if (!face)
                    continue;
                for (int p = 0; p < kPointCount; ++p)
                    pointSums[p] += face->*points[p];
                rx += face->rx;
                ry += face->ry;
                eyeRadius += face->eyeRadius;
                // Angles wrap, so a plain mean fails near half a turn: 3.1 and -3.1 would average
                // to 0, while their summed sines and cosines give about 3.14.
                sines += std::sin(face->angle);
                cosines += std::cos(face->angle);
                ++count;
            }
            // The frame itself is counted, so a count of 1 means that no neighbour was valid.
            if (count < 2)
                continue;
            FaceAnchors& out = frames[i].faces[s];
            for (int p = 0; p < kPointCount; ++p)
                out.*points[p] = pointSums[p] / count;
            out.rx = rx / count;
            out.ry = ry / count;
            out.eyeRadius = eyeRadius / count;
            out.angle = std::atan2(sines, cosines);
        }
    }
}

} // namespace ornik
