/*
 * Applies effect templates to a clip, at once or after the beat analysis or cut-out they depend
 * on. applyEffectTemplate stores one pending request and advanceTemplateRequest carries it on: it
 * finds the clip again, starts or awaits what is lacking, and finally applies the template as one
 * undoable edit. The two resume methods re-enter when an analysis or a cut-out has ended. With a
 * matte, the clip is hidden and masked foreground, background and clone copies take its place;
 * otherwise effects and speed changes go onto the clip itself. Event times count in microseconds
 * from the clip's start.
 */
#include "controller/AppController.h"
#include "controller/AppControllerCutoutInternal.h"
#include "controller/AppControllerJobs.h"
#include "controller/AppControllerTemplatesInternal.h"
#include "controller/AppControllerTransitionsInternal.h"

#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "ai/ModelPlacement.h"
#include "model/KeyframeProperty.h"
#include "model/Project.h"
#include "model/SpeedCurve.h"
#include "model/TimelineOps.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

using namespace ornik;

namespace {

const QString kUndoText = QStringLiteral("Apply effect template");
const QString kStatusText = QStringLiteral("Template applied");
const QString kCutoutModelKind = QStringLiteral("sam2-model");
const QString kNoBeatsText = QStringLiteral("No beats under this clip: add music or lengthen the clip");
const QString kNoBarsText = QStringLiteral("No bars under this clip: add music or lengthen the clip");
const QString kNoOnsetsText = QStringLiteral("No onsets under this clip: add music or lengthen the clip");
// These endings are also the marks by which later code recognises derived copies. If one changes,
// copies named with the old text count as ordinary clips.
const QString kForegroundSuffix = QStringLiteral(" (fg)");
const QString kBackgroundSuffix = QStringLiteral(" (bg)");
const QString kCloneSuffix = QStringLiteral(" (clone)");
const QString kForegroundRole = QStringLiteral("foreground");
const QString kBackgroundRole = QStringLiteral("background");
const QString kCloneRole = QStringLiteral("clone");
const QString kClipSync = QStringLiteral("clip");
const QString kMotionTrailId = QStringLiteral("motion_trail");
constexpr double kDefaultCloneOpacity = 0.25;
// A target at or above this opacity at its start is not a hidden target of an earlier set.
constexpr double kHiddenOpacity = 0.05;
// A beat template's analysis takes in this much of the timeline on each side of its clip, so that a
// short clip still has a tempo to find.
constexpr double kAnalysisContextSeconds = 15.0;

bool needsCutout(const EffectTemplateEntry& entry)
{
    // Role tracks address foreground, background or clones, which exist only with a matte, so
    // having such tracks is enough.
    return entry.requiresSegmentation || !entry.tracks.isEmpty();
}

bool hasMatte(const Clip& clip)
{
    // The shape alone is not enough: a matte mask without a path has no picture to cut with.
    return clip.mask.shape == MaskShape::Matte && !clip.mask.mattePath.isEmpty();
}

bool waitsForAnalysis(const QString& sync)
{
    // Any other sync, "clip" included, goes ahead without an analysis.
    return sync == QLatin1String("onset") || sync == QLatin1String("beat") || sync == QLatin1String("bar");
}

QString noEventsText(const QString& sync)
{
    if (sync == QLatin1String("onset"))
        return kNoOnsetsText;
    return sync == QLatin1String("bar") ? kNoBarsText : kNoBeatsText;
}

QString cutoutModelMissingText(const EffectTemplateEntry& entry)
{
    const QString folder = ModelPlacement::placementFolder(kCutoutModelKind);
    const QString variable = ModelPlacement::environmentVariable(kCutoutModelKind);
    // Without a known folder the notice names only the environment variable.
    const QString where = folder.isEmpty() ? QStringLiteral("set %1 to its folder").arg(variable)
                                           : QStringLiteral("place it in %1 or set %2").arg(folder, variable);
    return QStringLiteral("%1 needs the cut-out model: %2, then apply the template again").arg(entry.displayName, where);
}

// Same source and placement: what ties a derived copy to its clip.
bool sameSpan(const Clip& a, const Clip& b)
{
    // The comparison is exact, so moving, trimming or retiming one of the two clips breaks the
    // tie.
    return a.path == b.path && a.srcInUs == b.srcInUs && a.srcOutUs == b.srcOutUs
        && a.timelineStartUs == b.timelineStartUs && a.timelineDurationUs == b.timelineDurationUs;
}

TimeUs eventUs(double seconds)
{
    // Fractions of a microsecond are cut off, not rounded.
    return TimeUs(seconds * 1000000.0);
}

TimeUs decayUs(int decayMs)
{
    // A negative decay counts as 0. The conversion comes before the multiplication, so the product
    // is not formed in int: 250 ms gives 250000.
    return TimeUs(std::max(0, decayMs)) * 1000;
}

// Equal positions: within one part in 10^12 of the smaller, so 0 matches only 0.
bool samePosition(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// Keeps one point per position, the last speed written winning. That is how a pulse at the clip's
// very start replaces the base point at 0. Positions past the end, as from a decay running out of
// the clip, land on 1.
void addSpeedPoint(QList<SpeedPoint>& points, double pos, double speed)
{
    pos = std::clamp(pos, 0.0, 1.0);
    for (SpeedPoint& point : points) {
        if (samePosition(point.pos, pos)) {
            point.speed = speed;
            return;
        }
    }
    SpeedPoint point;
    point.pos = pos;
    point.speed = speed;
    point.corner = true;
    points.append(point);
}

void retimeToCurve(Clip& clip)
{
    // At least 1 microsecond, so that a retimed clip never ends up with no length.
    clip.timelineDurationUs = std::max<TimeUs>(1, clip.speedCurve.retimedDurationUs(clip.srcOutUs - clip.srcInUs));
}

double cloneOpacity(const EffectTemplateClones& clones, int k)
{
    // A template may list fewer opacities than it has clones; the others get the default.
    return k < clones.opacity.size() ? clones.opacity.at(k) : kDefaultCloneOpacity;
}

// Clone k's size from the scale list, then the "clone" role, or without one a trail on the last clone.
void applyCloneScaleAndRole(Clip& clone, int k, const Clip& asWas, const EffectTemplateEntry& entry,
                            const Project& project, const QList<TimeUs>& events)
{
    // The size is worked out from the clip as it was, not from the clone, so applying again does
    // not scale a scaled size. An empty size track stands for the project's size: width 1920 at
    // scale 1.2 gives 2304. A clone past the end of the list keeps its size.
    if (k < entry.clones.scale.size()) {
        const double s = entry.clones.scale.at(k);
        const double w = asWas.width.keyframes.isEmpty() ? double(project.width) : asWas.width.evaluateAt(0);
        const double h = asWas.height.keyframes.isEmpty() ? double(project.height) : asWas.height.evaluateAt(0);
        clone.width.setKeyframe(0, w * s);
        clone.height.setKeyframe(0, h * s);
    }
    if (const EffectTemplateTrack* role = trackForRole(entry, kCloneRole)) {
        // Runs after the clone's own opacity is set, so a role opacity below 0.999 replaces it.
        applyTemplateRole(clone, *role, entry.sync, events);
    } else if (k == entry.clones.count - 1) {
        if (const EffectPresetEntry* trail = effectDefForId(kMotionTrailId))
            clone.effects.append(effectFromCatalogEntry(*trail, {}));
    }
}

void applyRoleIfPresent(Clip& clip, const EffectTemplateEntry& entry, const QString& role,
                        const QList<TimeUs>& events)
{
    if (const EffectTemplateTrack* track = trackForRole(entry, role))
        applyTemplateRole(clip, *track, entry.sync, events);
}

} // namespace

bool isDerivedTemplateClipName(const QString& name)
{
    return name.endsWith(kForegroundSuffix) || name.endsWith(kBackgroundSuffix) || name.endsWith(kCloneSuffix);
}

const EffectTemplateTrack* trackForRole(const EffectTemplateEntry& entry, const QString& role)
{
    // The first track of that role wins; null means the template has nothing for it.
    for (const EffectTemplateTrack& track : entry.tracks) {
        if (track.role == role)
            return &track;
    }
    return nullptr;
}

// Returns event times relative to the clip's start. "clip" sync needs no analysis and yields start
// and end; for the others a missing analysis gives an empty list.
QList<TimeUs> templateEventTimes(const Clip& clip, const QString& sync, const AudioBeatAnalysis* analysis)
{
    const TimeUs start = clip.timelineStartUs;
    const TimeUs duration = clip.timelineDurationUs;
    QList<TimeUs> events;
    if (sync == kClipSync) {
        events.append(0);
        if (duration > 0)
            events.append(duration);
        return events;
    }
    if (!analysis)
        return events;
    // The end is excluded, so an event on the cut between two adjoining clips belongs only to the
    // later one.
    const auto inside = [start, duration](TimeUs t) { return start <= t && t < start + duration; };
    if (sync == QLatin1String("onset")) {
        for (const AudioOnset& onset : analysis->onsets) {
            const TimeUs t = eventUs(onset.seconds);
            if (inside(t))
                events.append(t - start);
        }
        return events;
    }
    const bool bars = sync == QLatin1String("bar");
    for (int n = 0; n < analysis->beats.size(); ++n) {
        const TimeUs t = eventUs(analysis->beats.at(n));
        if (!inside(t))
            continue;
        if (bars) {
            // With firstDownbeat 2 and four beats to the bar, beats 2, 6 and 10 pass. Without a
            // bar length only the downbeat itself does.
            const int fromDownbeat = n - analysis->firstDownbeat;
            const bool barStart = fromDownbeat >= 0
                && (analysis->beatsPerBar > 0 ? fromDownbeat % analysis->beatsPerBar == 0 : fromDownbeat == 0);
            if (!barStart)
                continue;
        }
        events.append(t - start);
    }
    return events;
}

// Works in two passes: first every layer's effect is appended, then the pulses are written as
// keyframes. Effects the clip already has are kept.
void applyTemplateLayersToClip(Clip& clip, const QList<EffectTemplateLayer>& layers, const QString& sync,
                               const QList<TimeUs>& events)
{
    struct Pulse
    {
        int effectIndex = 0;
        const EffectTemplatePulse* pulse = nullptr;
        double peak = 0.0;
        double rest = 0.0;
    };
    QList<Pulse> pulses;
    for (const EffectTemplateLayer& layer : layers) {
        // A layer whose effect is not in the catalog is skipped and the others still apply.
        const EffectPresetEntry* definition = effectDefForId(layer.effectId);
        if (!definition)
            continue;
        clip.effects.append(effectFromCatalogEntry(*definition, layer.params));
        if (!layer.pulse.enabled)
            continue;
        // A pulse animates a declared parameter within its range; any other is left out.
        const std::optional<QVariant> peak = declaredParamValue(&definition->params, layer.pulse.param, layer.pulse.peak);
        const std::optional<QVariant> rest = declaredParamValue(&definition->params, layer.pulse.param, layer.pulse.rest);
        // The pulse remembers its effect by index because later appends may move the list's
        // elements. Existing effects count too: on a clip with two effects the first layer gets
        // index 2 and keys beginning "fx.2.".
        if (peak && rest)
            pulses.append({int(clip.effects.size()) - 1, &layer.pulse, peak->toDouble(), rest->toDouble()});
    }
    for (const Pulse& pulse : std::as_const(pulses)) {
        const QString key = QStringLiteral("fx.%1.%2").arg(pulse.effectIndex).arg(pulse.pulse->param);
        // For "clip" sync there is one long fall, from the peak at the start to rest at the end. A
        // clip without length has a single event and takes the path below.
        if (sync == kClipSync && events.size() >= 2) {
            writeClipPropValue(clip, key, events.first(), pulse.peak, false, true);
            writeClipPropValue(clip, key, events.last(), pulse.rest, false, true);
            continue;
        }
        // With events at 0 and 1 s and a decay of 250 ms, the keys are peak at 0, rest at 0.25 s,
        // peak at 1 s and rest at 1.25 s.
        for (TimeUs t : events) {
            writeClipPropValue(clip, key, t, pulse.peak, false, true);
            writeClipPropValue(clip, key, t + decayUs(pulse.pulse->decayMs), pulse.rest, false, true);
        }
        // Each fall ends at rest and holds there until the next event's peak, instead of building up to it.
        KeyframeTrack<double>& track = clip.effects[pulse.effectIndex].paramKeyframes[pulse.pulse->param];
        for (TimeUs t : events) {
            const TimeUs restUs = t + decayUs(pulse.pulse->decayMs);
            // When a fall ends exactly on another event, the key there belongs to that event's
            // peak. Holding it would stop the next fall.
            if (!events.contains(restUs))
                track.setEasing(restUs, Interpolation::Hold);
        }
    }
}

// Turns the events into speed points at fractions of the clip's present length, then retimes the
// clip. The length must still be the one the events were measured on.
void applyTemplateSpeedPulse(Clip& clip, const EffectTemplateSpeedPulse& pulse, const QString& sync,
                             const QList<TimeUs>& events)
{
    const TimeUs duration = clip.timelineDurationUs;
    if (!pulse.enabled || duration <= 0)
        return;
    // A speed of 0 or less can't serve as a base, so 1.0 stands in. The base fills the first and
    // last point until an event overwrites them.
    const double base = clip.speed > 0.0 ? clip.speed : 1.0;
    SpeedPoint first;
    first.pos = 0.0;
    first.speed = base;
    SpeedPoint last = first;
    last.pos = 1.0;
    QList<SpeedPoint> points{first, last};
    const double span = double(duration);
    if (sync == kClipSync && events.size() >= 2) {
        addSpeedPoint(points, 0.0, pulse.peak);
        addSpeedPoint(points, double(events.last()) / span, pulse.rest);
    } else {
        // In a clip of 4 s, an event at 1 s with a decay of 200 ms puts the peak at 0.25 and rest
        // at 0.30.
        for (TimeUs t : events) {
            addSpeedPoint(points, double(t) / span, pulse.peak);
            addSpeedPoint(points, double(t + decayUs(pulse.decayMs)) / span, pulse.rest);
        }
    }
    clip.speedCurve.setPoints(points);
    if (clip.speedCurve.points.size() > 1)
        retimeToCurve(clip);
}

void applyTemplateRole(Clip& clip, const EffectTemplateTrack& role, const QString& sync, const QList<TimeUs>& events)
{
    applyTemplateLayersToClip(clip, role.layers, sync, events);
    // A role at full opacity writes no key, so the opacity set earlier on the clip stays.
    if (role.opacity < 0.999)
        clip.opacity.setKeyframe(0, role.opacity);
    // Comes last because it changes the clip's length, on which the events were measured.
    applyTemplateSpeedPulse(clip, role.speedPulse, sync, events);
}

// Brings a copy from an earlier set back to a plain state before its role is applied again;
// otherwise effects would pile up. The length is worked out anew from the source span at speed 1,
// and the copy's own sound stays off.
void resetTemplateDerivedClip(Clip& clip, double opacity)
{
    clip.effects.clear();
    clip.opacity.setKeyframe(0, opacity);
    clip.speedCurve = SpeedCurve::flat(1.0);
    retimeToCurve(clip);
    clip.suppressEmbeddedAudio = true;
}

void AppController::applyEffectTemplate(int trackIndex, int clipIndex, const QString& templateId)
{
    const EffectTemplateEntry* entry = effectTemplateForId(templateId);
    if (!entry)
        return;
    // Choosing a derived copy redirects the request to the clip it came from; without such a clip
    // the indices stay as given.
    resolveTemplateApplyTarget(&trackIndex, &clipIndex);
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    // Without the model nothing is worth waiting for.
    if (needsCutout(*entry) && !hasMatte(clip) && !segmentationAvailable()) {
        setLastMessage(cutoutModelMissingText(*entry), MessageKind::Warning);
        return;
    }
    // Replaces any request still pending. The clip's id is stored with the indices, since edits
    // during the wait can move the clip.
    pendingTemplate_ = PendingTemplate{trackIndex, clipIndex, templateId, clip.id};
    advanceTemplateRequest();
}

// True only when the indices were redirected; on false they are untouched. The source is the first
// clip, in track order, with the same span and a name without a derived ending.
bool AppController::resolveTemplateApplyTarget(int* trackIndex, int* clipIndex) const
{
    if (!trackIndex || !clipIndex || !isValidClipIndex(*trackIndex, *clipIndex))
        return false;
    const Clip& addressed = project_.tracks.at(*trackIndex).clips.at(*clipIndex);
    if (!isDerivedTemplateClipName(addressed.name))
        return false;
    for (int t = 0; t < project_.tracks.size(); ++t) {
        const QList<Clip>& clips = project_.tracks.at(t).clips;
        for (int k = 0; k < clips.size(); ++k) {
            if (sameSpan(clips.at(k), addressed) && !isDerivedTemplateClipName(clips.at(k).name)) {
                *trackIndex = t;
                *clipIndex = k;
                return true;
            }
        }
    }
    return false;
}

bool AppController::locatePendingTemplateClip()
{
    if (!pendingTemplate_)
        return false;
    // Without an id the stored indices are all there is, so they are only checked for range. With
    // one, they are updated to where the clip is now.
    if (pendingTemplate_->clipId.isEmpty())
        return isValidClipIndex(pendingTemplate_->trackIndex, pendingTemplate_->clipIndex);
    const std::optional<ClipRef> found = AppControllerJobs::findClipById(*this, pendingTemplate_->clipId);
    if (!found)
        return false;
    pendingTemplate_->trackIndex = found->trackIndex;
    pendingTemplate_->clipIndex = found->clipIndex;
    return true;
}

// Returns whether an analysis is running, that is, whether waiting makes sense. One already under
// way is not restarted, whatever range it covers.
bool AppController::requestTemplateBeatAnalysis(const Clip& clip)
{
    if (!beatAnalysisRunning_) {
        // analyzeBeats takes a start and a length. For a clip from 5 to 8 s the range begins at
        // max(0, 5 - 15) = 0 and ends at 23 s.
        const double start = std::max(0.0, double(clip.timelineStartUs) / 1e6 - kAnalysisContextSeconds);
        const double end = double(clip.timelineEndUs()) / 1e6 + kAnalysisContextSeconds;
        analyzeBeats(start, end - start);
    }
    return beatAnalysisRunning_;
}

bool AppController::pendingTemplateWaitsForBeats() const
{
    // While a cut-out session serves the request, the answer is false even for a beat template.
    if (!pendingTemplate_ || segmentationForTemplate_)
        return false;
    const EffectTemplateEntry* entry = effectTemplateForId(pendingTemplate_->templateId);
    return entry && waitsForAnalysis(entry->sync);
}

void AppController::resumeTemplateAfterBeatAnalysis()
{
    // A request the cut-out session serves is the session's to finish.
    if (!segmentationForTemplate_)
        advanceTemplateRequest();
}

// Every request ends applied, handed to the cut-out session or with a notice that says why; it waits
// only while an analysis that can answer it runs.
void AppController::advanceTemplateRequest()
{
    if (!pendingTemplate_ || pendingTemplate_->trackIndex < 0 || pendingTemplate_->clipIndex < 0
        || pendingTemplate_->templateId.isEmpty())
        return;
    // The clip was deleted during the wait, so the request is dropped.
    if (!locatePendingTemplateClip()) {
        pendingTemplate_.reset();
        return;
    }
    const EffectTemplateEntry* entry = effectTemplateForId(pendingTemplate_->templateId);
    if (!entry)
        return;
    const int trackIndex = pendingTemplate_->trackIndex;
    const int clipIndex = pendingTemplate_->clipIndex;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    // A clip that already has a matte skips the cut-out and reuses it.
    const bool cutout = needsCutout(*entry) && !hasMatte(clip);
    if (cutout && !segmentationAvailable()) {
        pendingTemplate_.reset();
        setLastMessage(cutoutModelMissingText(*entry), MessageKind::Warning);
        return;
    }
    // The sound is settled before the cut-out, so that a clip without events ends here and no
    // session is opened for it.
    if (waitsForAnalysis(entry->sync)) {
        // Not analysed, analysed elsewhere or before the sound changed: analysed (again) first.
        if (!beatAnalysisCoversClip(clip)) {
            // While the analysis runs the request stays pending and this method is entered again
            // afterwards. When none is running even now, waiting would never end.
            if (!requestTemplateBeatAnalysis(clip)) {
                pendingTemplate_.reset();
                setLastMessage(noEventsText(entry->sync), MessageKind::Warning);
            }
            return;
        }
        // The analysis covers the clip and found nothing in it; running it again would not help,
        // so the request ends.
        if (templateEventTimes(clip, entry->sync, &beatResult_).isEmpty()) {
            pendingTemplate_.reset();
            setLastMessage(noEventsText(entry->sync), MessageKind::Warning);
            return;
        }
    }
    if (cutout) {
        // The request stays pending for resumeTemplateAfterCutout. A running job or an open
        // session for a template is not started a second time.
        if (!cutoutJob_.running() && !segmentationForTemplate_)
            openSegmentationForTemplate(trackIndex, clipIndex);
        return;
    }
    // Cleared before the edit, so that a call back into advanceTemplateRequest finds no request
    // and can't apply the template twice.
    pendingTemplate_.reset();
    applyEffectTemplateInternal(trackIndex, clipIndex, *entry, QString(), 0);
}

void AppController::resumeTemplateAfterCutout(const QString& mattePath, TimeUs matteOffsetUs)
{
    if (!pendingTemplate_ || pendingTemplate_->trackIndex < 0 || pendingTemplate_->clipIndex < 0
        || pendingTemplate_->templateId.isEmpty())
        return;
    const bool found = locatePendingTemplateClip();
    // Copied because the reset destroys the stored request. It is cleared even when the clip or
    // the template can't be found.
    const PendingTemplate request = *pendingTemplate_;
    pendingTemplate_.reset();
    const EffectTemplateEntry* entry = effectTemplateForId(request.templateId);
    if (found && entry)
        applyEffectTemplateInternal(request.trackIndex, request.clipIndex, *entry, mattePath, matteOffsetUs);
}

// Makes the whole change as a single undo step. An empty mattePath means no new cut-out; the
// clip's own matte is used if it has one.
void AppController::applyEffectTemplateInternal(int trackIndex, int clipIndex, const EffectTemplateEntry& entry,
                                                const QString& mattePath, TimeUs matteOffsetUs)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    // Both copies are taken before any change: `before` for undo, `asWas` as the pattern for
    // derived copies and for reading the clip's original size and opacity.
    const Project before = project_;
    const Clip asWas = project_.tracks.at(trackIndex).clips.at(clipIndex);

    Mask matte;
    if (!mattePath.isEmpty())
        matte = cutoutMatteMask(mattePath, matteOffsetUs);
    else if (hasMatte(asWas))
        matte = asWas.mask;
    const bool matteBranch =
        matte.shape == MaskShape::Matte && !matte.mattePath.isEmpty() && needsCutout(entry);
    const QList<TimeUs> events =
        templateEventTimes(asWas, entry.sync, beatAnalysis_.isEmpty() ? nullptr : &beatResult_);

    // Indices only: the set inserts tracks while it edits clips.
    ClipRef selected{trackIndex, clipIndex};
    if (matteBranch) {
        Clip& target = project_.tracks[trackIndex].clips[clipIndex];
        // The original stays on the timeline, keyed to opacity 0 at its start, and keeps the matte
        // so that a later template can reuse it.
        target.mask = matte;
        target.opacity.setKeyframe(0, 0.0);
        // An empty opacity track shows the clip at 1.0.
        const double startOpacity = asWas.opacity.keyframes.isEmpty() ? 1.0 : asWas.opacity.evaluateAt(0);

        // Looks for the copies of an earlier set by span and name ending. Clones are gathered in
        // track order, which decides which opacity and scale each one gets.
        std::optional<ClipRef> foreground;
        std::optional<ClipRef> background;
        QList<ClipRef> clones;
        for (int t = 0; t < project_.tracks.size(); ++t) {
            const QList<Clip>& clips = project_.tracks.at(t).clips;
            for (int k = 0; k < clips.size(); ++k) {
                const Clip& candidate = clips.at(k);
                if (!sameSpan(candidate, asWas))
                    continue;
                if (candidate.name.endsWith(kForegroundSuffix))
                    foreground = ClipRef{t, k};
                else if (candidate.name.endsWith(kBackgroundSuffix))
                    background = ClipRef{t, k};
                else if (candidate.name.endsWith(kCloneSuffix))
                    clones.append(ClipRef{t, k});
            }
        }
        const auto clipAt = [this](const ClipRef& ref) -> Clip& {
            return project_.tracks[ref.trackIndex].clips[ref.clipIndex];
        };

        // The earlier set is reused only when it is complete: the clip was hidden, both halves
        // exist and the clone count matches. A set with two clones is not reused for a template
        // with three.
        if (startOpacity < kHiddenOpacity && foreground && background && clones.size() == entry.clones.count) {
            Clip& bg = clipAt(*background);
            // The reset must come before the role, since it clears the effects and opacity the
            // role then writes.
            resetTemplateDerivedClip(bg, 1.0);
            bg.mask = matte;
            // The background shows what the matte leaves out, so its mask is inverted; foreground
            // and clones use the matte as it is.
            bg.mask.invert = true;
            applyRoleIfPresent(bg, entry, kBackgroundRole, events);
            Clip& fg = clipAt(*foreground);
            resetTemplateDerivedClip(fg, 1.0);
            fg.mask = matte;
            fg.mask.invert = false;
            applyRoleIfPresent(fg, entry, kForegroundRole, events);
            for (int i = 0; i < clones.size(); ++i) {
                Clip& clone = clipAt(clones.at(i));
                resetTemplateDerivedClip(clone, cloneOpacity(entry.clones, i));
                clone.mask = matte;
                clone.mask.invert = false;
                applyCloneScaleAndRole(clone, i, asWas, entry, project_, events);
            }
            selected = *foreground;
        } else {
            // Derived from the untouched copy, because the clip in the project already has its
            // opacity set to 0.
            Clip fg = deriveMaskedClip(asWas, matte, false, kForegroundSuffix);
            Clip bg = deriveMaskedClip(asWas, matte, true, kBackgroundSuffix);
            applyRoleIfPresent(bg, entry, kBackgroundRole, events);
            applyRoleIfPresent(fg, entry, kForegroundRole, events);
            const int foregroundTrack = insertTrackAboveForClipType(project_, trackIndex, ClipType::Video);
            project_.tracks[foregroundTrack].clips.append(fg);
            const int backgroundTrack = insertTrackAboveForClipType(project_, foregroundTrack + 1, ClipType::Video);
            project_.tracks[backgroundTrack].clips.append(bg);
            int previousTrack = foregroundTrack;
            // Each clone goes onto a track of its own, placed from the one before it.
            for (int j = 0; j < entry.clones.count; ++j) {
                Clip clone = deriveMaskedClip(asWas, matte, false, kCloneSuffix);
                clone.opacity.setKeyframe(0, cloneOpacity(entry.clones, j));
                applyCloneScaleAndRole(clone, j, asWas, entry, project_, events);
                previousTrack = insertTrackAboveForClipType(project_, previousTrack + 1, ClipType::Video);
                project_.tracks[previousTrack].clips.append(clone);
            }
            // Index 0 holds because the foreground is the first clip put on the track made for it.
            selected = ClipRef{foregroundTrack, 0};
        }
    } else {
        Clip& target = project_.tracks[trackIndex].clips[clipIndex];
        // Role tracks alone call for a cut-out, so they reach this branch only when no matte came
        // back. The foreground role then goes onto the whole clip, and the other roles are left
        // out.
        if (!entry.tracks.isEmpty()) {
            applyRoleIfPresent(target, entry, kForegroundRole, events);
        } else {
            applyTemplateLayersToClip(target, entry.layers, entry.sync, events);
            applyTemplateSpeedPulse(target, entry.speedPulse, entry.sync, events);
        }
    }

    // The three selection fields change together, or the single selected clip and the selection
    // list would disagree.
    selectedTrack_ = selected.trackIndex;
    selectedClip_ = selected.clipIndex;
    selection_ = {selected};
    pushProjectEdit(before, kUndoText);
    finishEdit(kStatusText);
}
