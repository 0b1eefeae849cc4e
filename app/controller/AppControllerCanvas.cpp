/*
 * Edits the project's frame (size, rate, crop and background) and proposes a frame that suits an
 * asset. The edits share one order: bring the input into range, return if nothing would change,
 * copy the project, alter it, then hand the copy to pushProjectEdit and call finishEdit. Clip
 * layouts are rebased while the project still holds its old size, because the rebase is given that
 * size. Whether an asset may still set the frame depends on projectLayoutChosen_ and on the clips
 * already in the tracks.
 */
#include "controller/AppController.h"

#include "library/AssetLibrary.h"
#include "model/JsonRead.h"
#include "model/ProjectLimits.h"
#include "model/ValueRange.h"

#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ornik;

namespace {

// Below this a crop offset counts as none.
constexpr double kNoOffset = 1e-12;
// An aspect label applies while the ratio is strictly closer than this.
constexpr double kAspectTolerance = 0.02;

// A crop side in pixels: rounded half away from zero, then clamped. `side` must be finite.
int croppedSide(double side, int maxSide)
{
    // Clamping happens in double, before the cast, because a side such as 1e12 does not fit an
    // int. 720.5 becomes 721.
    return int(std::clamp(std::round(side), double(kMinProjectSide), double(maxSide)));
}

// A file's rate near a usual project rate (a recording whose timing drifts a little) takes that rate,
// others their nearest whole number; the rate comes from the file, so it is kept inside int.
int suggestedFps(double fps)
{
    constexpr double kUsualRateTolerance = 0.03;
    constexpr int kUsualRates[] = {24, 25, 30, 48, 50, 60, 120};
    int nearest = 0;
    // The tolerance bands of neighbouring rates overlap, so the closest one wins: 24.6 is within
    // 3% of both 24 and 25 and becomes 25. On a tie the lower rate stays, so 24.5 gives 24. 29.97
    // gives 30.
    for (const int rate : kUsualRates) {
        if (std::abs(fps - rate) <= rate * kUsualRateTolerance
            && (nearest == 0 || std::abs(fps - rate) < std::abs(fps - nearest)))
            nearest = rate;
    }
    if (nearest > 0)
        return nearest;
    // Reached when no usual rate is near: 15.4 gives 15. The limit is applied before the cast,
    // which is undefined for values beyond int.
    return int(std::min(std::round(fps), double(std::numeric_limits<int>::max())));
}

QString aspectLabel(int width, int height)
{
    // The height must not be 0; the caller checks both sides. 1366×768 has a ratio of about 1.7786
    // and still counts as 16:9, while 2560×1080 at about 2.37 matches none and is "source".
    const double ratio = double(width) / double(height);
    const struct
    {
        double ratio;
        const char* label;
    } known[] = {{16.0 / 9.0, "16:9"}, {0.5625, "9:16"}, {4.0 / 3.0, "4:3"}, {1.0, "1:1"}};
    for (const auto& k : known) {
        if (std::abs(ratio - k.ratio) < kAspectTolerance)
            return QString::fromLatin1(k.label);
    }
    return QStringLiteral("source");
}

bool holdsVideoOrImage(const Project& project)
{
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips) {
            if (clip.type == ClipType::Video || clip.type == ClipType::Image)
                return true;
        }
    }
    return false;
}

// Every visual clip's position keys within the range a position may hold.
void keepPositionsInRange(Project& project)
{
    // The range of "x" serves for y as well. It is dereferenced without a test, so "x" must remain
    // a property that clipPropertyRange knows.
    const ValueRange range = *clipPropertyRange(QStringLiteral("x"));
    for (Track& track : project.tracks) {
        for (Clip& clip : track.clips) {
            for (KeyframeTrack<double>* position : {&clip.x, &clip.y}) {
                for (auto& key : position->keyframes)
                    key.value = range.clamp(key.value);
            }
        }
    }
}

} // namespace

// Values out of range are clamped, not refused, and compared only afterwards, so asking for more
// than the maximum when already there makes no edit.
void AppController::setProjectSetup(int width, int height, int fps)
{
    width = std::clamp(width, kMinProjectSide, kMaxProjectWidth);
    height = std::clamp(height, kMinProjectSide, kMaxProjectHeight);
    fps = std::clamp(fps, kMinProjectFps, kMaxProjectFps);
    if (width == project_.width && height == project_.height && fps == project_.fps)
        return;
    // Must be copied before the rebase, which already changes the clips. A change of rate alone
    // leaves their layout untouched.
    const Project before = project_;
    // While the old size is still in place: every visual clip keeps its pixel box in the new frame.
    if (width != project_.width || height != project_.height)
        rebaseClipLayout(project_, project_.width, project_.height, 0.0, 0.0);
    project_.width = width;
    project_.height = height;
    project_.fps = fps;
    pushProjectEdit(before, QStringLiteral("Project setup"));
    finishEdit(tr("Project setup updated"));
}

void AppController::setProjectResolution(int width, int height)
{
    setProjectSetup(width, height, project_.fps);
}

void AppController::applyCanvasCrop(double x, double y, double width, double height)
{
    // NaN or infinity would reach every clip's position keys, and a NaN side has no integer size.
    if (!commandValuesFinite({x, y, width, height}))
        return;
    // The origin moves every position key by as much: it stays within the positions a clip may hold.
    x = std::clamp(x, -kMaxCanvasPixels, kMaxCanvasPixels);
    y = std::clamp(y, -kMaxCanvasPixels, kMaxCanvasPixels);
    const int newWidth = croppedSide(width, kMaxProjectWidth);
    const int newHeight = croppedSide(height, kMaxProjectHeight);
    // Compared after rounding, so a width of 1920.3 on a 1920 canvas with no offset is no edit. A
    // moved origin is one even when the size stays the same.
    if (newWidth == project_.width && newHeight == project_.height && std::abs(x) <= kNoOffset
        && std::abs(y) <= kNoOffset)
        return;
    const Project before = project_;
    rebaseClipLayout(project_, project_.width, project_.height, x, y);
    // Needed after the rebase: a key near the limit can be carried past it even though the offset
    // itself was clamped.
    keepPositionsInRange(project_);
    project_.width = newWidth;
    project_.height = newHeight;
    pushProjectEdit(before, QStringLiteral("Crop canvas"));
    finishEdit(tr("Video size cropped to %1×%2").arg(newWidth).arg(newHeight));
}

// Accepts a partial map: a key that is absent keeps its current value, and so does a colour that
// cannot be parsed. Any kind other than "blur" selects the plain colour.
void AppController::setBackground(const QVariantMap& background)
{
    ProjectBackground next = project_.background;
    if (background.contains(QStringLiteral("kind")))
        next.kind = background.value(QStringLiteral("kind")).toString() == QStringLiteral("blur") ? 1 : 0;
    if (background.contains(QStringLiteral("color"))) {
        const QColor color = QColor::fromString(background.value(QStringLiteral("color")).toString());
        if (color.isValid())
            next.color = color;
    }
    if (background.contains(QStringLiteral("blurStrength"))) {
        const double strength = background.value(QStringLiteral("blurStrength")).toDouble();
        // NaN is handled apart because std::clamp would pass it through.
        next.blurStrength = qIsNaN(strength) ? 0.0 : std::clamp(strength, 0.0, kMaxBackgroundBlurStrength);
    }
    const ProjectBackground& current = project_.background;
    // Strength may be 0, where a relative comparison fails, hence the added 1.
    if (next.kind == current.kind && next.color == current.color
        && qFuzzyCompare(1.0 + next.blurStrength, 1.0 + current.blurStrength))
        return;
    const Project before = project_;
    project_.background = next;
    pushProjectEdit(before, QStringLiteral("Change background"));
    finishEdit(tr("Background updated"));
    emit backgroundChanged();
    emitPreviewFrame();
}

QVariantMap AppController::background() const
{
    const ProjectBackground& b = project_.background;
    return {
        {QStringLiteral("kind"), b.kind == 1 ? QStringLiteral("blur") : QStringLiteral("color")},
        {QStringLiteral("color"), json::colorText(b.color)},
        {QStringLiteral("blurStrength"), b.blurStrength},
    };
}

// True only for a video or image asset, while no layout has been chosen and the timeline holds no
// video or image clip. Other clips, such as shapes, do not prevent it.
bool AppController::shouldConfigureProjectForAsset(int assetIndex) const
{
    if (projectLayoutChosen_ || !library_)
        return false;
    const QVariantMap row = library_->assetAt(assetIndex);
    if (row.isEmpty())
        return false;
    const QString kind = row.value(QStringLiteral("kind")).toString();
    if (kind != QStringLiteral("video") && kind != QStringLiteral("image"))
        return false;
    return !holdsVideoOrImage(project_);
}

QVariantMap AppController::suggestedProjectSetupForAsset(int assetIndex) const
{
    // Starts from the project's own values, and each is replaced only when the asset supplies a
    // usable one.
    QVariantMap setup{
        {QStringLiteral("width"), project_.width},
        {QStringLiteral("height"), project_.height},
        {QStringLiteral("fps"), project_.fps},
        {QStringLiteral("aspect"), QStringLiteral("custom")},
    };
    const QVariantMap row = library_ ? library_->assetAt(assetIndex) : QVariantMap();
    if (row.isEmpty())
        return setup;
    int width = row.value(QStringLiteral("width")).toInt();
    int height = row.value(QStringLiteral("height")).toInt();
    const int rotation = row.value(QStringLiteral("rotationDegrees")).toInt();
    // A quarter turn exchanges the sides as shown: 1920×1080 at 90 degrees suggests 1080×1920,
    // labelled "9:16".
    if (rotation == 90 || rotation == 270)
        std::swap(width, height);
    if (width > 0 && height > 0) {
        setup.insert(QStringLiteral("width"), width);
        setup.insert(QStringLiteral("height"), height);
        setup.insert(QStringLiteral("aspect"), aspectLabel(width, height));
    }
    const double fps = row.value(QStringLiteral("fps")).toDouble();
    // A missing rate reads as 0 and leaves the project's rate in place.
    if (fps >= 1.0)
        setup.insert(QStringLiteral("fps"), suggestedFps(fps));
    setup.insert(QStringLiteral("name"), row.value(QStringLiteral("name")).toString());
    setup.insert(QStringLiteral("kind"), row.value(QStringLiteral("kind")).toString());
    return setup;
}

// Counts everything but audio, so it is wider than holdsVideoOrImage, which looks for video and
// image clips alone.
bool AppController::timelineHasVisualClips() const
{
    for (const Track& track : project_.tracks) {
        for (const Clip& clip : track.clips) {
            if (clip.type != ClipType::Audio)
                return true;
        }
    }
    return false;
}

void AppController::markProjectLayoutChosen()
{
    setProjectLayoutChosen(true);
}

void AppController::setProjectLayoutChosen(bool chosen)
{
    // The signal is sent only on a real change, so repeated calls stay silent.
    if (chosen == projectLayoutChosen_)
        return;
    projectLayoutChosen_ = chosen;
    emit projectLayoutChosenChanged();
}
