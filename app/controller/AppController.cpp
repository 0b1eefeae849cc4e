#include "controller/AppController.h"
#include "thread/QueuedCall.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerJobs.h"
#include "controller/ProjectEditCommand.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ornik {

namespace {

constexpr int kUndoLimit = 50;
constexpr int kAutosaveIntervalMs = 15000;

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 6);
}

} // namespace

std::optional<TimeUs> secondsToUs(double seconds)
{
    const double us = seconds * 1000000.0;
    // 2^63: the first double past the 64-bit range; -2^63 itself still fits.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(us) || us >= kLimit || us < -kLimit)
        return std::nullopt;
    return TimeUs(std::trunc(us));
}

QString invalidTimeText()
{
    return QCoreApplication::translate("AppController", "Invalid time value");
}

QString invalidValueText()
{
    return QCoreApplication::translate("AppController", "Invalid value");
}

QByteArray audioLayoutFingerprint(const Project& project)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const Track& track : project.tracks) {
        if (track.type != TrackType::Video && track.type != TrackType::Audio)
            continue;
        hash.addData(track.muted ? "m" : "-");
        for (const Clip& clip : track.clips) {
            QByteArray text = clip.assetId.toUtf8();
            text += '|' + QByteArray::number(clip.timelineStartUs);
            text += '|' + QByteArray::number(clip.timelineDurationUs);
            text += '|' + QByteArray::number(clip.srcInUs);
            text += '|' + QByteArray::number(clip.srcOutUs);
            text += '|' + number(clip.speed);
            text += '|' + QByteArray::number(int(clip.reverse));
            text += '|' + QByteArray::number(int(clip.suppressEmbeddedAudio));
            text += '|' + QByteArray::number(clip.audioEffects.size());
            for (auto key = clip.volume.keyframes.cbegin(); key != clip.volume.keyframes.cend(); ++key) {
                const Keyframe<double>& k = key.value();
                text += 'v' + QByteArray::number(key.key()) + ':' + number(k.value) + ':' + number(k.inDx) + ':'
                    + number(k.inDy) + ':' + number(k.outDx) + ':' + number(k.outDy) + ':'
                    + QByteArray::number(int(k.hold));
            }
            if (clip.speedCurve.points.size() > 1)
                text += 'c';
            hash.addData(text);
        }
    }
    return hash.result();
}

} // namespace ornik

using namespace ornik;

AppController::AppController(AssetLibrary* library, QObject* parent)
    : AppController(library, PlaybackEngine::Seams{}, ClipPreviewPlayer::Backends{}, parent)
{
}

AppController::AppController(AssetLibrary* library, PlaybackEngine::Seams playbackSeams,
                             ClipPreviewPlayer::Backends previewBackends, QObject* parent)
    : QObject(parent)
    , library_(library)
    , playback_(std::move(playbackSeams))
    , clipPreviewPlayer_(std::move(previewBackends))
{
    construct();
}

void AppController::construct()
{
    // Both projects start from the defaults with a default timeline; the live one gets its own id.
    project_.resetToDefaultTimeline();
    project_.author = QSettings().value(QStringLiteral("authorName")).toString();

    attachAssetLibrary();
    timelineModel_.setProject(&project_);
    clipListModel_.setProject(&project_);

    // First on tracksChanged, so every other receiver reads the new revision and format.
    connect(this, &AppController::tracksChanged, this, [this] {
        ++tracksRevision_;
        const CanvasFormat format{QSize(project_.width, project_.height), project_.fps};
        if (format.size != canvasFormat_.size || format.fps != canvasFormat_.fps) {
            canvasFormat_ = format;
            emit canvasFormatChanged();
        }
    });
    canvasFormat_ = CanvasFormat{QSize(project_.width, project_.height), project_.fps};
    // First on selectedClipDataChanged, so every receiver reads a fresh map.
    connect(this, &AppController::selectedClipDataChanged, this, [this] { selectedClipDataCache_.reset(); });
    announcedSelection_ = selectionKey();
    connect(this, &AppController::selectionChanged, this, [this] { announcedSelection_ = selectionKey(); });
    // Outside an edit, a change of the tracks or of the selection changes these too; an edit announces
    // them once at its end.
    connect(this, &AppController::selectionChanged, this, [this] {
        if (editOpen_)
            return;
        emit selectedClipDataChanged();
        emit editCapabilitiesChanged();
    });
    connect(this, &AppController::tracksChanged, this, [this] {
        if (editOpen_)
            return;
        emit editCapabilitiesChanged();
        emit selectedClipDataChanged();
    });
    connectAssetLibrary();
    connect(&filmstripCache_, &FilmstripTileCache::tileReady, this, &AppController::filmstripTileReady);
    connect(&waveformCache_, &WaveformBlockCache::rangeReady, this, &AppController::waveformRangeReady);
    undoStack_.setUndoLimit(kUndoLimit);
    connect(&undoStack_, &QUndoStack::indexChanged, this, &AppController::undoStackChanged);
    connect(&undoStack_, &QUndoStack::indexChanged, this, &AppController::onUndoIndexChanged);
    connect(&clipPreviewPlayer_, &ClipPreviewPlayer::frameChanged, this, [this] {
        ++speedCurveRevision_;
        emit speedCurveFrameChanged();
    });
    connect(&clipPreviewPlayer_, &ClipPreviewPlayer::frameSizeChanged, this, &AppController::speedCurveFrameChanged);
    connect(&clipPreviewPlayer_, &ClipPreviewPlayer::positionChanged, this, &AppController::speedCurvePositionChanged);
    connect(&clipPreviewPlayer_, &ClipPreviewPlayer::playingChanged, this, &AppController::speedCurvePlayingChanged);
    connect(&clipPreviewPlayer_, &ClipPreviewPlayer::durationChanged, this, &AppController::speedCurveChanged);
    playback_.setProject(&project_);
    connect(&playback_, &PlaybackEngine::playheadUsChanged, this, [this](quint64 us) {
        // While paused the controller's own setPlayheadUs is the only source of the playhead.
        if (!playing_ || TimeUs(us) == playheadUs_)
            return;
        playheadUs_ = TimeUs(us);
        emit playheadSecondsChanged();
    });
    connect(&playback_, &PlaybackEngine::playingChanged, this, [this] {
        // The engine stopped by itself, at the end of the timeline for example.
        if (!playback_.isPlaying() && playing_) {
            playing_ = false;
            emit playingChanged();
        }
    });
    connect(this, &AppController::tracksChanged, this, [this] {
        timelineModel_.refresh();
        clipListModel_.refresh();
        // An edit may move the selected title off the playhead or give it a style the overlay cannot draw.
        syncTextOverlaySkip();
        playback_.setProject(&project_);
        emit selectedTransitionDataChanged();
    });
    connect(this, &AppController::selectionChanged, this,
            [this] { clipListModel_.setTrackIndex(std::max(selectedTrack_, 0)); });

    loadEditorSettings();

    // Worker thread: the outcome of each recovery write travels back to be reported here.
    recoveryWriter_.setOutcome([this](bool ok, const QString& folder, const QString& reason) {
        ornik::queueOnObject(this, [this, ok, folder, reason] { onRecoveryWritten(ok, folder, reason); });
    });
    autosaveTimer_ = new QTimer(this);
    autosaveTimer_->setInterval(kAutosaveIntervalMs);
    autosaveTimer_->setSingleShot(false);
    const auto autosave = [this] {
        if (hasUnsavedChanges_)
            writeRecoveryFile();
    };
    connect(autosaveTimer_, &QTimer::timeout, this, autosave);
    autosaveTimer_->start();
    // The event loop has ended: the copy of the last work is on disk before quit goes on.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this, autosave] {
        waitForSaves();
        autosave();
        recoveryWriter_.waitForWrites();
    });

    detectRecoveryFile();
    sweepExtractionDirs();
}

AppController::~AppController()
{
    // Workers post to this object and the extraction reads its flags here: stop them and let them end
    // before any member goes. Their queued results are never delivered.
    AppControllerJobs::cancelAll(*this);
    extractionStopRequested_ = 1;
    openMediaToken_->cancel();
    jobs_.close();
    // The stack emits indexChanged while it is destroyed; the handler must not run on a dying object.
    disconnect(&undoStack_, nullptr, this, nullptr);
    if (trimCursorDirection_ != 0) {
        QGuiApplication::restoreOverrideCursor();
        trimCursorDirection_ = 0;
        trimCursorSize_ = 0;
    }
}

void AppController::pushProjectEdit(const Project& before, const QString& undoText)
{
    // The crossfades belong to the edit: synced before the after copy is taken, so a redo restores them.
    syncOverlapTransitions(project_);
    editOpen_ = true;
    selectedClipDataCache_.reset();
    pushingEdit_ = true;
    undoStack_.push(new ProjectEditCommand(&project_, before, project_, undoText, [this] { resetAssetLibraryRows(); }));
    pushingEdit_ = false;
    setDirty(true);
}

void AppController::finishEdit(const QString& status)
{
    Q_UNUSED(status)
    const bool pushed = editOpen_;
    editOpen_ = true;
    syncOverlapTransitions(project_);
    normalizeSelection();
    if (!playback_.isPlaying())
        playback_.setPlayheadUs(playheadUs_);
    // An edit that ends the project before the playhead brings it back to the new end.
    setPlayheadUs(playheadUs_);
    subtitlePeakCache_.clear();
    if (!beatAnalysis_.isEmpty() && audioLayoutFingerprint() != beatFingerprint_)
        clearBeatAnalysis();
    announceProjectChange(pushed);
    setLastMessage(QString(), MessageKind::Info);
}

void AppController::onUndoIndexChanged()
{
    // A pushed edit announces itself when it finishes.
    if (pushingEdit_)
        return;
    editOpen_ = true;
    timelineModel_.refresh();
    clipListModel_.refresh();
    if (undoStepSelection_)
        reselectByIds(*std::exchange(undoStepSelection_, std::nullopt));
    normalizeSelection();
    setPlayheadUs(playheadUs_); // clamped to the project's end
    setDirty(true);
    announceProjectChange(true);
}

void AppController::announceProjectChange(bool stepSignals)
{
    editOpen_ = true;
    selectedClipDataCache_.reset();
    emit tracksChanged();
    if (stepSignals) {
        emit bookmarksChanged();
        emit projectNameChanged();
    }
    if (selectionKey() != announcedSelection_)
        emit selectionChanged();
    if (stepSignals)
        emit backgroundChanged();
    editOpen_ = false;
    emit editCapabilitiesChanged();
    emit selectedClipDataChanged();
}

QVariantList AppController::selectionKey() const
{
    const SelectedIds ids = selectedIds();
    return {selection(), selectedTrack_, selectedClip_, selectedTransitionTrack_, selectedTransitionLeftClip_,
            ids.list, ids.primary, ids.transitionLeft};
}

void AppController::undo()
{
    stepUndoStack(false);
}

void AppController::redo()
{
    stepUndoStack(true);
}

void AppController::stepUndoStack(bool forward)
{
    cancelDragForUndoStep();
    if (forward ? !undoStack_.canRedo() : !undoStack_.canUndo())
        return;
    // Read back by the index handler that the step runs.
    undoStepSelection_ = selectedIds();
    if (!forward) {
        QSet<QString> clips;
        for (const Track& track : std::as_const(project_.tracks)) {
            for (const Clip& clip : track.clips)
                clips.insert(clip.id);
        }
        undoStepSelection_->clipsBeforeUndo = std::move(clips);
    }
    if (forward)
        undoStack_.redo();
    else
        undoStack_.undo();
    undoStepSelection_.reset();
}

AppController::SelectedIds AppController::selectedIds() const
{
    const auto idAt = [this](int track, int clip) {
        return isValidClipIndex(track, clip) ? project_.tracks.at(track).clips.at(clip).id : QString();
    };
    SelectedIds ids;
    for (const ClipRef& ref : selection_)
        ids.list.append(idAt(ref.trackIndex, ref.clipIndex));
    ids.primary = idAt(selectedTrack_, selectedClip_);
    ids.transitionLeft = idAt(selectedTransitionTrack_, selectedTransitionLeftClip_);
    return ids;
}

void AppController::reselectByIds(const SelectedIds& ids)
{
    QHash<QString, ClipRef> places;
    for (int t = 0; t < project_.tracks.size(); ++t) {
        const QList<Clip>& clips = project_.tracks.at(t).clips;
        for (int c = 0; c < clips.size(); ++c)
            places.insert(clips.at(c).id, ClipRef{t, c});
    }
    const auto find = [&places](const QString& id) -> std::optional<ClipRef> {
        const auto it = id.isEmpty() ? places.cend() : places.constFind(id);
        return it == places.cend() ? std::nullopt : std::optional<ClipRef>(*it);
    };
    QList<ClipRef> kept;
    for (const QString& id : ids.list) {
        if (const std::optional<ClipRef> ref = find(id))
            kept.append(*ref);
    }
    selection_ = kept;
    const std::optional<ClipRef> primary = find(ids.primary);
    selectedTrack_ = primary ? primary->trackIndex : -1;
    selectedClip_ = primary ? primary->clipIndex : -1;
    const std::optional<ClipRef> left = find(ids.transitionLeft);
    selectedTransitionTrack_ = left ? left->trackIndex : -1;
    selectedTransitionLeftClip_ = left ? left->clipIndex : -1;
    if (!ids.clipsBeforeUndo)
        return;
    // An undone delete selects the clips it puts back (the first of them primary when none was).
    for (int t = 0; t < project_.tracks.size(); ++t) {
        const QList<Clip>& clips = project_.tracks.at(t).clips;
        for (int c = 0; c < clips.size(); ++c) {
            if (ids.clipsBeforeUndo->contains(clips.at(c).id))
                continue;
            selection_.append(ClipRef{t, c});
            if (selectedTrack_ < 0) {
                selectedTrack_ = t;
                selectedClip_ = c;
            }
        }
    }
}

void AppController::cancelDragForUndoStep()
{
    if (!previewDragActive_)
        return;
    const bool fromGesture = previewDragFromGesture_;
    cancelPreviewDrag();
    // The gesture goes on in QML: its moves and its release must not bring the drag back.
    previewDragAbandoned_ = fromGesture;
}

bool AppController::isValidClipIndex(int trackIndex, int clipIndex) const
{
    return trackIndex >= 0 && trackIndex < project_.tracks.size() && clipIndex >= 0
        && clipIndex < project_.tracks.at(trackIndex).clips.size();
}

void AppController::normalizeSelection()
{
    QList<ClipRef> kept;
    for (const ClipRef& ref : std::as_const(selection_)) {
        if (isValidClipIndex(ref.trackIndex, ref.clipIndex) && !kept.contains(ref))
            kept.append(ref);
    }
    selection_ = kept;
    if (selection_.isEmpty()) {
        selectedTrack_ = -1;
        selectedClip_ = -1;
    } else if (!isValidClipIndex(selectedTrack_, selectedClip_)) {
        selectedTrack_ = selection_.last().trackIndex;
        selectedClip_ = selection_.last().clipIndex;
    }
}

void AppController::clearSelection()
{
    if (selectedTrack_ < 0 && selectedClip_ < 0 && selection_.isEmpty() && selectedTransitionTrack_ < 0)
        return;
    selectedTrack_ = -1;
    selectedClip_ = -1;
    selection_.clear();
    selectedTransitionTrack_ = -1;
    selectedTransitionLeftClip_ = -1;
    emit selectionChanged();
    emit selectedTransitionDataChanged();
    syncTextOverlaySkip();
}

void AppController::startPoolJob(std::function<void()> job)
{
    jobs_.start([job = std::move(job)](const BackgroundJobs::Poster&) { job(); });
}

void AppController::setDirty(bool dirty)
{
    if (dirty)
        ++changeCount_;
    if (dirty == hasUnsavedChanges_)
        return;
    hasUnsavedChanges_ = dirty;
    emit dirtyChanged();
}

void AppController::setLastMessage(const QString& text, MessageKind kind)
{
    // Names from outside may hold control characters: a notice shows them written out.
    const QString message = visibleControls(text);
    // A repeated failure is news again (its notice may have been dismissed); other texts are not.
    if (message == lastMessage_ && kind == lastMessageKind_ && (kind != MessageKind::Error || message.isEmpty()))
        return;
    lastMessage_ = message;
    lastMessageKind_ = kind;
    emit lastMessageChanged();
}

std::optional<TimeUs> AppController::commandTimeUs(double seconds)
{
    std::optional<TimeUs> us = secondsToUs(seconds);
    if (us && (*us > kMaxTimelineUs || *us < -kMaxTimelineUs))
        us.reset();
    if (!us)
        setLastMessage(invalidTimeText(), MessageKind::Error);
    return us;
}

bool AppController::commandValuesFinite(std::initializer_list<double> values)
{
    const bool finite = std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    if (!finite)
        setLastMessage(invalidValueText(), MessageKind::Error);
    return finite;
}

QByteArray AppController::audioLayoutFingerprint() const
{
    return ornik::audioLayoutFingerprint(project_);
}

void AppController::setCanvasCropMode(bool enabled)
{
    if (enabled == canvasCropMode_)
        return;
    canvasCropMode_ = enabled;
    syncTextOverlaySkip();
    emit canvasCropModeChanged();
}
