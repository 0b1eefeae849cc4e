/*
 * Turns a project and a point in time into a scene of layers and hands it to the GPU compositor.
 * prepare settles the canvas size, tells the media reader which files are active, requests the
 * coming video frames and then has fillScene walk the tracks from last to first. Each clip becomes
 * a layer with its decoded, rasterized or painted picture, on which the leading effects up to the
 * last FFmpeg one have already run; the remaining effects travel with the layer. Two clips in a
 * transition share one item, and text animated by unit yields several. Still images are kept in a
 * process-wide cache behind a mutex.
 */
#include "render/FrameCompositor.h"

#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "media/MediaInput.h"
#include "media/StillImage.h"
#include "model/Project.h"
#include "model/ShapePath.h"
#include "render/CompositorFrameHistory.h"
#include "render/CompositorMediaReader.h"
#include "render/EffectProcessor.h"
#include "render/FaceTrack.h"
#include "render/GpuCompositor.h"
#include "render/LayerEffect.h"
#include "render/MaskApplier.h"
#include "render/TextAnimSample.h"
#include "render/TextRaster.h"

#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <unordered_map>

namespace ornik {

namespace {

// What every layer of one frame shares.
struct LayerContext
{
    // Borrowed, not owned: prepare sets it to the compositor's own reader or the shared pool
    // before layers are built.
    CompositorMediaReader* reader = nullptr;
    int projectWidth = 0;
    int projectHeight = 0;
    // Canvas pixels per project pixel, held between 0.1 and 1 by prepare.
    double scale = 1.0;
    int maxWidth = 1; // canvas size: the bound of every decode but NV12 video
    int maxHeight = 1;
    int videoWidth = 1; // the bound of NV12 video decodes: the canvas or the larger decode size
    int videoHeight = 1;
    int fps = 30;
    // Upper bound on earlier frames in a time echo; a negative value sets no bound, and 0 leaves
    // just the current frame.
    int maxEchoFrames = -1;
    Nv12Frame::Layout videoLayout = Nv12Frame::Layout::Nv12;
};

// ---- still-image cache ----

struct StillKey
{
    // The modification time and file size are part of the key, so a file edited in place misses
    // its old entry. The bounds are too, because the stored picture is already scaled to them.
    QString path;
    qint64 modifiedMs = 0;
    qint64 size = 0;
    int maxWidth = 0;
    int maxHeight = 0;

    bool operator==(const StillKey&) const = default;
};

// Equality compares every field of the key, so two keys with the same hash cost an extra
// comparison but never return the wrong picture.
struct StillKeyHash
{
    size_t operator()(const StillKey& key) const
    {
        return size_t(qHash(key.path, 0)) ^ (size_t(key.size) << 7) ^ size_t(2 * key.maxWidth)
            ^ size_t(key.modifiedMs) ^ (size_t(key.maxHeight) << 17);
    }
};

// The mutex guards `images`; it is held for lookups and stores but not while a picture is decoded.
struct StillCache
{
    std::mutex mutex;
    std::unordered_map<StillKey, QImage, StillKeyHash> images;
};

StillCache& stillCache()
{
    static StillCache cache;
    return cache;
}

constexpr size_t kStillCacheLimit = 32; // more than this: emptied before the next store

// ---- clip helpers ----

bool sampleScaleDiffers(double sigma)
{
    // A relative test: the tolerance follows the smaller of the scale and 1. A scale of 1 + 1e-13
    // gives 0.1 against 1 and counts as unchanged, which spares the box needless rounding.
    return std::abs(sigma - 1.0) * 1e12 > std::min(std::abs(sigma), 1.0);
}

// Moves a text box by the sample's offset and scales it about its centre by the sample's scale.
QRectF animatedBox(const QRectF& rect, const TextAnimSample& sample)
{
    QRectF box = rect.translated(sample.dx, sample.dy);
    if (sampleScaleDiffers(sample.scale)) {
        const double w = box.width() * sample.scale;
        const double h = box.height() * sample.scale;
        // Half of the growth goes to each side, which keeps the centre in place: x 100 and width
        // 200 at scale 1.5 become x 50 and width 300, with the centre still at 200.
        box = QRectF(box.x() - (w - box.width()) / 2.0, box.y() - (h - box.height()) / 2.0, w, h);
    }
    return box;
}

// Wraps an animation's blur as an ordinary catalog effect so it can join the clip's effect list.
// Callers divide by the render scale first: a blur of 4 at scale 0.5 is passed as 8.
Effect blurEffect(double radius)
{
    Effect effect;
    effect.catalogId = QStringLiteral("builtin.effects.gaussian_blur");
    effect.parameters.insert(QStringLiteral("u_blurRadius"), radius);
    return effect;
}

// The drawn text and the karaoke word index must both come from this string, or the index would
// point at a word of another text.
QString shownText(const Clip& clip)
{
    return clip.textContent.isEmpty() ? clip.name : clip.textContent;
}

struct ClipBox
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;
};

// The keyframed box in project pixels at clip-local time L.
ClipBox clipBoxAt(const Clip& clip, TimeUs local, const LayerContext& context)
{
    ClipBox box;
    box.x = clip.x.keyframes.isEmpty() ? 0.0 : clip.x.evaluateAt(local);
    box.y = clip.y.keyframes.isEmpty() ? 0.0 : clip.y.evaluateAt(local);
    // Without size keyframes the box spans the whole project frame, so an untouched clip fills the
    // canvas.
    box.width = clip.width.keyframes.isEmpty() ? double(context.projectWidth) : clip.width.evaluateAt(local);
    box.height = clip.height.keyframes.isEmpty() ? double(context.projectHeight) : clip.height.evaluateAt(local);
    box.rotation = clip.rotation.keyframes.isEmpty() ? 0.0 : clip.rotation.evaluateAt(local);
    return box;
}

// Fixes each effect's animated values at the clip-local time. Time echo is left out because it
// needs earlier frames, and timeEchoPicture applies it while the clip is being decoded.
QList<Effect> resolvedClipEffects(const Clip& clip, TimeUs local)
{
    QList<Effect> effects;
    effects.reserve(clip.effects.size());
    for (const Effect& effect : clip.effects) {
        if (effect.catalogId != kTimeEchoEffectId)
            effects.append(effect.resolvedAt(local));
    }
    return effects;
}

// Returns the first time echo in the list; further ones have no effect. The pointer leads into
// `effects`, so that list must outlive its use.
const Effect* findTimeEchoEffect(const QList<Effect>& effects)
{
    for (const Effect& effect : effects) {
        if (effect.catalogId == kTimeEchoEffectId)
            return &effect;
    }
    return nullptr;
}

// Returns no faces when the clip has no track or no effect asks for them, which avoids loading the
// track. The track is sampled in source time less the clip's offset, so trimming or moving the
// clip keeps the faces on the right frames.
QList<FaceAnchors> faceSlotsForClip(const Clip& clip, const QList<LayerEffect>& effects, TimeUs t)
{
    if (clip.faceTrackPath.isEmpty() || !needsFaces(effects))
        return {};
    const std::shared_ptr<const FaceTrack> track = loadFaceTrackCached(clip.faceTrackPath);
    if (!track)
        return {};
    return track->sampleAll(clip.timelineToSourceUs(t) - clip.faceTrackSrcOffsetUs);
}

// Gives the word to accent at a timeline time, or -1 without the karaoke rule. The clip's whole
// span on the timeline serves as the text's duration; subtitles use the span of their cue instead.
int karaokeWordIndex(const Clip& clip, TimeUs t)
{
    if (clip.textStyle.accent.rule != WordAccentRule::Karaoke)
        return -1;
    return activeWordIndexAt(shownText(clip), clip.timelineStartUs, clip.timelineEndUs(), t);
}

// Decodes a clip's file within the given bounds. Stills ignore the time, videos are read at the
// matching source time, and clips of other types or without a path give a null image.
QImage decodeClipMediaFrame(const Clip& clip, TimeUs t, int maxWidth, int maxHeight, CompositorMediaReader* reader)
{
    if (clip.path.isEmpty())
        return {};
    if (clip.type == ClipType::Image)
        return ornik::detail::decodedStillImage(clip.path, maxWidth, maxHeight);
    if (clip.type == ClipType::Video)
        return reader->readVideoFrame(clip.path, clip.timelineToSourceUs(t), maxWidth, maxHeight);
    return {};
}

// The clip's time-echo effect when its package is installed; without one the clip shows unblended.
const Effect* installedTimeEcho(const Clip& clip, const EffectPresetEntry** entry)
{
    const Effect* echo = findTimeEchoEffect(clip.effects);
    *entry = echo ? effectDefForId(echo->catalogId) : nullptr;
    // `entry` has been set by now, to null if need be, so a caller can rely on it whenever the
    // returned effect is not null.
    return *entry ? echo : nullptr;
}

// The clip's picture blended with its earlier frames; null without a current frame.
QImage timeEchoPicture(const Clip& clip, const Effect& echo, const EffectPresetEntry* entry, TimeUs t,
    int maxEchoFrames, const LayerContext& context)
{
    const TimeUs local = t - clip.timelineStartUs;
    const QVariantMap params = resolvedEffectParameters(echo.resolvedAt(local), *entry);
    int frames = std::clamp(params.value(QStringLiteral("frames"), 4).toInt(), 1, 10);
    // The cap can only lower the count that the effect asks for; a cap of 0 skips the loop below,
    // leaving the current picture alone in the list.
    if (maxEchoFrames >= 0 && maxEchoFrames < frames)
        frames = maxEchoFrames;
    const double decay = std::clamp(params.value(QStringLiteral("decay"), 0.55).toDouble(), 0.0, 1.0);
    const CompositorFrameHistory::EchoBlendMode mode
        = CompositorFrameHistory::parseEchoBlendMode(params.value(QStringLiteral("blendMode")).toString());
    // One project frame in microseconds, cut to a whole number: 33333 at 30 fps, which is also the
    // fallback when the rate is not positive.
    const TimeUs step = context.fps > 0 ? TimeUs(1000000 / context.fps) : TimeUs(33333);

    const QImage current = decodeClipMediaFrame(clip, t, context.maxWidth, context.maxHeight, context.reader);
    if (current.isNull())
        return {};
    QList<QImage> list { current };
    // Stops at the clip's start. With a step of 33333 and a local time of 70000, k = 2 reads at
    // 3334, while k = 3 would be at -29999 and ends the loop.
    for (int k = 1; k <= frames && local - k * step >= 0; ++k) {
        const QImage earlier = decodeClipMediaFrame(
            clip, clip.timelineStartUs + local - k * step, context.maxWidth, context.maxHeight, context.reader);
        // A failed read is left out and the echo goes on, so the frames after it move up one place
        // in the list, which runs from newest to oldest.
        if (!earlier.isNull())
            list.append(earlier);
    }
    return CompositorFrameHistory::applyTimeEcho(list, decay, mode);
}

// ---- layers ----

// Runs the effects up to the last FFmpeg effect on the picture, in list order (GPU effects among them
// through the effect executor), and leaves the rest in `layer` for the GL thread. The graphs are kept
// under `graphKey`.
QImage applyCpuEffects(const QImage& picture, GpuLayer* layer, TimeUs local, const QString& graphKey)
{
    const qsizetype count = EffectProcessor::cpuEffectCount(layer->resolvedEffects);
    if (count == 0)
        return picture;
    const QImage result = EffectProcessor::applyResolvedEffects(
        picture, layer->resolvedEffects.first(count), local, graphKey, layer->renderScale);
    // Both lists lose the same leading entries because they are parallel. Removing them keeps the
    // later GPU stage from applying those effects a second time.
    layer->resolvedEffects.remove(0, count);
    layer->effects.remove(0, count);
    return result;
}

// Builds the layer of one clip at one time. The early returns hand back a layer on which `valid`
// was never set, and fillScene leaves such a layer out. The order matters: the picture and any
// animation blur come first, then the faces, then the CPU effects, which shorten the effect lists.
GpuLayer buildGpuLayer(const Clip& clip, TimeUs t, const LayerContext& context)
{
    GpuLayer layer;
    const TimeUs local = t - clip.timelineStartUs;
    const double s = context.scale;
    const ClipBox box = clipBoxAt(clip, local, context);
    // A box of half a canvas pixel or less on either side is dropped before any decoding: a width
    // of 1 at scale 0.5 already is.
    if (s * box.width <= 0.5 || s * box.height <= 0.5)
        return layer;

    // From here on the geometry is in canvas pixels, while `box` keeps project pixels.
    QRectF canvasBox(s * box.x, s * box.y, s * box.width, s * box.height);
    double opacity = ornik::detail::opacityForClip(clip, t);
    layer.renderScale = s;
    layer.effects = resolvedClipEffects(clip, local);
    layer.resolvedEffects = resolveLayerEffects(layer.effects);
    QImage picture;

    // Takes over the rasterized text together with its own rectangle, which replaces the keyframed
    // box. The animation's opacity multiplies the clip's, and its blur is appended to both effect
    // lists so they stay parallel and the blur runs last.
    const auto applyText = [&](const TextRaster& raster, const TextAnimSample& sample) {
        picture = raster.image;
        canvasBox = animatedBox(raster.rect, sample);
        opacity *= sample.opacity;
        if (sample.blur > 0.5) {
            layer.effects.append(blurEffect(sample.blur / s));
            layer.resolvedEffects.append(resolveLayerEffects({ layer.effects.constLast() }));
        }
    };

    switch (clip.type) {
    case ClipType::Text: {
        // Layout and animation work from the keyframed box; a copy is needed because applyText
        // overwrites canvasBox.
        const QRectF layoutBox = canvasBox;
        const TextRaster raster = rasterizeText(clip, layoutBox, s, karaokeWordIndex(clip, t));
        applyText(raster, sampleTextAnimation(clip, t, layoutBox, s));
        break;
    }
    case ClipType::Subtitle: {
        const SubtitleCue* cue = activeSubtitleCueAt(clip.subtitleCues, local);
        // Between cues, or for a cue of blanks alone, there is nothing to draw and the layer stays
        // invalid.
        if (!cue || cue->text.trimmed().isEmpty())
            return layer;
        // Cues are timed from the clip's start, hence the local time here where text clips use
        // timeline times.
        const int word = clip.textStyle.accent.rule == WordAccentRule::Karaoke
            ? activeWordIndexAt(cue->text, cue->startUs, cue->endUs, local)
            : -1;
        const QRectF layoutBox = canvasBox;
        const TextRaster raster = rasterizeText(clip, cue->text, layoutBox, s, word);
        if (raster.image.isNull())
            return layer;
        applyText(raster, sampleSubtitleCueAnimation(clip, *cue, t, layoutBox, s));
        break;
    }
    case ClipType::Shape:
        picture = ornik::detail::shapeImageForClip(clip, std::max(1, int(std::lround(s * box.width))),
                                                            std::max(1, int(std::lround(s * box.height))), s);
        break;
    default:
        // Without a file both the picture and the NV12 data stay empty, and the check after the
        // switch drops the layer.
        if (clip.path.isEmpty())
            break;
        const EffectPresetEntry* echoEntry = nullptr;
        // An echo blends RGBA pictures, so this branch comes first and bypasses the NV12 read.
        if (const Effect* echo = installedTimeEcho(clip, &echoEntry)) {
            picture = timeEchoPicture(clip, *echo, echoEntry, t, context.maxEchoFrames, context);
        } else {
            // FFmpeg effects filter the RGBA picture: no NV12 then.
            if (clip.type == ClipType::Video && EffectProcessor::cpuEffectCount(layer.resolvedEffects) == 0) {
                Nv12Frame frame = context.reader->readVideoFrameNv12(
                    clip.path, clip.timelineToSourceUs(t), context.videoWidth, context.videoHeight, context.videoLayout);
                if (frame.isValid()) {
                    layer.nv12 = frame.data;
                    layer.nv12Size = QSize(frame.width, frame.height);
                    layer.nv12Layout = frame.layout;
                    // Leaves the whole switch, so the RGBA decode below runs only when the NV12
                    // read gave no valid frame.
                    break;
                }
            }
            picture = decodeClipMediaFrame(clip, t, context.maxWidth, context.maxHeight, context.reader);
        }
        break;
    }

    // Faces go into the resolved effects before the CPU effects run, since those may be among the
    // effects that need them. The animation blur is already in the list by this point.
    layer.faces = faceSlotsForClip(clip, layer.resolvedEffects, t);
    withFaces(&layer.resolvedEffects, layer.faces);
    if (!picture.isNull())
        picture = applyCpuEffects(picture, &layer, local, clip.id);
    // A layer needs either NV12 data or a picture; this also catches a decode that failed.
    if (layer.nv12.isEmpty() && picture.isNull())
        return GpuLayer();

    layer.image = picture;
    layer.mask = clip.mask;
    if (clip.mask.shape == MaskShape::Matte && !clip.mask.mattePath.isEmpty()) {
        // The matte has its own offset to the clip's source time. Times before its start are held
        // at 0 and so show its first frame.
        const QImage matte = context.reader->readVideoFrame(clip.mask.mattePath,
            std::max<TimeUs>(0, clip.timelineToSourceUs(t) - clip.mask.matteSrcOffsetUs), context.maxWidth,
            context.maxHeight);
        // If the matte cannot be read, the layer is still drawn, with no matte frame set.
        if (!matte.isNull())
            layer.matteFrame = matte;
    }
    layer.flipH = clip.flipH;
    layer.flipV = clip.flipV;
    layer.x = canvasBox.x();
    layer.y = canvasBox.y();
    layer.width = canvasBox.width();
    layer.height = canvasBox.height();
    // Rotation comes from the keyframes alone; the text animation moves and scales the box but
    // does not turn it.
    layer.rotation = box.rotation;
    layer.opacity = opacity;
    layer.localTimeUs = local;
    layer.valid = true;
    return layer;
}

// True when the entry or the exit animation works on units smaller than the block. Such a clip is
// drawn by appendUnitItems as several layers instead of by buildGpuLayer.
bool usesUnitLayers(const TextStyle& style)
{
    const auto perUnit = [](const TextAnimation& anim) {
        return anim.kind != TextAnimKind::None && anim.unit != TextAnimUnit::Block;
    };
    return perUnit(style.animIn) || perUnit(style.animOut);
}

// One plain item per animated unit of a text clip, in span order.
void appendUnitItems(const Clip& clip, TimeUs t, const LayerContext& context, QList<GpuItem>& items)
{
    const TextStyle& style = clip.textStyle;
    // The text is split one way at a time: the entry animation's unit wins, and the exit's is used
    // when the entry has none of its own.
    const TextAnimUnit unit = style.animIn.kind != TextAnimKind::None && style.animIn.unit != TextAnimUnit::Block
        ? style.animIn.unit
        : style.animOut.unit;
    const TimeUs local = t - clip.timelineStartUs;
    const double s = context.scale;
    const ClipBox box = clipBoxAt(clip, local, context);
    if (s * box.width <= 0.5 || s * box.height <= 0.5)
        return;
    const QRectF layoutBox(s * box.x, s * box.y, s * box.width, s * box.height);
    const QList<TextSpanRaster> spans
        = rasterizeTextSpans(clip, shownText(clip), layoutBox, s, unit, karaokeWordIndex(clip, t));
    if (spans.isEmpty())
        return;

    // Opacity and effects are worked out once for all spans. Each layer then gets its own copy of
    // the lists, because blur is appended and CPU effects are removed per span.
    const double opacity = ornik::detail::opacityForClip(clip, t);
    const QList<Effect> effects = resolvedClipEffects(clip, local);
    const QList<LayerEffect> resolved = resolveLayerEffects(effects);
    // The sampler needs the total number of units, which is taken as the highest count that any
    // span reports.
    int count = 0;
    for (const TextSpanRaster& span : spans)
        count = std::max(count, span.count);

    int ordinal = -1;
    for (const TextSpanRaster& span : spans) {
        // Counted before the spans are skipped, so a hidden or empty span does not shift the
        // filter-graph keys of those after it.
        ++ordinal;
        if (span.image.isNull())
            continue;
        GpuItem item;
        item.blendMode = clip.blendMode;
        GpuLayer& layer = item.layer;
        layer.image = span.image;
        layer.renderScale = s;
        layer.effects = effects;
        layer.resolvedEffects = resolved;
        QRectF rect = span.rect;
        layer.opacity = opacity;
        // A span with a negative index belongs to no animated unit: it keeps its place and the
        // clip's opacity.
        if (span.index >= 0) {
            const TextAnimSample sample = sampleTextSpanAnimation(clip, t, span.index, count, layoutBox, s);
            rect = animatedBox(rect, sample);
            layer.opacity = opacity * sample.opacity;
            if (sample.blur > 0.5) {
                layer.effects.append(blurEffect(sample.blur / s));
                layer.resolvedEffects.append(resolveLayerEffects({ layer.effects.constLast() }));
            }
            // Units that are practically invisible are dropped before faces and filters are worked
            // out for them.
            if (layer.opacity <= 0.001)
                continue;
        }
        layer.x = rect.x();
        layer.y = rect.y();
        layer.width = rect.width();
        layer.height = rect.height();
        layer.rotation = box.rotation;
        layer.flipH = clip.flipH;
        layer.flipV = clip.flipV;
        layer.localTimeUs = local;
        layer.faces = faceSlotsForClip(clip, layer.resolvedEffects, t);
        withFaces(&layer.resolvedEffects, layer.faces);
        layer.image = applyCpuEffects(layer.image, &layer, local,
            clip.id + QStringLiteral("/span") + QString::number(ordinal));
        if (layer.image.isNull())
            continue;
        layer.valid = true;
        items.append(item);
    }
}

// The end is exclusive, so where one clip ends and the next begins at the same time, only the next
// is active.
bool isActiveAt(const Clip& clip, TimeUs t)
{
    return clip.timelineStartUs <= t && t < clip.timelineEndUs();
}

// The picture behind the tracks in blur mode: the first active video or image clip from the bottom, with
// its CPU effects and mask.
QImage blurredBackgroundSource(const Project& project, TimeUs t, const LayerContext& context)
{
    for (qsizetype i = project.tracks.size() - 1; i >= 0; --i) {
        const Track& track = project.tracks.at(i);
        if (track.hidden || track.type == TrackType::Audio)
            continue;
        for (const Clip& clip : track.clips) {
            if (!isActiveAt(clip, t) || clip.path.isEmpty()
                || (clip.type != ClipType::Video && clip.type != ClipType::Image))
                continue;
            const TimeUs local = t - clip.timelineStartUs;
            const QList<Effect> effects = resolvedClipEffects(clip, local);
            QImage picture;
            const EffectPresetEntry* echoEntry = nullptr;
            // The -1 lifts the echo cap here, so the option that limits echo frames on layers does
            // not apply to the background.
            if (const Effect* echo = installedTimeEcho(clip, &echoEntry))
                picture = timeEchoPicture(clip, *echo, echoEntry, t, -1, context);
            else
                picture = decodeClipMediaFrame(clip, t, context.maxWidth, context.maxHeight, context.reader);
            // The layer's graphs serve here too: the FFmpeg runs are the same.
            if (!picture.isNull() && !effects.isEmpty()) {
                // The complete list is passed, unlike in applyCpuEffects: no layer carries the
                // remaining effects on to a later stage for this picture.
                QList<LayerEffect> resolved = resolveLayerEffects(effects);
                withFaces(&resolved, faceSlotsForClip(clip, resolved, t));
                picture = EffectProcessor::applyResolvedEffects(picture, resolved, local, clip.id, context.scale);
            }
            if (!picture.isNull() && clip.mask.shape != MaskShape::None) {
                // The feather is scaled on a copy, as the picture is reduced too: 20 at scale 0.5
                // becomes 10. The clip's own mask stays unchanged.
                Mask mask = clip.mask;
                mask.feather *= context.scale;
                picture = applyMask(picture, mask, picture.width(), picture.height());
            }
            // A clip that gives no picture does not end the search; the next active clip or the
            // next track is tried.
            if (!picture.isNull())
                return picture;
        }
    }
    return {};
}

// Fills the scene with the background and then the items in drawing order, from the last track to
// the first, and within a track in clip order.
void fillScene(const Project& project, TimeUs t, const FrameCompositor::RenderOptions& options,
               const LayerContext& context, GpuScene& scene)
{
    // Clearing first matters because the caller owns the scene and may pass one that already holds
    // items.
    scene = GpuScene();
    scene.canvasSize = QSize(context.maxWidth, context.maxHeight);
    if (project.background.kind == 1) {
        scene.backgroundColor = QColor(Qt::black);
        scene.backgroundBlur = true;
        scene.backgroundBlurRadius = project.background.blurStrength * context.scale;
        scene.backgroundImage = blurredBackgroundSource(project, t, context);
    } else {
        scene.backgroundColor
            = project.background.color.isValid() ? project.background.color : QColor(Qt::black);
    }

    for (qsizetype i = project.tracks.size() - 1; i >= 0; --i) {
        const Track& track = project.tracks.at(i);
        if (track.hidden || track.type == TrackType::Audio)
            continue;
        // Ids of the clips shown by this track's transition. Without this set the loop below would
        // draw them again on top of it.
        QSet<QString> drawn;
        TimeUs windowStart = 0;
        TimeUs windowEnd = 0;
        if (const Transition* transition = activeTransitionAt(track, t, windowStart, windowEnd)) {
            const Clip* from = clipById(track, transition->fromClipId);
            const Clip* to = clipById(track, transition->toClipId);
            // If either clip is missing, no transition item is made, and a remaining active clip
            // is drawn as usual.
            if (from && to) {
                GpuItem item;
                item.isTransition = true;
                // Both layers are built without asking isActiveAt, because a transition may need a
                // clip outside its own span. The item is added even if one layer is invalid.
                item.fromLayer = buildGpuLayer(*from, t, context);
                item.toLayer = buildGpuLayer(*to, t, context);
                item.progress = transitionProgress(t, windowStart, windowEnd);
                item.transitionTimeUs = t - windowStart;
                item.renderScale = context.scale;
                const TransitionPresetEntry* entry = transitionDefForId(transition->kind);
                // Without a valid definition the item still carries both layers and the progress,
                // but no transition id or definition.
                if (entry && entry->gpuDefinition.valid) {
                    item.transitionId = QStringLiteral("transition:") + transition->kind;
                    // Points into the catalog entry without copying it, so the entry must live as
                    // long as the scene is in use.
                    item.transitionDef = &entry->gpuDefinition;
                    item.transitionParams = resolvedTransitionParameters(*transition, *entry);
                }
                scene.items.append(item);
                drawn.insert(from->id);
                drawn.insert(to->id);
            }
        }
        for (const Clip& clip : track.clips) {
            if (drawn.contains(clip.id) || !isActiveAt(clip, t)
                || (!options.excludedClipId.isEmpty() && clip.id == options.excludedClipId))
                continue;
            // This split applies outside transitions only; inside one, buildGpuLayer draws the
            // text as a single picture.
            if (clip.type == ClipType::Text && usesUnitLayers(clip.textStyle)) {
                appendUnitItems(clip, t, context, scene.items);
                continue;
            }
            GpuItem item;
            item.blendMode = clip.blendMode;
            item.layer = buildGpuLayer(clip, t, context);
            if (item.layer.valid)
                scene.items.append(item);
        }
    }
}

} // namespace

// Readies the reader for this time and optionally fills a scene. Each output pointer may be null;
// with a null scene the files are still announced and the frames warmed. It returns false only
// when there is no project.
bool FrameCompositor::prepare(TimeUs timeUs, const RenderOptions& options, GpuScene* scene, int* width, int* height,
                              double* scale) const
{
    if (!project)
        return false;
    CompositorMediaReader* reader = mediaReader ? mediaReader : &CompositorMediaReader::pool();

    double s = options.scale;
    if (s > 1.0)
        s = 1.0;
    else if (!(s > 0.1)) // also NaN
        s = 0.1;
    int canvasWidth = int(std::lround(project->width * s));
    int canvasHeight = int(std::lround(project->height * s));

    // Collects the files in use at this time. A video clip on a video track enters both sets,
    // since its sound comes from the same file; mattes count as video.
    QSet<QString> videoPaths;
    QSet<QString> audioPaths;
    for (const Track& track : project->tracks) {
        if (track.hidden)
            continue;
        for (const Clip& clip : track.clips) {
            if (!isActiveAt(clip, timeUs))
                continue;
            if (clip.mask.shape == MaskShape::Matte && !clip.mask.mattePath.isEmpty())
                videoPaths.insert(clip.mask.mattePath);
            if (clip.path.isEmpty() || clip.type == ClipType::Shape)
                continue;
            if ((track.type == TrackType::Video || track.type == TrackType::Shape) && clip.type != ClipType::Text)
                videoPaths.insert(clip.path);
            if (track.type == TrackType::Audio || (track.type == TrackType::Video && clip.type == ClipType::Video))
                audioPaths.insert(clip.path);
        }
    }
    // The reader learns the active files before the warm-up and the decodes below ask it for
    // frames.
    reader->retainActivePaths(videoPaths, audioPaths);
    reader->setReadAheadUs(options.readAheadUs);

    // Rounding can bring a tiny project side to 0, and the later sizes need at least one pixel.
    canvasWidth = std::max(1, canvasWidth);
    canvasHeight = std::max(1, canvasHeight);
    int videoWidth = canvasWidth;
    int videoHeight = canvasHeight;
    // NV12 video may be decoded larger than the canvas, up to full size: at scale 0.5 a decode
    // scale of 2 is cut to 1. One at or below the canvas scale changes nothing.
    if (options.decodeScale > s) {
        const double decodeScale = std::min(1.0, options.decodeScale);
        videoWidth = std::max(1, int(std::lround(project->width * decodeScale)));
        videoHeight = std::max(1, int(std::lround(project->height * decodeScale)));
    }

    // These requests repeat the source times, sizes and layout with which buildGpuLayer later
    // reads. Change both places together, or the warmed frames will not be the ones asked for.
    QList<ClipReaderPool::VideoRequest> warmUp;
    for (const Track& track : project->tracks) {
        if (track.hidden || track.type == TrackType::Audio)
            continue;
        for (const Clip& clip : track.clips) {
            if (!isActiveAt(clip, timeUs))
                continue;
            const TimeUs sourceUs = clip.timelineToSourceUs(timeUs);
            if (clip.mask.shape == MaskShape::Matte && !clip.mask.mattePath.isEmpty())
                warmUp.append({ clip.mask.mattePath, std::max<TimeUs>(0, sourceUs - clip.mask.matteSrcOffsetUs),
                                canvasWidth, canvasHeight, Nv12Frame::Layout::Nv12, true });
            if (clip.type == ClipType::Video && !clip.path.isEmpty())
                warmUp.append({ clip.path, sourceUs, videoWidth, videoHeight,
                                options.planarVideo ? Nv12Frame::Layout::Planar : Nv12Frame::Layout::Nv12 });
        }
    }
    reader->warmVideoFrames(warmUp);

    if (width)
        *width = canvasWidth;
    if (height)
        *height = canvasHeight;
    if (scale)
        *scale = s;
    // The layers are decoded and built only for a caller that passes a scene.
    if (scene) {
        LayerContext context;
        context.reader = reader;
        context.projectWidth = project->width;
        context.projectHeight = project->height;
        context.scale = s;
        context.maxWidth = canvasWidth;
        context.maxHeight = canvasHeight;
        context.videoWidth = videoWidth;
        context.videoHeight = videoHeight;
        context.fps = project->fps;
        context.maxEchoFrames = options.maxEchoFrames;
        context.videoLayout = options.planarVideo ? Nv12Frame::Layout::Planar : Nv12Frame::Layout::Nv12;
        fillScene(*project, timeUs, options, context, *scene);
    }
    return true;
}

// Gives a null image when there is no project; otherwise the result is whatever the GPU compositor
// renders from the scene.
QImage FrameCompositor::compositeAt(TimeUs timeUs, const RenderOptions& options) const
{
    GpuScene scene;
    if (!prepare(timeUs, options, &scene, nullptr, nullptr, nullptr))
        return {};
    return GpuCompositor::render(scene);
}

QImage FrameCompositor::compositeAt(TimeUs timeUs) const
{
    return compositeAt(timeUs, RenderOptions());
}

GpuFrameTexture FrameCompositor::compositeToTextureAt(TimeUs timeUs, const RenderOptions& options) const
{
    // Checked before prepare, so no frames are decoded for a texture that cannot be made.
    if (!project || !GpuCompositor::isAvailable())
        return {};
    GpuScene scene;
    if (!prepare(timeUs, options, &scene, nullptr, nullptr, nullptr))
        return {};
    return GpuCompositor::renderToTexture(scene);
}

namespace detail {

// The keyframed opacity, held to 0 to 1, times the fade gain: 0.8 halfway through a linear fade,
// with a gain of 0.5, gives 0.4. Without keyframes the fade acts alone.
double opacityForClip(const Clip& clip, TimeUs t)
{
    double base = 1.0;
    if (!clip.opacity.keyframes.isEmpty())
        base = std::clamp(clip.opacity.evaluateAt(t - clip.timelineStartUs), 0.0, 1.0);
    return base * clip.fadeGainAt(t);
}

// Paints a shape into a transparent RGBA picture of the given size in canvas pixels. Lengths in
// the style are in project pixels, so stroke and corner radius are multiplied by `scale`. A wrong
// clip type or a size out of range gives a null image.
QImage shapeImageForClip(const Clip& clip, int width, int height, double scale)
{
    if (clip.type != ClipType::Shape || width < 1 || height < 1 || width > kMaxTextPictureSide
        || height > kMaxTextPictureSide)
        return {};
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);

    const ShapeStyle& style = clip.shapeStyle;
    const double stroke = style.strokeStyle != ShapeStrokeStyle::None ? scale * style.strokeWidth : 0.0;
    // The path is inset by half the stroke because a pen paints on both sides of it: with width
    // 100 and stroke 10 it runs from 5 to 95. A stroke wider than the picture would make the size
    // negative, which normalized() turns round.
    const QRectF rect = QRectF(stroke / 2.0, stroke / 2.0, width - stroke, height - stroke).normalized();
    ShapeStyle scaled = style;
    scaled.cornerRadius = style.cornerRadius * scale;

    QBrush brush;
    switch (style.fillKind) {
    case ShapeFillKind::None:
        brush = Qt::NoBrush;
        break;
    case ShapeFillKind::Linear: {
        const double radians = style.gradientAngle * std::numbers::pi / 180.0;
        // The gradient runs through the centre, and y points down: in a rectangle of 200 by 100,
        // an angle of 0 goes from left to right over 200 pixels and 90 goes from top to bottom
        // over 100.
        const QPointF half(std::cos(radians) * rect.width() / 2.0, std::sin(radians) * rect.height() / 2.0);
        QLinearGradient gradient(rect.center() - half, rect.center() + half);
        gradient.setColorAt(0.0, style.fill);
        gradient.setColorAt(1.0, style.fillSecondary);
        brush = QBrush(gradient);
        break;
    }
    case ShapeFillKind::Radial: {
        // The radius is half the longer side, so at 200 by 100 the second colour is reached 100
        // pixels from the centre: at the left and right edges, but not at the top and bottom.
        QRadialGradient gradient(rect.center(), std::max(rect.width(), rect.height()) / 2.0);
        gradient.setColorAt(0.0, style.fill);
        gradient.setColorAt(1.0, style.fillSecondary);
        brush = QBrush(gradient);
        break;
    }
    default:
        brush = QBrush(style.fill);
        break;
    }

    QPen pen(Qt::NoPen);
    if (stroke > 0.0) {
        const int lineStyle = int(style.strokeStyle);
        // The stroke style is cast straight to Qt's pen style, so the values from Solid to DashDot
        // must keep the numbers Qt gives its own. A value outside that range is drawn as a solid
        // line.
        pen = QPen(QBrush(style.stroke), stroke,
                   lineStyle >= int(ShapeStrokeStyle::Solid) && lineStyle <= int(ShapeStrokeStyle::DashDot)
                       ? Qt::PenStyle(lineStyle)
                       : Qt::SolidLine,
                   Qt::RoundCap, Qt::RoundJoin);
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(brush);
    painter.setPen(pen);
    painter.drawPath(shapePath(scaled, rect));
    // Painting must end before the image is handed on, while the painter no longer refers to it.
    painter.end();
    return image;
}

// Returns a still scaled to the bounds as RGBA8888, from the cache when the file is unchanged. The
// lock is released while decoding, so two threads may decode the same file at once; the first to
// store wins and each returns its own picture.
QImage decodedStillImage(const QString& path, int maxWidth, int maxHeight)
{
    // A FIFO or a device would block the compositor's thread on its first read.
    if (!isRegularMediaFile(path))
        return {};
    const QFileInfo info(path);
    // The key is taken before the file is read. If the file's time or size changes later, the next
    // call builds another key and reads it again.
    StillKey key { path, info.lastModified().toMSecsSinceEpoch(), info.size(), maxWidth, maxHeight };
    StillCache& cache = stillCache();
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.images.find(key);
        if (it != cache.images.end())
            return it->second;
    }

    // A photo's orientation tag turns it upright, as its asset's size already is.
    QImage image = StillImage::read(path, QSize(maxWidth, maxHeight));
    // Failures are not stored, so an unreadable file is tried again at the next call.
    if (image.isNull())
        return {};
    // Scaling also enlarges: a picture of 100 by 50 within 400 by 400 becomes 400 by 200. Bounds
    // below 1 leave the decoded size as it is.
    if (maxWidth >= 1 && maxHeight >= 1)
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return {};

    std::lock_guard lock(cache.mutex);
    // The test runs before the store, so the cache can reach 33 entries; the next store then
    // empties it and leaves one. Pictures already returned stay usable, as QImage shares its data
    // by reference count.
    if (cache.images.size() > kStillCacheLimit)
        cache.images.clear();
    cache.images.emplace(std::move(key), image); // an entry stored meanwhile stays
    return image;
}

int stillImageCacheSize()
{
    StillCache& cache = stillCache();
    std::lock_guard lock(cache.mutex);
    return int(cache.images.size());
}

// Entries of changed files are never looked up again but keep their memory until this call or
// until the limit empties the cache.
void clearStillImageCache()
{
    StillCache& cache = stillCache();
    std::lock_guard lock(cache.mutex);
    cache.images.clear();
}

} // namespace detail

} // namespace ornik
