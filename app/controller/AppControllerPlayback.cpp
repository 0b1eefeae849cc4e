#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"

#include "model/FrameGrid.h"

#include <QUrl>

#include <algorithm>

using namespace ornik;

namespace {

// The transform overlay's vector text shows a style in full only without per-word accents, highlight
// pills, underlines, an outline, a shadow or a glow; a title styled with those stays in the composed frame.
bool overlayDrawsTextStyle(const TextStyle& style)
{
    return style.accent.rule == WordAccentRule::None && !style.wordHighlight.enabled && !style.underlineEnabled
           && style.outlineWidth <= 0.0 && !style.shadowEnabled && !style.glowEnabled;
}

} // namespace

double AppController::playheadSeconds() const
{
    return double(playheadUs_) / 1000000.0;
}

void AppController::setPlayheadSeconds(double seconds)
{
    // A time that is none goes to 0 with the times before it; paused, the playhead lands on a frame.
    const TimeUs us = secondsToUs(seconds).value_or(0);
    setPlayheadUs(playing_ ? us : nearestFrameTimeUs(us, project_.fps));
}

double AppController::durationSeconds() const
{
    return double(project_.durationUs()) / 1000000.0;
}

void AppController::setPlayheadUs(TimeUs us)
{
    const TimeUs endUs = std::max<TimeUs>(0, project_.durationUs());
    const TimeUs clamped = std::clamp<TimeUs>(us, 0, endUs);
    if (clamped == playheadUs_)
        return;
    playheadUs_ = clamped;
    playback_.setPlayheadUs(playheadUs_);
    emit playheadSecondsChanged();
    if (!playing_)
        syncTextOverlaySkip();
}

void AppController::setPlaying(bool playing)
{
    if (playing == playing_)
        return;
    playing_ = playing;
    if (playing) {
        // Playing from the end starts again from the beginning.
        const TimeUs durationUs = project_.durationUs();
        if (durationUs > 0 && playheadUs_ >= durationUs)
            setPlayheadUs(0);
        playback_.setPlayheadUs(playheadUs_);
        playback_.play();
    } else {
        playback_.pause();
    }
    emit playingChanged();
    syncTextOverlaySkip();
}

void AppController::togglePlayback()
{
    // The engine may have stopped by itself: its state, not the flag, decides.
    setPlaying(!playback_.isPlaying());
}

QString AppController::projectName() const
{
    return project_.projectName;
}

int AppController::projectWidth() const
{
    return project_.width;
}

int AppController::projectHeight() const
{
    return project_.height;
}

int AppController::projectFps() const
{
    return project_.fps;
}

int AppController::assetIndexForClip(const Clip& clip) const
{
    if (clip.assetId.isEmpty())
        return -1;
    return project_.assetIndex(clip.assetId);
}

QString AppController::imageUrl(const QString& path) const
{
    if (path.isEmpty())
        return {};
    // Every byte outside the unreserved characters, "/" included, so the provider's "?" is never ambiguous.
    return QStringLiteral("image://ornik/") + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

QString AppController::filmstripTileUrl(const QString& path, int level, double index) const
{
    if (path.isEmpty())
        return {};
    // A missing tile is queued; filmstripTileReady(path) tells QML to ask again.
    const QString tilePath = filmstripCache_.tile(path, level, qint64(index));
    if (tilePath.isEmpty())
        return {};
    return imageUrl(tilePath);
}

QString AppController::filmstripFrameUrl(const QString& path, int frame, int count) const
{
    if (path.isEmpty())
        return {};
    return imageUrl(path) + QStringLiteral("?frame=%1&count=%2").arg(frame).arg(count);
}

QUrl AppController::fileUrl(const QString& path) const
{
    if (path.isEmpty())
        return {};
    return QUrl::fromLocalFile(path);
}

void AppController::syncTextOverlaySkip()
{
    // The inline text editor manages the skip itself.
    if (inlineTextEditing_)
        return;
    QString clipId;
    // The crop tool hides the overlay that would draw the title, so the frame keeps it.
    if (!playing_ && !canvasCropMode_ && isValidClipIndex(selectedTrack_, selectedClip_)) {
        const Clip& clip = project_.tracks.at(selectedTrack_).clips.at(selectedClip_);
        if (clip.type == ClipType::Text && clip.timelineStartUs <= playheadUs_
            && playheadUs_ < clip.timelineStartUs + clip.timelineDurationUs && overlayDrawsTextStyle(clip.textStyle))
            clipId = clip.id;
    }
    playback_.setEditingClipId(clipId);
}

void AppController::emitPreviewFrame()
{
    if (!playback_.isPlaying())
        playback_.setPlayheadUs(playheadUs_);
    emit tracksChanged();
    playback_.refreshFrame();
}
