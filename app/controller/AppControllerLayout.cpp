/*
 * Places clips on the canvas and carries out the transform reset, rotation and flip commands. A
 * fixed position, size or angle is stored as a track with a single key at 0, so writing one
 * replaces any animation of that property. The layout functions change only the clip they are
 * given and leave undo to their caller. The controller commands refuse bad indices and audio
 * clips, copy the project, edit it in place and then push the undo step.
 */
#include "controller/AppController.h"

#include "controller/AppControllerCanvasInternal.h"

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

// Width over height of a shape whose own aspect is 0.01 or less, or not a number.
constexpr double kFallbackShapeAspect = 1.6;

// No keys, switched on.
void clearTrack(KeyframeTrack<double>& track)
{
    track.keyframes.clear();
    track.enabled = true;
}

// One key at 0 holding `value`, switched on.
void writeStaticValue(KeyframeTrack<double>& track, double value)
{
    // Old keys have to go first, or the new key would only become one point of the existing
    // animation.
    clearTrack(track);
    track.setKeyframe(0, value);
}

// The same angle in (-180, 180]. fmod is exact, so a huge angle costs no more than a small one.
// `degrees` must be finite. A whole turn gives +0, never -0.
double normalizedRotationDegrees(double degrees)
{
    // 270 becomes -90, 540 becomes 180, and -180 becomes 180 because the lower end is excluded.
    double angle = std::fmod(degrees, 360.0);
    if (angle > 180.0)
        angle -= 360.0;
    else if (angle <= -180.0)
        angle += 360.0;
    // fmod keeps the sign of its argument, so -360 leaves -0.0 here; adding 0.0 turns that into
    // +0.0.
    return angle + 0.0;
}

} // namespace

void setClipLayoutPixels(Clip& clip, double x, double y, double width, double height)
{
    writeStaticValue(clip.x, x);
    writeStaticValue(clip.y, y);
    // The comparison is written so that NaN, like any size up to 1, gives 1.
    writeStaticValue(clip.width, width > 1.0 ? width : 1.0);
    writeStaticValue(clip.height, height > 1.0 ? height : 1.0);
}

void applyDefaultVisualLayout(Clip& clip, int canvasWidth, int canvasHeight, double aspect)
{
    const double w = std::max(1, canvasWidth);
    const double h = std::max(1, canvasHeight);
    switch (clip.type) {
    case ClipType::Text:
        // A full-width band centred vertically: on a 1920x1080 canvas it starts at y 378 and is
        // 324 high.
        setClipLayoutPixels(clip, 0.0, 0.35 * h, w, 0.3 * h);
        return;
    case ClipType::Subtitle:
        setClipLayoutPixels(clip, 0.0, 0.78 * h, w, 0.18 * h);
        return;
    case ClipType::Shape: {
        const double a = aspect > 0.01 ? aspect : kFallbackShapeAspect;
        double boxWidth = a * 0.3 * h;
        double boxHeight = 0.3 * h;
        // The height is 30% of the canvas unless that makes the box wider than 60% of it. With
        // aspect 1.6, a 1920x1080 canvas gives 518.4x324; on 1080x1920 the width of 921.6 exceeds
        // 648, so the box becomes 648x405.
        if (boxWidth > 0.6 * w) {
            boxWidth = 0.6 * w;
            boxHeight = 0.6 * w / a;
        }
        setClipLayoutPixels(clip, 0.0, 0.0, boxWidth, boxHeight);
        return;
    }
    default: {
        const double side = 0.25 * std::min(w, h);
        setClipLayoutPixels(clip, 0.0, 0.0, side, side);
        return;
    }
    }
}

void applyAssetLayout(Clip& clip, const QVariantMap& asset, int canvasWidth, int canvasHeight)
{
    const int storedWidth = asset.value(QStringLiteral("width")).toInt();
    const int storedHeight = asset.value(QStringLiteral("height")).toInt();
    const int rotation = asset.value(QStringLiteral("rotationDegrees")).toInt();
    // A picture turned by a quarter is shown with its sides swapped. 1920x1080 at 90 degrees
    // counts as 1080x1920, and on a 1920x1080 canvas it is scaled by 0.5625 to 607.5x1080 at x
    // 656.25.
    const bool quarterTurn = rotation == 90 || rotation == 270;
    const double shownWidth = quarterTurn ? storedHeight : storedWidth;
    const double shownHeight = quarterTurn ? storedWidth : storedHeight;
    const double w = canvasWidth > 0 ? canvasWidth : 1;
    const double h = canvasHeight > 0 ? canvasHeight : 1;
    // Fitted inside the canvas with its aspect kept, and centred: a picture of another shape leaves
    // equal bands on both sides.
    if (shownWidth > 0.0 && shownHeight > 0.0) {
        const double scale = std::min(w / shownWidth, h / shownHeight);
        const double boxWidth = shownWidth * scale;
        const double boxHeight = shownHeight * scale;
        setClipLayoutPixels(clip, (w - boxWidth) / 2.0, (h - boxHeight) / 2.0, boxWidth, boxHeight);
        return;
    }
    // An asset whose size is missing or not positive fills the canvas.
    setClipLayoutPixels(clip, 0.0, 0.0, w, h);
}

} // namespace ornik

using namespace ornik;

void AppController::resetClipTransform(int trackIndex, int clipIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex)
        || project_.tracks.at(trackIndex).clips.at(clipIndex).type == ClipType::Audio)
        return;
    const Project before = project_;
    // Fetched after the snapshot: non-const access separates the project's lists from those shared
    // with `before`, which keeps the old values.
    Clip& clip = project_.tracks[trackIndex].clips[clipIndex];
    // Opacity and rotation stay without keys and so return to their base values; the other four
    // get a static key from setClipLayoutPixels below. Volume is not touched.
    for (KeyframeTrack<double>* track : {&clip.opacity, &clip.x, &clip.y, &clip.width, &clip.height, &clip.rotation})
        clearTrack(*track);
    clip.flipH = false;
    clip.flipV = false;
    setClipLayoutPixels(clip, 0.0, 0.0, project_.width, project_.height);
    pushProjectEdit(before, QStringLiteral("Reset transform"));
    finishEdit(tr("Transform reset"));
}

void AppController::setClipRotationSnap(int trackIndex, int clipIndex, double degrees)
{
    // A non-finite angle has no place on the circle.
    if (!std::isfinite(degrees) || !isValidClipIndex(trackIndex, clipIndex)
        || project_.tracks.at(trackIndex).clips.at(clipIndex).type == ClipType::Audio)
        return;
    const double angle = normalizedRotationDegrees(degrees);
    const Project before = project_;
    // Replaces all rotation keys. The stored angle keeps its fraction although the message rounds
    // it, so 44.6 is shown as 45.
    writeStaticValue(project_.tracks[trackIndex].clips[clipIndex].rotation, angle);
    pushProjectEdit(before, QStringLiteral("Rotation snapped"));
    finishEdit(tr("Rotation set to %1°").arg(angle, 0, 'f', 0));
}

void AppController::setClipFlip(int trackIndex, int clipIndex, bool flipH, bool flipV)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& current = project_.tracks.at(trackIndex).clips.at(clipIndex);
    // A flip that changes nothing leaves no undo step.
    if (current.type == ClipType::Audio || (current.flipH == flipH && current.flipV == flipV))
        return;
    const Project before = project_;
    Clip& clip = project_.tracks[trackIndex].clips[clipIndex];
    clip.flipH = flipH;
    clip.flipV = flipV;
    pushProjectEdit(before, QStringLiteral("Flip changed"));
    finishEdit(tr("Clip flip updated"));
}
