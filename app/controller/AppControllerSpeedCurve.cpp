/*
 * Runs the custom speed session, in which a speed curve is edited and previewed on a private copy
 * of a clip. Beginning a session fills speedCurveClip_ and the preview player; new points then go
 * to both, and the project stays untouched until the curve is applied. Applying adds a retimed
 * copy of the clip on a track inserted above, leaving the original as it was. The target indices
 * are only a hint by then, so the clip's id is compared first. Ending the session resets the copy,
 * the target and the player.
 */
#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"

#include "model/ClipTiming.h"
#include "model/ModelId.h"
#include "model/SpeedCurveRetime.h"
#include "model/TimelineOps.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace ornik;

namespace {

// The largest value offset of a speed handle: the whole speed range.
constexpr double kMaxSpeedHandle = SpeedCurve::kMaxSpeed - SpeedCurve::kMinSpeed;

// A point map from QML; missing keys read as their defaults. Nothing when a number is NaN or infinite.
// Positions and speeds are limited by SpeedCurve::setPoints, handle offsets here.
std::optional<SpeedPoint> speedPointFromVariant(const QVariant& entry)
{
    // An entry that is no map reads as an empty one and gives the default point, position 0 at
    // speed 1.
    const QVariantMap map = entry.toMap();
    const auto number = [&map](const char* key, double missing) {
        // The default stands in only for a missing key; a present value that is not numeric reads
        // as 0.
        const auto it = map.constFind(QLatin1String(key));
        return it == map.cend() ? missing : it->toDouble();
    };
    SpeedPoint point;
    point.pos = number("pos", 0.0);
    point.speed = number("speed", 1.0);
    point.inDx = number("inDx", 0.0);
    point.inDy = number("inDy", 0.0);
    point.outDx = number("outDx", 0.0);
    point.outDy = number("outDy", 0.0);
    point.corner = map.value(QStringLiteral("corner"), false).toBool();
    // Has to precede the clamping, which would turn an infinite offset into a valid-looking limit.
    if (!std::isfinite(point.pos) || !std::isfinite(point.speed) || !std::isfinite(point.inDx)
        || !std::isfinite(point.inDy) || !std::isfinite(point.outDx) || !std::isfinite(point.outDy))
        return std::nullopt;
    point.inDy = std::clamp(point.inDy, -kMaxSpeedHandle, kMaxSpeedHandle);
    point.outDy = std::clamp(point.outDy, -kMaxSpeedHandle, kMaxSpeedHandle);
    return point;
}

// Uses the same keys as speedPointFromVariant, so QML can send back the list it was given.
QVariantMap speedPointToVariant(const SpeedPoint& point)
{
    return {{QStringLiteral("pos"), point.pos},     {QStringLiteral("speed"), point.speed},
            {QStringLiteral("inDx"), point.inDx},   {QStringLiteral("inDy"), point.inDy},
            {QStringLiteral("outDx"), point.outDx}, {QStringLiteral("outDy"), point.outDy},
            {QStringLiteral("corner"), point.corner}};
}

// Runs `step` on the player without relaying its duration notices as speedCurveChanged: the caller
// emits that itself once, after speedCurveSessionChanged where the session changes.
template <typename Step>
void withoutDurationRelay(AppController* controller, ClipPreviewPlayer& player, Step step)
{
    // Calls must not be nested: the inner one would restore the relay while the outer step still
    // runs, and the outer one would then connect it a second time.
    QObject::disconnect(&player, &ClipPreviewPlayer::durationChanged, controller, &AppController::speedCurveChanged);
    step();
    QObject::connect(&player, &ClipPreviewPlayer::durationChanged, controller, &AppController::speedCurveChanged);
}

} // namespace

// A call during a running session replaces that session with one for the new clip; a refused clip
// leaves the running one as it is.
void AppController::beginSpeedCurveSession(int trackIndex, int clipIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (!isMediaClip(clip)) {
        setLastMessage(tr("Custom speed works on video and audio clips"), MessageKind::Info);
        return;
    }
    if (clip.path.isEmpty() || clip.srcOutUs <= clip.srcInUs) {
        setLastMessage(tr("This clip has no media to speed up or slow down"), MessageKind::Info);
        return;
    }
    // Timeline playback stops here and again when the preview starts, so the two do not run
    // together.
    setPlaying(false);
    speedCurveTarget_ = {trackIndex, clipIndex};
    speedCurveClip_ = clip;
    speedCurveClip_.speedCurve = startingSpeedCurve(clip);
    // The session's fields are all set before the signals below, whose listeners read them back
    // through the getters.
    speedCurveSessionActive_ = true;
    withoutDurationRelay(this, clipPreviewPlayer_,
                         [this] { clipPreviewPlayer_.setClip(speedCurveClip_, project_.sampleRate, project_.fps); });
    emit speedCurveSessionChanged();
    emit speedCurveChanged();
}

void AppController::endSpeedCurveSession()
{
    if (!speedCurveSessionActive_)
        return;
    withoutDurationRelay(this, clipPreviewPlayer_, [this] { clipPreviewPlayer_.clear(); });
    speedCurveSessionActive_ = false;
    // These indices name no clip.
    speedCurveTarget_ = {-1, -1};
    speedCurveClip_ = Clip();
    emit speedCurveSessionChanged();
    emit speedCurveChanged();
}

void AppController::setSpeedCurvePoints(const QVariantList& points)
{
    if (!speedCurveSessionActive_)
        return;
    // The list is built completely before the curve is touched, so one bad point rejects the whole
    // change and the old curve stays.
    QList<SpeedPoint> list;
    list.reserve(points.size());
    for (const QVariant& entry : points) {
        const std::optional<SpeedPoint> point = speedPointFromVariant(entry);
        if (!point) {
            setLastMessage(invalidValueText(), MessageKind::Error);
            return;
        }
        list.append(*point);
    }
    // Must be read before setPoints, because the result depends on the curve as well as on the
    // player's time.
    const double sourcePositionBefore = speedCurveSourcePosition();
    speedCurveClip_.speedCurve.setPoints(std::move(list));
    withoutDurationRelay(this, clipPreviewPlayer_,
                         [this] { clipPreviewPlayer_.setSpeedCurve(speedCurveClip_.speedCurve); });
    emit speedCurveChanged();
    // The preview keeps its time, which the new curve maps to another place in the source.
    if (speedCurveSourcePosition() != sourcePositionBefore)
        emit speedCurvePositionChanged();
}

void AppController::playSpeedCurvePreview()
{
    if (!speedCurveSessionActive_)
        return;
    setPlaying(false);
    clipPreviewPlayer_.play();
}

void AppController::pauseSpeedCurvePreview()
{
    clipPreviewPlayer_.pause();
}

void AppController::seekSpeedCurvePreview(double seconds)
{
    // A time that cannot be converted seeks to the start.
    if (speedCurveSessionActive_)
        clipPreviewPlayer_.seek(secondsToUs(seconds).value_or(0));
}

// Takes a fraction of the source range, not a time. With a 10 s range, 0.25 is the source offset
// 2.5 s, and the curve then tells at which preview time that spot plays.
void AppController::seekSpeedCurvePreviewAtSource(double position)
{
    const TimeUs span = speedCurveClip_.srcOutUs - speedCurveClip_.srcInUs;
    if (!speedCurveSessionActive_ || span <= 0)
        return;
    if (position > 1.0)
        position = 1.0;
    else if (!(position >= 0.0)) // also NaN
        position = 0.0;
    const TimeUs sourceOffset = TimeUs(double(span) * position);
    clipPreviewPlayer_.seek(speedCurveClip_.speedCurve.timelineOffsetForSourceOffset(sourceOffset, span));
}

void AppController::applySpeedCurve()
{
    // The project can change while the session is open, so the indices are checked again.
    if (!speedCurveSessionActive_ || !isValidClipIndex(speedCurveTarget_.trackIndex, speedCurveTarget_.clipIndex))
        return;
    clipPreviewPlayer_.pause();
    // A copy, not a reference: inserting a track below changes the list that holds this clip.
    const Clip target = project_.tracks.at(speedCurveTarget_.trackIndex).clips.at(speedCurveTarget_.clipIndex);
    // The indices may be in range and yet name another clip. The session stays open in that case,
    // with its curve intact.
    if (target.id != speedCurveClip_.id) {
        setLastMessage(tr("That clip moved — open Custom speed again"), MessageKind::Info);
        return;
    }
    const Project before = project_;
    // Built from the clip as it is in the project now; the session contributes only the curve. The
    // new id keeps the copy distinct from the original.
    const Clip copy = retimedClipCopy(target, speedCurveClip_.speedCurve, newModelId());
    const int trackIndex = insertTrackAboveForClipType(project_, speedCurveTarget_.trackIndex, target.type);
    project_.tracks[trackIndex].clips.append(copy);
    const int clipIndex = int(project_.tracks.at(trackIndex).clips.size()) - 1;
    pushProjectEdit(before, QStringLiteral("Custom speed applied"));
    selectClipUnannounced(trackIndex, clipIndex);
    finishEdit(tr("Custom speed applied"));
    // The session is not ended by this method; that is left to endSpeedCurveSession.
    emit speedCurveApplied();
}

void AppController::clearClipSpeedCurve(int trackIndex, int clipIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    // Works on the project's clip directly and needs no session. When removeSpeedCurve reports
    // that nothing changed, no edit is committed.
    Clip edited = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (removeSpeedCurve(edited))
        commitClipEdit(trackIndex, clipIndex, edited, QStringLiteral("Speed curve removed"));
}

QVariantList AppController::speedCurvePoints() const
{
    // These are the points of the session's copy as setPoints left them, so they can differ from
    // what QML sent.
    QVariantList list;
    for (const SpeedPoint& point : speedCurveClip_.speedCurve.points)
        list.append(speedPointToVariant(point));
    return list;
}

double AppController::speedCurveSourceDuration() const
{
    return double(speedCurveClip_.srcOutUs - speedCurveClip_.srcInUs) / double(kUsPerSecond);
}

double AppController::speedCurveRetimedDuration() const
{
    return double(clipPreviewPlayer_.durationUs()) / double(kUsPerSecond);
}

double AppController::speedCurvePosition() const
{
    return double(clipPreviewPlayer_.positionUs()) / double(kUsPerSecond);
}

// The counterpart of seekSpeedCurvePreviewAtSource: the preview time goes through the curve to a
// source offset, given as a fraction of the range. An offset of 4 s in a 10 s range gives 0.4.
double AppController::speedCurveSourcePosition() const
{
    const TimeUs span = speedCurveClip_.srcOutUs - speedCurveClip_.srcInUs;
    // Avoids dividing by zero when the clip has no source range.
    if (span <= 0)
        return 0.0;
    const TimeUs reached = speedCurveClip_.speedCurve.sourceOffsetForTimelineOffset(clipPreviewPlayer_.positionUs(), span);
    return double(reached) / double(span);
}
