#pragma once

#include "clippreview/ClipPreviewPlayer.h"
#include "controller/BackgroundJobs.h"
#include "controller/ClipMapCache.h"
#include "controller/ClipboardItem.h"
#include "controller/JobEngines.h"
#include "controller/MessageKind.h"
#include "controller/RecoveryFiles.h"
#include "controller/RecoveryWriter.h"
#include "controller/SaveOutcome.h"
#include "controller/ToolJob.h"
#include "fs/FileIdentity.h"
#include "fs/FolderLock.h"
#include "models/ClipListModel.h"
#include "models/TimelineModel.h"
#include "playback/PlaybackEngine.h"

#include "media/AudioBeatAnalysis.h"
#include "media/FilmstripTileCache.h"
#include "media/MediaWaveform.h"
#include "media/WaveformBlockCache.h"
#include "model/Clip.h"
#include "model/Keyframe.h"
#include "model/Project.h"
#include "model/SubtitleCue.h"
#include "model/TimeUs.h"
#include "model/TimelineOps.h"
#include "project/AddonRef.h"
#include "project/MediaEntry.h"
#include "project/WriteRequest.h"
#include "render/ExportSettings.h"
#include "thread/JobToken.h"
#include "timeline/FilmstripUrlSource.h"
#include "timeline/WaveformPeaksSource.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

class AssetLibrary;
class QTimer;
namespace ornik {
struct EffectTemplateEntry;
}

// The one object behind the QML interface ("EditorState"): owns the open project, its undo stack, the
// playback engine, the list models, the single-clip preview player and the filmstrip and waveform caches,
// and holds the editor state QML binds to. Every undoable change takes a copy of the project, changes the
// live project, then pushProjectEdit() and finishEdit().
//
// The implementation is spread over one source file per area (AppController<Area>.cpp); each group below
// names its files. The properties, signals and invokables keep the declared order of the QML surface
// (tests/app/appcontroller_surface.txt), which the meta-object audit checks. Threads: everything on the
// GUI thread; background jobs read only their cancel tokens and flags and post their results back by
// queued invocation.
class AppController : public QObject, public FilmstripUrlSource, public WaveformPeaksSource
{
    Q_OBJECT
    Q_INTERFACES(FilmstripUrlSource WaveformPeaksSource)
    Q_MOC_INCLUDE("library/AssetLibrary.h")
    // Owned services.
    Q_PROPERTY(AssetLibrary* assetLibrary READ assetLibrary CONSTANT)
    Q_PROPERTY(TimelineModel* timelineModel READ timelineModel CONSTANT)
    Q_PROPERTY(ClipListModel* clipListModel READ clipListModel CONSTANT)
    Q_PROPERTY(PlaybackEngine* playback READ playback CONSTANT)
    // Timeline, playhead and editing switches.
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY tracksChanged)
    // Advanced on every tracksChanged: a binding that must follow edits reads it instead of `tracks`,
    // which builds the whole timeline on each read.
    Q_PROPERTY(int tracksRevision READ tracksRevision NOTIFY tracksChanged)
    Q_PROPERTY(double playheadSeconds READ playheadSeconds WRITE setPlayheadSeconds NOTIFY playheadSecondsChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY tracksChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool snapEnabled READ snapEnabled WRITE setSnapEnabled NOTIFY snapEnabledChanged)
    Q_PROPERTY(bool rippleEnabled READ rippleEnabled WRITE setRippleEnabled NOTIFY rippleEnabledChanged)
    Q_PROPERTY(bool autoKeyEnabled READ autoKeyEnabled WRITE setAutoKeyEnabled NOTIFY autoKeyEnabledChanged)
    Q_PROPERTY(QStringList keyframeGraphHiddenProperties READ keyframeGraphHiddenProperties NOTIFY keyframeGraphVisibilityChanged)
    // Beat analysis.
    Q_PROPERTY(QVariantMap beatAnalysis READ beatAnalysis NOTIFY beatAnalysisChanged)
    Q_PROPERTY(bool beatAnalysisRunning READ beatAnalysisRunning NOTIFY beatAnalysisChanged)
    Q_PROPERTY(bool beatGridVisible READ beatGridVisible WRITE setBeatGridVisible NOTIFY beatAnalysisChanged)
    Q_PROPERTY(bool onsetsVisible READ onsetsVisible WRITE setOnsetsVisible NOTIFY beatAnalysisChanged)
    // Subtitle lane.
    Q_PROPERTY(bool subtitleEditing READ subtitleEditing WRITE setSubtitleEditing NOTIFY subtitleEditingChanged)
    Q_PROPERTY(int selectedSubtitleCue READ selectedSubtitleCue WRITE setSelectedSubtitleCue NOTIFY selectedSubtitleCueChanged)
    // Undo.
    Q_PROPERTY(bool undoAvailable READ undoAvailable NOTIFY undoStackChanged)
    Q_PROPERTY(bool redoAvailable READ redoAvailable NOTIFY undoStackChanged)
    // Export and the background tools.
    Q_PROPERTY(bool exportInProgress READ exportInProgress NOTIFY exportInProgressChanged)
    Q_PROPERTY(double exportProgress READ exportProgress NOTIFY exportProgressChanged)
    Q_PROPERTY(bool subtitleGenerating READ subtitleGenerating NOTIFY subtitleGeneratingChanged)
    Q_PROPERTY(double subtitleGenProgress READ subtitleGenProgress NOTIFY subtitleGenProgressChanged)
    Q_PROPERTY(QString subtitleGenStatus READ subtitleGenStatus NOTIFY subtitleGenStatusChanged)
    Q_PROPERTY(bool segmenting READ segmenting NOTIFY segmentingChanged)
    Q_PROPERTY(double segmentProgress READ segmentProgress NOTIFY segmentProgressChanged)
    Q_PROPERTY(QString segmentStatus READ segmentStatus NOTIFY segmentStatusChanged)
    Q_PROPERTY(bool denoising READ denoising NOTIFY denoisingChanged)
    Q_PROPERTY(double denoiseProgress READ denoiseProgress NOTIFY denoiseProgressChanged)
    Q_PROPERTY(QString denoiseStatus READ denoiseStatus NOTIFY denoiseStatusChanged)
    Q_PROPERTY(bool segmentSessionActive READ segmentSessionActive NOTIFY segmentSessionChanged)
    Q_PROPERTY(bool segmentationForTemplate READ segmentationForTemplate NOTIFY segmentSessionChanged)
    Q_PROPERTY(bool segmentEncoding READ segmentEncoding NOTIFY segmentSessionChanged)
    Q_PROPERTY(int segmentRevision READ segmentRevision NOTIFY segmentSessionChanged)
    Q_PROPERTY(QVariantList segmentPoints READ segmentPoints NOTIFY segmentSessionChanged)
    Q_PROPERTY(QSize segmentFrameSize READ segmentFrameSize NOTIFY segmentSessionChanged)
    Q_PROPERTY(bool speedCurveSessionActive READ speedCurveSessionActive NOTIFY speedCurveSessionChanged)
    Q_PROPERTY(QVariantList speedCurvePoints READ speedCurvePoints NOTIFY speedCurveChanged)
    Q_PROPERTY(int speedCurveRevision READ speedCurveRevision NOTIFY speedCurveFrameChanged)
    Q_PROPERTY(QSize speedCurveFrameSize READ speedCurveFrameSize NOTIFY speedCurveFrameChanged)
    Q_PROPERTY(double speedCurveSourceDuration READ speedCurveSourceDuration NOTIFY speedCurveSessionChanged)
    Q_PROPERTY(double speedCurveRetimedDuration READ speedCurveRetimedDuration NOTIFY speedCurveChanged)
    Q_PROPERTY(double speedCurvePosition READ speedCurvePosition NOTIFY speedCurvePositionChanged)
    Q_PROPERTY(double speedCurveSourcePosition READ speedCurveSourcePosition NOTIFY speedCurvePositionChanged)
    Q_PROPERTY(bool speedCurvePlaying READ speedCurvePlaying NOTIFY speedCurvePlayingChanged)
    Q_PROPERTY(QString speedCurveClipName READ speedCurveClipName NOTIFY speedCurveSessionChanged)
    Q_PROPERTY(QString speedCurveClipPath READ speedCurveClipPath NOTIFY speedCurveSessionChanged)
    Q_PROPERTY(QString speedCurveFilmstripPath READ speedCurveFilmstripPath NOTIFY speedCurveSessionChanged)
    Q_PROPERTY(bool faceDetecting READ faceDetecting NOTIFY faceDetectingChanged)
    Q_PROPERTY(double faceDetectProgress READ faceDetectProgress NOTIFY faceDetectProgressChanged)
    Q_PROPERTY(QString faceDetectStatus READ faceDetectStatus NOTIFY faceDetectStatusChanged)
    // Selection and the views of the selected clip and transition.
    Q_PROPERTY(int selectedTrack READ selectedTrack NOTIFY selectionChanged)
    Q_PROPERTY(int selectedClip READ selectedClip NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap selectedClipData READ selectedClipData NOTIFY selectedClipDataChanged)
    Q_PROPERTY(QVariantList selectedClipEffects READ selectedClipEffects NOTIFY selectedClipDataChanged)
    Q_PROPERTY(QVariantList selectedClipAudioEffects READ selectedClipAudioEffects NOTIFY selectedClipDataChanged)
    Q_PROPERTY(QVariantMap selectedTransitionData READ selectedTransitionData NOTIFY selectedTransitionDataChanged)
    Q_PROPERTY(int selectedTransitionTrack READ selectedTransitionTrack NOTIFY selectedTransitionDataChanged)
    Q_PROPERTY(int selectedTransitionLeftClip READ selectedTransitionLeftClip NOTIFY selectedTransitionDataChanged)
    // Preview guides, canvas and text editing.
    Q_PROPERTY(bool guidesEnabled READ guidesEnabled WRITE setGuidesEnabled NOTIFY guidesChanged)
    Q_PROPERTY(QString guideType READ guideType WRITE setGuideType NOTIFY guidesChanged)
    Q_PROPERTY(QVariantMap background READ background NOTIFY backgroundChanged)
    Q_PROPERTY(bool canvasCropMode READ canvasCropMode WRITE setCanvasCropMode NOTIFY canvasCropModeChanged)
    // The project's frame size in pixels and frame rate, notified only when one of them changes.
    Q_PROPERTY(QSize canvasSize READ canvasSize NOTIFY canvasFormatChanged)
    Q_PROPERTY(int canvasFps READ projectFps NOTIFY canvasFormatChanged)
    Q_PROPERTY(bool inlineTextEditing READ inlineTextEditing NOTIFY inlineTextEditingChanged)
    Q_PROPERTY(QVariantList actions READ actions NOTIFY shortcutsChanged)
    Q_PROPERTY(QVariantList bookmarks READ bookmarks NOTIFY bookmarksChanged)
    // The project document.
    Q_PROPERTY(QString projectName READ projectName WRITE setProjectName NOTIFY projectNameChanged)
    Q_PROPERTY(QVariantMap projectMetadata READ projectMetadata NOTIFY projectMetadataChanged)
    Q_PROPERTY(bool packaging READ packaging NOTIFY packagingChanged)
    Q_PROPERTY(double packageProgress READ packageProgress NOTIFY packageProgressChanged)
    Q_PROPERTY(QString lastMessage READ lastMessage NOTIFY lastMessageChanged)
    // "info", "success", "warning" or "error": how lastMessage reads.
    Q_PROPERTY(QString lastMessageKind READ lastMessageKind NOTIFY lastMessageChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(double saveProgress READ saveProgress NOTIFY saveProgressChanged)
    Q_PROPERTY(int draggingAssetIndex READ draggingAssetIndex WRITE setDraggingAssetIndex NOTIFY draggingAssetIndexChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY dirtyChanged)
    Q_PROPERTY(QString currentProjectPath READ currentProjectPath NOTIFY currentProjectPathChanged)
    // An open is under way: from loadProject() until its project is in place or it failed.
    Q_PROPERTY(bool projectLoading READ projectLoading NOTIFY projectLoadingChanged)
    Q_PROPERTY(bool recoveryAvailable READ recoveryAvailable NOTIFY recoveryChanged)
    Q_PROPERTY(QVariantMap recoveryInfo READ recoveryInfo NOTIFY recoveryChanged)
    Q_PROPERTY(QVariantList recentProjects READ recentProjects NOTIFY recentProjectsChanged)
    // What the selection allows.
    Q_PROPERTY(bool separateAudioAvailable READ canSeparateAudioSelection NOTIFY editCapabilitiesChanged)
    Q_PROPERTY(bool unlinkAvailable READ canUnlinkSelection NOTIFY editCapabilitiesChanged)
    Q_PROPERTY(bool mergeAvailable READ canMergeSelection NOTIFY editCapabilitiesChanged)
    Q_PROPERTY(bool projectLayoutChosen READ projectLayoutChosen NOTIFY projectLayoutChosenChanged)

public:
    // `library` is not owned and may be null.
    explicit AppController(AssetLibrary* library, QObject* parent = nullptr);
    // The same on the given playback and preview-player backends (tests: stand-in clocks, outputs,
    // composites and frame reads).
    AppController(AssetLibrary* library, PlaybackEngine::Seams playbackSeams,
                  ClipPreviewPlayer::Backends previewBackends, QObject* parent = nullptr);
    // Cancels every job, export and packaging, stops an extraction and waits until every pool worker it
    // started (the jobs' and startPoolJob's) has returned; their queued results are never delivered.
    ~AppController() override;

    // Property reads and writes and the members C++ calls, by area; the QML invokables follow.

    // Owned services (AppController.cpp).
    AssetLibrary* assetLibrary() const { return library_; }
    TimelineModel* timelineModel() { return &timelineModel_; }
    ClipListModel* clipListModel() { return &clipListModel_; }
    PlaybackEngine* playback() { return &playback_; }

    // Edit commit and undo (AppController.cpp).
    bool undoAvailable() const { return undoStack_.canUndo(); }
    bool redoAvailable() const { return undoStack_.canRedo(); }
    bool hasUnsavedChanges() const { return hasUnsavedChanges_; }
    QString lastMessage() const { return lastMessage_; }
    QString lastMessageKind() const { return messageKindToString(lastMessageKind_); }
    bool isValidClipIndex(int trackIndex, int clipIndex) const;
    // SHA-1 of what the audio mix depends on: mute flags, audio-bearing timing, volume keys.
    QByteArray audioLayoutFingerprint() const;
    bool canvasCropMode() const { return canvasCropMode_; }
    QSize canvasSize() const { return canvasFormat_.size; }
    void setCanvasCropMode(bool enabled);

    // Playhead and playback (AppControllerPlayback.cpp).
    double playheadSeconds() const;
    void setPlayheadSeconds(double seconds);
    double durationSeconds() const;
    bool playing() const { return playing_; }
    void setPlaying(bool playing);
    void setPlayheadUs(ornik::TimeUs us);
    QString projectName() const;
    int assetIndexForClip(const ornik::Clip& clip) const;

    // Settings and shortcuts (AppControllerSettings.cpp).
    QVariantList actions() const;
    bool guidesEnabled() const { return guidesEnabled_; }
    void setGuidesEnabled(bool enabled);
    QString guideType() const { return guideType_; }
    void setGuideType(const QString& type);
    bool autoKeyEnabled() const { return autoKeyEnabled_; }
    void setAutoKeyEnabled(bool enabled);

    // Project document, new, open, save, recent projects and metadata (AppControllerDocument.cpp).
    QByteArray serializeProjectJson() const;
    bool applyProjectJson(const QByteArray& json, QString* error);
    // Makes `project`, read from `document`, the open project; the document gives the editor state
    // saved beside it (snap, ripple, playhead).
    void applyProjectDocument(const QJsonObject& document, ornik::Project project);
    void setProjectLoading(bool loading);
    void setProjectName(const QString& name);
    QString currentProjectPath() const { return currentProjectPath_; }
    bool projectLoading() const { return projectLoading_; }
    QVariantList recentProjects() const;
    void addRecentProject(const QString& path);
    QVariantMap projectMetadata() const;
    // A save runs on a worker (AppControllerSave.cpp): `saving` from its start to its finish step.
    bool saving() const { return saveJob_.running(); }
    double saveProgress() const { return saveJob_.progress(); }

    // Packaging (AppControllerPackaging.cpp).
    bool packaging() const { return packagingJob_.running(); }
    double packageProgress() const { return packagingJob_.progress(); }

    // Autosave and recovery (AppControllerRecovery.cpp).
    static QString recoveryFilePath();
    bool recoveryAvailable() const { return recoveryAvailable_; }
    QVariantMap recoveryInfo() const { return recoveryInfo_; }

    // Export (AppControllerExport.cpp).
    bool exportInProgress() const { return exportJob_.running(); }
    double exportProgress() const { return exportJob_.progress(); }

    // Project setup and background (AppControllerCanvas.cpp).
    QVariantMap background() const;
    bool projectLayoutChosen() const { return projectLayoutChosen_; }

    // Selection (AppControllerSelection.cpp).
    QVariantList selection() const;
    QVariantMap selectedTransitionData() const;
    int selectedTrack() const { return selectedTrack_; }
    int selectedClip() const { return selectedClip_; }
    int selectedTransitionTrack() const { return selectedTransitionTrack_; }
    int selectedTransitionLeftClip() const { return selectedTransitionLeftClip_; }

    // Clip timeline operations, trimming and timing (AppControllerTimeline.cpp).
    ornik::TimeUs clipDurationForAssetIndex(int assetIndex) const;
    bool snapEnabled() const { return snapEnabled_; }
    void setSnapEnabled(bool enabled);
    bool rippleEnabled() const { return rippleEnabled_; }
    void setRippleEnabled(bool enabled);
    ornik::TimeUs sourceDurationForClip(const ornik::Clip& clip) const;

    // Adding generated clips (AppControllerAddClips.cpp).
    // The image clip of a sticker or an emoji: `path` is its picture, thumbnail and filmstrip.
    void addImageOverlayClip(const QString& path, const QString& name, const QString& emoji, double atSeconds,
                             const QString& undoText);

    // Tracks and bookmarks (AppControllerTracks.cpp).
    QVariantList bookmarks() const;
    bool subtitleEditing() const { return subtitleEditing_; }
    void setSubtitleEditing(bool editing);
    int selectedSubtitleCue() const { return selectedSubtitleCue_; }
    void setSelectedSubtitleCue(int cueIndex);
    int draggingAssetIndex() const { return draggingAssetIndex_; }
    void setDraggingAssetIndex(int assetIndex);

    // Keyframes (AppControllerKeyframes.cpp).
    static void applyTangents(ornik::Keyframe<double>& key, double inDx, double inDy, double outDx, double outDy,
                              bool corner);
    // A key of the live project, or null; valid until the project next changes.
    ornik::Keyframe<double>* keyframeAt(int trackIndex, int clipIndex, const QString& prop, double atSeconds);
    void dropKeyframeGraphPropertiesForEffect(int effectIndex);
    QStringList keyframeGraphHiddenProperties() const { return keyframeGraphHiddenProperties_; }

    // Text clips (AppControllerText.cpp).
    bool inlineTextEditing() const { return inlineTextEditing_; }

    // Clip, track, selection and playhead views (AppControllerViews.cpp).
    QVariantMap clipToMap(const ornik::Clip& clip) const;
    QVariantList tracks() const;
    int tracksRevision() const { return tracksRevision_; }
    QVariantMap selectedClipData() const;
    QVariantList selectedClipEffects() const;
    QVariantList selectedClipAudioEffects() const;

    // Beat analysis and beat snapping (AppControllerBeats.cpp). The analysis mixes the timeline over the
    // range on a pool thread; its result feeds the beat grid, the onset markers and the snap targets.
    QVariantMap beatAnalysis() const { return beatAnalysis_; }
    bool beatAnalysisRunning() const { return beatAnalysisRunning_; }
    bool beatGridVisible() const { return beatGridVisible_; }
    void setBeatGridVisible(bool visible);
    bool onsetsVisible() const { return onsetsVisible_; }
    void setOnsetsVisible(bool visible);
    // Stores `result` of the range, analysed on the audio layout `fingerprint`, and clears the running flag.
    void applyBeatAnalysis(const ornik::AudioBeatAnalysis& result, double rangeStart, double rangeDuration,
                           const QByteArray& fingerprint);
    void rebuildBeatSnapTargets();
    // Whether the stored analysis serves `clip` for the template sync mode `sync` ("clip", "onset", ...).
    bool beatAnalysisReadyForClip(const ornik::Clip& clip, const QString& sync) const;
    // Whether the stored analysis was made on the current audio layout over a range that holds `clip`.
    bool beatAnalysisCoversClip(const ornik::Clip& clip) const;
    // Drops the analysis, stored or running, with the template request that waits on it: the project
    // it belongs to is being replaced.
    void resetBeatAnalysis();

    // Waveform peaks (AppControllerWaveform.cpp).
    // The whole-file peaks of `path`, null while missing; valid until the next call on the GUI thread.
    const ornik::MediaWaveform::DensePeaks* densePeaksFor(const QString& path) const;
    // The peaks of values[0 .. n) in `buckets` display values on a 48 dB scale; -1 marks missing data.
    static QVariantList reduceDensePeaks(const QList<float>& values, int n, int buckets);

    // The views of the running tools.
    bool subtitleGenerating() const { return speechJob_.running(); }
    double subtitleGenProgress() const { return speechJob_.progress(); }
    QString subtitleGenStatus() const { return speechJob_.status(); }
    bool segmenting() const { return cutoutJob_.running(); }
    double segmentProgress() const { return cutoutJob_.progress(); }
    QString segmentStatus() const { return cutoutJob_.status(); }
    bool denoising() const { return noiseRemovalJob_.running(); }
    double denoiseProgress() const { return noiseRemovalJob_.progress(); }
    QString denoiseStatus() const { return noiseRemovalJob_.status(); }
    bool segmentSessionActive() const { return segmentSessionActive_; }
    bool segmentationForTemplate() const { return segmentationForTemplate_; }
    bool segmentEncoding() const { return segmentEncoding_; }
    int segmentRevision() const { return segmentRevision_; }
    QVariantList segmentPoints() const { return segmentPoints_; }
    QSize segmentFrameSize() const { return segmentFrame_.size(); }
    bool speedCurveSessionActive() const { return speedCurveSessionActive_; }
    QVariantList speedCurvePoints() const;
    int speedCurveRevision() const { return speedCurveRevision_; }
    QSize speedCurveFrameSize() const { return clipPreviewPlayer_.frameSize(); }
    double speedCurveSourceDuration() const;
    double speedCurveRetimedDuration() const;
    double speedCurvePosition() const;
    double speedCurveSourcePosition() const;
    bool speedCurvePlaying() const { return clipPreviewPlayer_.isPlaying(); }
    QString speedCurveClipName() const { return speedCurveClip_.name; }
    QString speedCurveClipPath() const { return speedCurveClip_.path; }
    QString speedCurveFilmstripPath() const { return speedCurveClip_.filmstripPath; }
    bool faceDetecting() const { return faceJob_.running(); }
    double faceDetectProgress() const { return faceJob_.progress(); }
    QString faceDetectStatus() const { return faceJob_.status(); }

    // Background jobs: the engines and reads they call (AppControllerJobs.cpp). Real by default; set
    // while no job runs (tests: fakes).
    void setJobEngines(JobEngines engines);

    // Cut-out session (AppControllerCutoutSession.cpp): a session for the waiting effect template at the
    // clip's start, then openSegmentationWindowRequested.
    void openSegmentationForTemplate(int trackIndex, int clipIndex);

    // The QML invokables, in their declared order (moc numbers them so). Each run names its files.

    // Keyframe graph visibility (AppControllerKeyframes.cpp).
    Q_INVOKABLE void toggleKeyframeGraphPropertyVisible(const QString& prop);
    Q_INVOKABLE void showKeyframeGraphProperty(const QString& prop);

    // Adding media and generated clips (AppControllerAddClips.cpp; the asset checks in
    // AppControllerTimeline.cpp). Each success is one undo entry and selects the new clip. A negative
    // atSeconds stands for the playhead in the generated-clip commands; the asset commands take it as 0.
    Q_INVOKABLE void addClipFromAsset(int assetIndex);
    Q_INVOKABLE void addClipFromAssetAt(int assetIndex, int trackIndex, double atSeconds);
    Q_INVOKABLE void addClipFromAssetOnNewTrack(int assetIndex, double atSeconds);
    Q_INVOKABLE bool trackAcceptsAsset(int trackIndex, int assetIndex) const;
    Q_INVOKABLE QString trackTypeForAsset(int assetIndex) const;
    Q_INVOKABLE void addTextClip(const QString& text, double atSeconds);
    Q_INVOKABLE void addSubtitleClip(double atSeconds);

    // Subtitle files (AppControllerCues.cpp, AppControllerSubtitles.cpp).
    // A new subtitle clip of the file's cues at `atSeconds`, at the playhead when negative, on the first
    // subtitle track free over its span (a new one at the top when none is). False, with lastMessage set
    // and the project untouched, when the file cannot be read.
    Q_INVOKABLE bool importSubtitleFile(const QUrl& url, double atSeconds = -1);
    // The file's cues into the clip at their own times on the timeline, replacing the clip's cues or
    // added to them. Subtitle files hold timeline times, on import and on export.
    Q_INVOKABLE bool importSubtitleFileIntoClip(int trackIndex, int clipIndex, const QUrl& url,
                                                bool addToCaptions = false);
    Q_INVOKABLE bool exportSubtitleFile(int trackIndex, int clipIndex, const QUrl& url);

    // Speech-to-subtitles (AppControllerSpeechJob.cpp). An empty language lets the transcriber detect it.
    Q_INVOKABLE void generateSubtitlesForClip(int trackIndex, int clipIndex, const QString& language = QString());
    Q_INVOKABLE void cancelSubtitleGeneration();
    Q_INVOKABLE QVariantList whisperLanguages();

    // Cut-out (AppControllerCutoutJob.cpp).
    Q_INVOKABLE void segmentClip(int trackIndex, int clipIndex, const QVariantList& points, const QString& outputMode);
    Q_INVOKABLE void cancelSegmentation();
    Q_INVOKABLE bool segmentationAvailable();
    Q_INVOKABLE QString segmentationModelVariant();

    // Cut-out session: the cut-out window's clip, frame, prompt points and preview mask; the pictures
    // reach QML through SegmentImageStore (AppControllerCutoutSession.cpp).
    Q_INVOKABLE void beginSegmentationSession(int trackIndex, int clipIndex, double seconds, bool forTemplate = false);
    Q_INVOKABLE void endSegmentationSession();

    // Speed-curve session: a private copy of one clip previewed under the curve being edited
    // (AppControllerSpeedCurve.cpp).
    Q_INVOKABLE void beginSpeedCurveSession(int trackIndex, int clipIndex);
    Q_INVOKABLE void endSpeedCurveSession();
    Q_INVOKABLE void setSpeedCurvePoints(const QVariantList& points);
    Q_INVOKABLE void playSpeedCurvePreview();
    Q_INVOKABLE void pauseSpeedCurvePreview();
    Q_INVOKABLE void seekSpeedCurvePreview(double seconds);
    Q_INVOKABLE void seekSpeedCurvePreviewAtSource(double position);
    Q_INVOKABLE void applySpeedCurve();
    Q_INVOKABLE void clearClipSpeedCurve(int trackIndex, int clipIndex);

    // Cut-out session prompts (AppControllerCutoutSession.cpp).
    Q_INVOKABLE void setSegmentationFrame(double seconds);
    Q_INVOKABLE void addSegmentationPoint(double x, double y, bool include);
    Q_INVOKABLE void removeSegmentationPoint(int index);
    Q_INVOKABLE void clearSegmentationPoints();
    Q_INVOKABLE void runSegmentationSession(const QString& outputMode);

    // Noise removal, preview and apply (AppControllerDenoiseJob.cpp).
    Q_INVOKABLE bool denoiseAvailable();
    Q_INVOKABLE void previewDenoise(int trackIndex, int clipIndex, double atSeconds);
    Q_INVOKABLE void applyDenoise(int trackIndex, int clipIndex);
    Q_INVOKABLE void cancelDenoise();

    // Face detection (AppControllerFaceJob.cpp).
    Q_INVOKABLE void detectFacesForClip(int trackIndex, int clipIndex);
    Q_INVOKABLE void cancelFaceDetection();
    Q_INVOKABLE void clearFaceTrack(int trackIndex, int clipIndex);
    Q_INVOKABLE bool faceDetectionAvailable();

    // Shape, sticker and emoji clips (AppControllerAddClips.cpp) and their catalogs
    // (AppControllerCatalogs.cpp, AppControllerStyles.cpp).
    Q_INVOKABLE void addShapeClip(const QString& shapeKind, double atSeconds);
    Q_INVOKABLE void addShapeClipAt(const QString& shapeId, int trackIndex, double atSeconds);
    Q_INVOKABLE void addStickerClip(const QString& stickerId, double atSeconds);
    Q_INVOKABLE QVariantList builtinStickers() const;
    Q_INVOKABLE QVariantList builtinStickerCategories() const;
    Q_INVOKABLE QVariantList emojiCatalog() const;
    Q_INVOKABLE QStringList emojiGroups() const;
    Q_INVOKABLE QString emojiFontFamily() const;
    Q_INVOKABLE void addEmojiClip(const QString& emoji, const QString& name, double atSeconds);
    Q_INVOKABLE QVariantList builtinShapes() const;
    Q_INVOKABLE QVariantList builtinShapeCategories() const;
    Q_INVOKABLE QString shapeSvgPath(const QString& shapeId) const;

    // Preview drags (AppControllerDrags.cpp; the clips under the playhead in AppControllerViews.cpp).
    Q_INVOKABLE QVariantList previewClipsAtPlayhead() const;
    Q_INVOKABLE void beginPreviewDrag(const QString& undoText = QStringLiteral("Edit clip"));
    Q_INVOKABLE void previewSetClipPosition(int trackIndex, int clipIndex, double xPixels, double yPixels);
    Q_INVOKABLE void previewSetClipSize(int trackIndex, int clipIndex, double widthPixels, double heightPixels);
    Q_INVOKABLE void previewSetClipRect(int trackIndex, int clipIndex, double xPixels, double yPixels,
                                        double widthPixels, double heightPixels);
    Q_INVOKABLE void previewSetTextRect(int trackIndex, int clipIndex, double xPixels, double yPixels,
                                        double widthPixels, double heightPixels, int pixelSize);
    Q_INVOKABLE void previewSetClipRotation(int trackIndex, int clipIndex, double degrees);
    Q_INVOKABLE void previewSetClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                            double value);
    Q_INVOKABLE void previewSetEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key,
                                           double value);
    Q_INVOKABLE void previewSetClipSpeed(int trackIndex, int clipIndex, double speed);
    Q_INVOKABLE void previewSetClipMask(int trackIndex, int clipIndex, const QVariantMap& mask);
    Q_INVOKABLE void previewSetClipFade(int trackIndex, int clipIndex, double fadeInSeconds, double fadeOutSeconds);
    Q_INVOKABLE void commitPreviewDrag();
    Q_INVOKABLE void cancelPreviewDrag();

    // Project size (AppControllerPlayback.cpp), setup and background (AppControllerCanvas.cpp).
    Q_INVOKABLE int projectWidth() const;
    Q_INVOKABLE int projectHeight() const;
    Q_INVOKABLE int projectFps() const;
    Q_INVOKABLE void setProjectResolution(int width, int height);
    Q_INVOKABLE void setProjectSetup(int width, int height, int fps);
    Q_INVOKABLE void applyCanvasCrop(double x, double y, double width, double height);
    Q_INVOKABLE void setBackground(const QVariantMap& background);
    Q_INVOKABLE bool timelineHasVisualClips() const;
    Q_INVOKABLE bool shouldConfigureProjectForAsset(int assetIndex) const;
    Q_INVOKABLE QVariantMap suggestedProjectSetupForAsset(int assetIndex) const;
    Q_INVOKABLE void markProjectLayoutChosen();

    // Selection (AppControllerSelection.cpp; clearSelection in AppController.cpp) and the clip views
    // (AppControllerViews.cpp).
    Q_INVOKABLE void selectClip(int trackIndex, int clipIndex);
    Q_INVOKABLE void addToSelection(int trackIndex, int clipIndex);
    Q_INVOKABLE void setSelection(const QVariantList& pairs);
    Q_INVOKABLE void selectAllClips();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE QVariantMap clipAt(int trackIndex, int clipIndex) const;
    Q_INVOKABLE QVariantMap activeVideoClipAtPlayhead() const;
    Q_INVOKABLE QVariantMap activeAudioClipAtPlayhead() const;
    Q_INVOKABLE double sourceTimeAtPlayhead() const;
    Q_INVOKABLE double sourceTimeForClip(const QVariantMap& clip) const;

    // Clip timeline operations, trimming and timing (AppControllerTimeline.cpp; duplicate in
    // AppControllerClipboard.cpp, splitting at a time with linked clips in AppControllerSplit.cpp).
    Q_INVOKABLE void deleteSelectedClip();
    Q_INVOKABLE void duplicateSelectedClip();
    Q_INVOKABLE void moveClip(int trackIndex, int clipIndex, double newStart);
    Q_INVOKABLE void moveClipToTrack(int trackIndex, int clipIndex, int newTrackIndex, double newStart);
    Q_INVOKABLE void alignSelectedClipLeft();
    Q_INVOKABLE void alignSelectedClipRight();
    Q_INVOKABLE void splitSelectedClipLeft();
    Q_INVOKABLE void splitSelectedClipRight();
    Q_INVOKABLE void splitAtPlayhead();
    Q_INVOKABLE void splitClipAt(int trackIndex, int clipIndex, double seconds);
    Q_INVOKABLE void splitClipLeftAt(int trackIndex, int clipIndex, double seconds);
    Q_INVOKABLE void splitClipRightAt(int trackIndex, int clipIndex, double seconds);
    Q_INVOKABLE void trimClipLeft(int trackIndex, int clipIndex, double newStart);
    Q_INVOKABLE void trimClipRight(int trackIndex, int clipIndex, double newEnd);
    Q_INVOKABLE void setClipTrim(int trackIndex, int clipIndex, double inPoint, double outPoint);
    Q_INVOKABLE void setClipStart(int trackIndex, int clipIndex, double start);
    Q_INVOKABLE void setClipDuration(int trackIndex, int clipIndex, double duration);

    // Text clips (AppControllerText.cpp).
    Q_INVOKABLE void setClipTextContent(int trackIndex, int clipIndex, const QString& text);
    Q_INVOKABLE void previewSetClipTextContent(int trackIndex, int clipIndex, const QString& text);
    Q_INVOKABLE void commitTextEdit(int trackIndex, int clipIndex, const QString& text);
    Q_INVOKABLE void beginTextEdit(int trackIndex, int clipIndex);
    Q_INVOKABLE void endTextEdit();

    // Subtitle cues (AppControllerCues.cpp; the playhead reads in AppControllerSubtitles.cpp). Each change
    // is one undo entry and renames the clip after its cue count; bad indices and clips of another kind
    // change nothing. Cue lists from QML hold maps {start, end (seconds, clip-relative), text}.
    Q_INVOKABLE void setSubtitleCues(int trackIndex, int clipIndex, const QVariantList& cues);
    // A live change inside a preview drag, opened as "Adjust subtitle timing" when none is open.
    Q_INVOKABLE void previewSetSubtitleCues(int trackIndex, int clipIndex, const QVariantList& cues);
    Q_INVOKABLE double subtitleLocalPlayheadSeconds(int trackIndex, int clipIndex) const;
    // Retypes the cue under the playhead, or adds one there (up to 3 s, the next cue or the clip end).
    Q_INVOKABLE void upsertSubtitleCueAtPlayhead(int trackIndex, int clipIndex, const QString& text);
    Q_INVOKABLE void seekToSubtitleCue(int trackIndex, int clipIndex, int cueIndex);

    // Text styles (AppControllerStyles.cpp) and fonts (AppControllerCatalogs.cpp).
    Q_INVOKABLE void setTextStyle(int trackIndex, int clipIndex, const QVariantMap& style);
    Q_INVOKABLE void applyTextPreset(int trackIndex, int clipIndex, const QString& presetId);
    Q_INVOKABLE QVariantList textPresets() const;
    Q_INVOKABLE QVariantList fontCatalog() const;
    Q_INVOKABLE QVariantList fontCategories() const;

    // Clip layout, transform, speed, reverse, blend and fades (AppControllerLayout.cpp); what the
    // selection allows (AppControllerSelection.cpp) and its merge, separation and unlinking
    // (AppControllerTimeline.cpp, AppControllerClipboard.cpp); mask and shape styles
    // (AppControllerStyles.cpp).
    Q_INVOKABLE void setClipBlendMode(int trackIndex, int clipIndex, const QString& mode);
    Q_INVOKABLE void setClipSpeed(int trackIndex, int clipIndex, double speed);
    Q_INVOKABLE void setClipReverse(int trackIndex, int clipIndex, bool reverse);
    Q_INVOKABLE void setClipFlip(int trackIndex, int clipIndex, bool flipH, bool flipV);
    Q_INVOKABLE void setClipRotationSnap(int trackIndex, int clipIndex, double degrees);
    Q_INVOKABLE bool canMergeSelection() const;
    Q_INVOKABLE void mergeSelectedClips();
    Q_INVOKABLE bool canSeparateAudioSelection() const;
    Q_INVOKABLE void separateAudioFromSelection();
    Q_INVOKABLE bool canUnlinkSelection() const;
    Q_INVOKABLE void unlinkSelectedClips();
    Q_INVOKABLE void setClipMask(int trackIndex, int clipIndex, const QVariantMap& mask);
    Q_INVOKABLE void setShapeStyle(int trackIndex, int clipIndex, const QVariantMap& style);
    Q_INVOKABLE void setClipFade(int trackIndex, int clipIndex, double fadeInSeconds, double fadeOutSeconds);
    Q_INVOKABLE void setClipFadeCurve(int trackIndex, int clipIndex, const QString& curve);

    // Transitions (AppControllerTransitions.cpp; the live parameter in AppControllerDrags.cpp, the
    // catalog in AppControllerCatalogs.cpp, the transition selection in AppControllerSelection.cpp).
    Q_INVOKABLE void addTransition(int trackIndex, int clipIndex, const QString& kind, double durationSeconds);
    Q_INVOKABLE void removeTransition(int trackIndex, const QString& transitionId);
    Q_INVOKABLE void setTransitionDuration(int trackIndex, const QString& transitionId, double durationSeconds);
    Q_INVOKABLE void setTransitionKind(int trackIndex, const QString& transitionId, const QString& kind);
    Q_INVOKABLE void setTransitionParam(int trackIndex, const QString& transitionId, const QString& key, double value);
    Q_INVOKABLE void previewSetTransitionParam(int trackIndex, const QString& transitionId, const QString& key,
                                               double value);
    Q_INVOKABLE QVariantMap transitionBetweenClips(int trackIndex, int clipIndex) const;
    // A clip of the same video or shape track starts at or after the clip's start and at most 1 ms
    // after its end: a transition out of the clip can be added.
    Q_INVOKABLE bool canAddOutgoingTransition(int trackIndex, int clipIndex) const;
    Q_INVOKABLE QVariantList transitionKinds() const;
    Q_INVOKABLE QVariantList transitionCategories() const;
    Q_INVOKABLE void selectTransition(int trackIndex, int leftClipIndex);
    Q_INVOKABLE void clearTransitionSelection();

    // Keyframes (AppControllerKeyframes.cpp; the live changes in AppControllerDrags.cpp, the transform
    // reset in AppControllerLayout.cpp).
    Q_INVOKABLE void setClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double atSeconds, double value);
    Q_INVOKABLE void removeClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double atSeconds);
    Q_INVOKABLE void previewMoveClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double fromSeconds,
                                             double toSeconds, double value);
    Q_INVOKABLE QVariantList clipKeyframes(int trackIndex, int clipIndex, const QString& prop) const;
    Q_INVOKABLE QStringList clipAnimatedProperties(int trackIndex, int clipIndex) const;
    Q_INVOKABLE bool clipPropertyKeyframesEnabled(int trackIndex, int clipIndex, const QString& prop) const;
    Q_INVOKABLE void setClipPropertyKeyframesEnabled(int trackIndex, int clipIndex, const QString& prop, bool enabled);
    Q_INVOKABLE void toggleClipPropertyKeyframesEnabled(int trackIndex, int clipIndex, const QString& prop);
    Q_INVOKABLE double propertyValueAt(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                       double fallback) const;
    Q_INVOKABLE double propertyBaseValue(int trackIndex, int clipIndex, const QString& prop,
                                         double fallback = 0.0) const;
    Q_INVOKABLE void setKeyframeTangents(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                         double inDx, double inDy, double outDx, double outDy, bool corner);
    Q_INVOKABLE void previewSetKeyframeTangents(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                                double inDx, double inDy, double outDx, double outDy, bool corner);
    Q_INVOKABLE void setKeyframeHold(int trackIndex, int clipIndex, const QString& prop, double atSeconds, bool hold);
    Q_INVOKABLE void setKeyframeInterpolation(int trackIndex, int clipIndex, const QString& prop, const QString& mode);
    Q_INVOKABLE void resetClipTransform(int trackIndex, int clipIndex);

    // Effects, audio effects and effect templates: catalogs (AppControllerCatalogs.cpp), adding
    // (AppControllerEffectsTracks.cpp), templates (AppControllerTemplates.cpp: the catalog template on
    // one clip as one edit, or remembered until the beat analysis or the cut-out it needs has finished),
    // removing and parameters (AppControllerTransitions.cpp), the live parameter (AppControllerDrags.cpp).
    // Adding is one undo entry; bad indices and unknown catalog ids change nothing.
    Q_INVOKABLE QVariantList effectCatalog() const;
    Q_INVOKABLE QVariantList effectCategories() const;
    Q_INVOKABLE QVariantList effectTemplateCatalog() const;
    Q_INVOKABLE QVariantList effectTemplateCategories() const;
    Q_INVOKABLE void addEffect(int trackIndex, int clipIndex, const QString& effectId);
    Q_INVOKABLE void applyEffectTemplate(int trackIndex, int clipIndex, const QString& templateId);
    Q_INVOKABLE void removeEffect(int trackIndex, int clipIndex, int effectIndex);
    Q_INVOKABLE void setEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key, double value);
    Q_INVOKABLE QVariantList audioEffectCatalog() const;
    Q_INVOKABLE QVariantList audioEffectCategories() const;
    Q_INVOKABLE void addAudioEffect(int trackIndex, int clipIndex, const QString& effectId);
    Q_INVOKABLE void removeAudioEffect(int trackIndex, int clipIndex, int effectIndex);
    Q_INVOKABLE void setAudioEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key,
                                         double value);
    Q_INVOKABLE void previewSetAudioEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key,
                                                double value);

    // Tracks and bookmarks (AppControllerTracks.cpp; adding in AppControllerEffectsTracks.cpp, one undo
    // entry each, unknown track types change nothing).
    Q_INVOKABLE void setTrackMuted(int trackIndex, bool muted);
    Q_INVOKABLE void setTrackHidden(int trackIndex, bool hidden);
    Q_INVOKABLE bool trackMuted(int trackIndex) const;
    Q_INVOKABLE bool trackHidden(int trackIndex) const;
    Q_INVOKABLE void setTrackShowWaveform(int trackIndex, bool show);
    Q_INVOKABLE bool trackShowWaveform(int trackIndex) const;
    Q_INVOKABLE void setTrackHeightScale(int trackIndex, double scale);
    Q_INVOKABLE double trackHeightScale(int trackIndex) const;
    Q_INVOKABLE void nudgeTrackHeightScale(int trackIndex, int steps);
    Q_INVOKABLE double trackHeightScaleMin() const;
    Q_INVOKABLE double trackHeightScaleMax() const;
    Q_INVOKABLE void moveTrack(int fromIndex, int toIndex);
    Q_INVOKABLE void addTrack(const QString& type);
    Q_INVOKABLE void removeTrack(int trackIndex);
    Q_INVOKABLE void addBookmark(double seconds, const QString& label);
    Q_INVOKABLE void removeBookmark(int index);
    Q_INVOKABLE void goToBookmark(int index);

    // Freeze frame (AppControllerFreeze.cpp): a five-second still of the video under the playhead.
    Q_INVOKABLE void freezeFrameAtPlayhead();

    // The clip clipboard (AppControllerClipboard.cpp), nudging and the trim pointer
    // (AppControllerTimeline.cpp), the selection test (AppControllerSelection.cpp).
    Q_INVOKABLE void copySelection();
    Q_INVOKABLE void cutSelection();
    Q_INVOKABLE void pasteAtPlayhead();
    Q_INVOKABLE void nudgeSelection(double deltaSeconds);
    Q_INVOKABLE bool selectionContains(int trackIndex, int clipIndex) const;
    // side: < 0 the left trim handle, > 0 the right one, 0 none; heightPx 0 or less draws 28 pixels.
    Q_INVOKABLE void setTimelineTrimCursor(int side, int heightPx = 0);

    // Shortcuts (AppControllerSettings.cpp), playback (AppControllerPlayback.cpp), undo
    // (AppController.cpp) and snapping (AppControllerTimeline.cpp).
    Q_INVOKABLE QString shortcutFor(const QString& actionId) const;
    // Id of the action that holds these keys (in any spelling Qt reads as the same); empty for none.
    Q_INVOKABLE QString actionForShortcut(const QString& keys) const;
    // Takes the keys from any other action that held them.
    Q_INVOKABLE void setShortcut(const QString& actionId, const QString& keys);
    Q_INVOKABLE void triggerAction(const QString& actionId);
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE double snapTime(double seconds) const;
    // snapTime for a clip being moved: the edges of the clips a move of it carries (the selection when it
    // holds the clip, else the clip, and their linked partners) are no targets.
    Q_INVOKABLE double snapMoveTime(double seconds, int trackIndex, int clipIndex) const;

    // Waveform peaks for QML (AppControllerWaveform.cpp): lists of values in 0..1 answered from what is
    // cached, empty while missing; a missing result starts at most one pool job per key, and its ready
    // signal announces it. The project metadata in between (AppControllerDocument.cpp).
    Q_INVOKABLE QVariantList waveformPeaks(const QString& path) const;
    Q_INVOKABLE QVariantList waveformPeaksRange(const QString& path, double startSeconds, double durSeconds,
                                                int buckets) const override;
    Q_INVOKABLE void setProjectMetadata(const QString& title, const QString& author, const QString& description);
    Q_INVOKABLE QVariantList subtitleWaveformPeaks(double startSeconds, double durSeconds, int sampleCount = 240) const;
    // The span of the media clips (video and audio tracks, clips of positive length) in seconds, as
    // {start, duration}; both 0 without one.
    Q_INVOKABLE QVariantMap subtitleWaveformRange() const;

    // Beat analysis (AppControllerBeats.cpp). A range with a non-finite start or end is refused.
    Q_INVOKABLE void analyzeBeats(double startSeconds, double durSeconds);
    // Drops the stored analysis and a running one's result, and hides the beat grid and the onsets. A
    // template request that waited on it has its clip analysed again.
    Q_INVOKABLE void clearBeatAnalysis();

    // The project document (AppControllerDocument.cpp), packaging (AppControllerPackaging.cpp) and
    // recovery (AppControllerRecovery.cpp).
    Q_INVOKABLE void saveProject(const QUrl& url);
    Q_INVOKABLE void packageProject(const QUrl& url);
    Q_INVOKABLE void cancelPackage();
    Q_INVOKABLE void loadProject(const QUrl& url);
    Q_INVOKABLE void newProject();
    Q_INVOKABLE void openRecentProject(const QString& path);
    Q_INVOKABLE void clearRecentProjects();
    Q_INVOKABLE void restoreAutosave();
    Q_INVOKABLE void discardAutosave();
    Q_INVOKABLE void discardUnsavedChanges();

    // Export (AppControllerExport.cpp).
    Q_INVOKABLE QVariantList exportPresets() const;
    Q_INVOKABLE QVariantList exportScaleOptions() const;
    Q_INVOKABLE QVariantList exportVideoCodecs() const;
    Q_INVOKABLE QVariantList exportAudioCodecs() const;
    Q_INVOKABLE QVariantMap exportDefaultSettings() const;
    Q_INVOKABLE QString exportPreferredContainer(const QString& videoCodecId, const QString& audioCodecId) const;
    Q_INVOKABLE QStringList exportSaveFilters(const QString& container) const;
    Q_INVOKABLE QString exportDefaultSuffix(const QString& container) const;
    Q_INVOKABLE void exportProject(const QUrl& outputUrl);
    Q_INVOKABLE void exportWithPreset(const QUrl& outputUrl, const QString& presetId);
    Q_INVOKABLE void exportWithSettings(const QUrl& outputUrl, const QVariantMap& settings);
    Q_INVOKABLE void cancelExport();

    // Media URLs for QML (AppControllerPlayback.cpp).
    Q_INVOKABLE QUrl fileUrl(const QString& path) const;
    Q_INVOKABLE QString imageUrl(const QString& path) const;
    Q_INVOKABLE QString filmstripFrameUrl(const QString& path, int frame, int count) const override;
    Q_INVOKABLE QString filmstripTileUrl(const QString& path, int level, double index) const override;

signals:
    void inlineTextEditRequested(int trackIndex, int clipIndex);
    void inlineTextEditingChanged();
    void tracksChanged();
    void playheadSecondsChanged();
    void playingChanged();
    void snapEnabledChanged();
    void rippleEnabledChanged();
    void autoKeyEnabledChanged();
    void keyframeGraphVisibilityChanged();
    void subtitleEditingChanged();
    void selectedSubtitleCueChanged();
    void undoStackChanged();
    void exportInProgressChanged();
    void exportProgressChanged();
    void subtitleGeneratingChanged();
    void subtitleGenProgressChanged();
    void subtitleGenStatusChanged();
    void subtitleGenerationFinished(bool ok, const QString& message);
    void segmentingChanged();
    void segmentProgressChanged();
    void segmentStatusChanged();
    void segmentationFinished(bool ok, const QString& message);
    void denoisingChanged();
    void denoiseProgressChanged();
    void denoiseStatusChanged();
    void denoisePreviewReady(const QString& originalPath, const QString& cleanPath);
    void denoiseFinished(bool ok, const QString& message);
    void segmentSessionChanged();
    void openSegmentationWindowRequested(int trackIndex, int clipIndex, double startSeconds, double durationSeconds);
    void speedCurveSessionChanged();
    void speedCurveChanged();
    void speedCurveFrameChanged();
    void speedCurvePositionChanged();
    void speedCurvePlayingChanged();
    void speedCurveApplied();
    void faceDetectingChanged();
    void faceDetectProgressChanged();
    void faceDetectStatusChanged();
    void faceDetectionFinished(bool ok, const QString& message);
    void selectionChanged();
    void editCapabilitiesChanged();
    void selectedClipDataChanged();
    void selectedTransitionDataChanged();
    void bookmarksChanged();
    void projectNameChanged();
    void projectMetadataChanged();
    void packagingChanged();
    void packageProgressChanged();
    void packageFinished(bool ok, const QString& message);
    void savingChanged();
    void saveProgressChanged();
    // The end of one save: `message` is lastMessage ("Project saved" or the reason it failed).
    void saveFinished(bool ok, const QString& message);
    void missingAddons(const QVariantList& addons);
    void lastMessageChanged();
    void draggingAssetIndexChanged();
    void exportFinished(bool success);
    void projectMutated();
    void waveformReady(const QString& path);
    void waveformRangeReady(const QString& path);
    void filmstripTileReady(const QString& path);
    void subtitleWaveformReady(double startSeconds, double durSeconds, int sampleCount);
    void beatAnalysisChanged();
    void guidesChanged();
    void shortcutsChanged();
    void canvasCropModeChanged();
    void canvasFormatChanged();
    void backgroundChanged();
    void dirtyChanged();
    void currentProjectPathChanged();
    void projectLoadingChanged();
    void recoveryChanged();
    void recentProjectsChanged();
    void projectLayoutChosenChanged();
    void transformBlocked(const QString& reason);
    void newProjectRequested();
    void openRequested();
    void saveRequested();

private:
    friend class AppControllerTestAccess;
    friend class AppControllerJobs;

    // What an export job runs: Exporter::run unless a test replaced it. Called on a pool thread.
    using ExportRun = std::function<bool(const ornik::Project&, const ornik::ExportSettings&, const QString& outputPath,
                                         QString* error, const std::function<bool(double)>& progress)>;

    // Edit commit and undo (AppController.cpp). An edit: copy the project, change it, push, finish.
    // pushProjectEdit() opens the edit and pushes the undo step without announcing it; finishEdit()
    // announces it once (announceProjectChange()).
    void pushProjectEdit(const ornik::Project& before, const QString& undoText);
    // The text is dropped: an edit clears the message line (set one afterwards with setLastMessage),
    // and the step's name on the undo stack is pushProjectEdit()'s text.
    void finishEdit(const QString& status);
    void onUndoIndexChanged();
    // One tracksChanged, one selectionChanged when the selection differs from the one last announced,
    // one selectedClipDataChanged and one editCapabilitiesChanged; with `stepSignals` also the project
    // values an undo step can change (bookmarks, name, background).
    void announceProjectChange(bool stepSignals);
    // The selection's pairs, primary, transition and their clip ids, to tell whether it changed.
    QVariantList selectionKey() const;
    // Undo and redo first put back the project from before an open drag.
    void cancelDragForUndoStep();
    // Undo and redo keep the selection by clip id: the ids before the step, the pairs after it.
    struct SelectedIds
    {
        QStringList list; // of selection_, in order
        QString primary;
        QString transitionLeft;
        // An undo step's: every clip id before it. The clips the step brings back join the selection.
        std::optional<QSet<QString>> clipsBeforeUndo;
    };
    SelectedIds selectedIds() const;
    void reselectByIds(const SelectedIds& ids);
    // The selection an edit ends with, set between its push and its finish, which announces it once.
    void selectClipUnannounced(int trackIndex, int clipIndex);
    void selectTransitionUnannounced(int trackIndex, int leftClipIndex);
    void stepUndoStack(bool forward);
    void normalizeSelection();
    void setDirty(bool dirty);
    // Runs `job` on the global thread pool; the destructor waits for it. GUI thread.
    void startPoolJob(std::function<void()> job);
    // The status line with its kind; errors are reported again even when the text repeats.
    void setLastMessage(const QString& message, MessageKind kind);
    // Seconds from QML as a time for a command; nothing, with the message saying why, for NaN,
    // infinities and times beyond +-ornik::kMaxTimelineUs. The command then changes nothing.
    std::optional<ornik::TimeUs> commandTimeUs(double seconds);
    // False, with the message saying why, when a number from QML is NaN or infinite: the command then
    // changes nothing. Limits to a range are the command's own (ornik::ValueRange).
    bool commandValuesFinite(std::initializer_list<double> values);
    // Carries the waiting effect-template request on once a beat analysis is stored or dropped, unless
    // the cut-out session serves it (AppControllerTemplates.cpp).
    void resumeTemplateAfterBeatAnalysis();
    // The freeze job's result step (AppControllerFreeze.cpp): the still at `stillPath`, first moved there
    // from `partPath` when that is not empty, as a clip at `playheadUs`; dropped, the part file deleted,
    // when the project is no longer the one of `projectSerial`.
    void addFreezeFrameClip(const QString& stillPath, const QString& partPath, ornik::TimeUs playheadUs,
                            quint64 projectSerial);

    // Construction steps of other areas.
    void loadEditorSettings();       // shortcuts, guides, auto-key (AppControllerSettings.cpp)
    void syncTextOverlaySkip();      // AppControllerPlayback.cpp
    void emitPreviewFrame();         // AppControllerPlayback.cpp
    void writeRecoveryFile();        // AppControllerRecovery.cpp
    void detectRecoveryFile();       // AppControllerRecovery.cpp
    void offerRecovery();            // the offered copy's facts into recoveryInfo (AppControllerRecovery.cpp)
    void deleteRecoveryFile();       // AppControllerRecovery.cpp
    void sweepExtractionDirs();      // AppControllerDocument.cpp
    static void remapProjectPaths(ornik::Project& project, const QHash<QString, QString>& map);
    void restoreFilmstripsAfterLoad();
    void reportMissingCatalogEntries();
    void setCurrentProjectPath(const QString& path);
    ornik::bundle::WriteRequest buildWriteRequest(bool embedAll) const;
    void rememberEmbeddedSources(const QList<ornik::bundle::MediaEntry>& media);
    void reportMissingAddons(const QList<ornik::bundle::AddonRef>& refs);
    // The save worker (AppControllerSave.cpp): snapshot and write, the finish step, and the wait at quit.
    void startSave(const QString& path);
    // False, once, when another window wrote the project's file since this one read or wrote it.
    bool mayReplaceProjectFile();
    void setProjectFileIdentity(const ornik::fs::FileIdentity& identity);
    void finishSave(const std::shared_ptr<SaveOutcome>& outcome);
    void waitForSaves();
    // The recovery writer's outcome of one write, on the GUI thread: says once that crash protection is
    // off, and again when it is back.
    void onRecoveryWritten(bool ok, const QString& folder, const QString& reason);
    void setProjectLayoutChosen(bool chosen);
    // Cuts the clip at the project frame nearest `atUs`, keeping the part after it (`keepRight`) or
    // before it in its place; one undo step, then the clip is selected. Nothing when the cut is refused.
    void splitKeepingOnePart(int trackIndex, int clipIndex, ornik::TimeUs atUs, bool keepRight);
    // reselectByIds, then the transition `transitionId` selected at the left clip it now has, when it
    // is still there (AppControllerSplit.cpp).
    void reselectAfterSplit(const SelectedIds& ids, const QString& transitionId);
    // The clips a move of (trackIndex, clipIndex) carries: the selection when it holds the clip, else the clip.
    QList<ornik::ClipRef> clipsMovedWith(int trackIndex, int clipIndex) const;
    // The end of every adding command (AppControllerAddClips.cpp): `clip` placed on the track from the
    // requested start without overlap, appended, one undo entry from `before`, then selected. Returns
    // its clip index.
    int placeNewClip(const ornik::Project& before, int trackIndex, ornik::Clip clip, ornik::TimeUs requestedStartUs,
                     const QString& undoText);
    // Appends `effect` to `list` of the valid clip, selects that clip alone and makes one undo entry
    // (AppControllerEffectsTracks.cpp).
    void appendClipEffect(int trackIndex, int clipIndex, QList<ornik::Effect> ornik::Clip::*list,
                          ornik::Effect effect, const QString& undoText);
    // One edit that replaces a valid clip with `edited` (AppControllerKeyframes.cpp).
    void commitClipEdit(int trackIndex, int clipIndex, const ornik::Clip& edited, const QString& undoText);
    // A live change of the clip at valid indices (AppControllerDrags.cpp): `change` edits a copy; when it
    // returns true, a drag `undoText` opens unless one is open, the copy replaces the clip (its linked
    // partners take its timing with `syncPartners`) and a frame is asked for. False, with nothing
    // changed, when `change` refused.
    bool applyPreviewClipChange(int trackIndex, int clipIndex, const QString& undoText,
                                const std::function<bool(ornik::Clip&)>& change, bool syncPartners = false);
    // Opens a drag of a setter's own (AppControllerDrags.cpp): the snapshot and the undo text.
    void openPreviewDrag(const QString& undoText);

    // The asset library's side of the controller (AppControllerLibrary.cpp).
    void attachAssetLibrary();    // points the library at the project; drops the old project's analysis
    void connectAssetLibrary();   // its metadata changes to editCapabilitiesChanged
    void adoptAssetPictures(const QString& assetId); // pictures made late reach the clips that lack them
    void adoptPendingPictures();  // one event-loop turn of those adoptions
    void resetAssetLibraryRows(); // after an undo step changed the asset order

    void construct();

    // The speech job's result step: one subtitle clip of the cues at the captured placement.
    void finalizeGeneratedSubtitles(ornik::TimeUs startUs, ornik::TimeUs durationUs, QList<ornik::SubtitleCue> cues);

    // The cut-out launch; the tracking state is seeded on the sampled frame nearest `seedSourceUs` (the
    // frame the prompt points were placed on), frame 0 when none (AppControllerCutoutJob.cpp).
    void startSegmentation(int trackIndex, int clipIndex, const QVariantList& points, const QString& outputMode,
                           std::optional<ornik::TimeUs> seedSourceUs);
    // The cut-out's edit for the modes "mask" and "clips"; false (matte deleted) when the clip is gone.
    bool finalizeSegmentation(const QString& clipId, const QString& mattePath, ornik::TimeUs matteOffsetUs,
                              const QString& outputMode);
    // The cut-out session's steps (AppControllerCutoutSession.cpp). The session's clip found again by
    // its id (its indices updated), null when it is gone.
    const ornik::Clip* findSegmentationClip();
    void requestSegmentationFrame(double seconds);
    void acceptSegmentationFrame(const QImage& frame, std::shared_ptr<const ornik::Sam2Embedding> embedding,
                                 const QString& error, int request);
    void refreshSegmentationPreview();
    void runSegmentationSeed(int request);
    void acceptSegmentationSeed(const ornik::Sam2MaskResult& result, int request);

    // The face scan's result step: the track on the clip found by id, one undo entry, the clip selected.
    // False (the file deleted, the message set) when the clip is gone.
    bool finalizeFaceDetection(const QString& clipId, const QString& faceTrackPath, ornik::TimeUs sourceOffsetUs);
    // The noise-removal apply's result step: the cleaned file as a new audio clip on a new audio track
    // above the clip found by id; reports and emits denoiseFinished either way.
    void finalizeDenoise(const QString& clipId, const QString& outPath);
    // The preview's finish: replaces the stored pair (success) or deletes the new one (failure, reported as
    // `kind`).
    void finishDenoisePreview(bool ok, const QString& message, MessageKind kind, const QString& cleanPath,
                              const QString& originalPath);

    // The effect template `entry` on the valid clip as one edit "Apply effect template"; a non-empty
    // `mattePath` is the matte of a finished cut-out whose time 0 is source time `matteOffsetUs`.
    void applyEffectTemplateInternal(int trackIndex, int clipIndex, const ornik::EffectTemplateEntry& entry,
                                     const QString& mattePath, ornik::TimeUs matteOffsetUs);
    // Points the indices of a derived copy (" (fg)", " (bg)", " (clone)") at its undecorated clip of the
    // same source span and placement; false, indices unchanged, when there is none.
    bool resolveTemplateApplyTarget(int* trackIndex, int* clipIndex) const;
    // The finished template cut-out's resume: the waiting request applied with the new matte.
    void resumeTemplateAfterCutout(const QString& mattePath, ornik::TimeUs matteOffsetUs);
    // The waiting request's clip found again by its id, the request's indices updated; false when it
    // is gone.
    bool locatePendingTemplateClip();
    // Starts the analysis a beat template on `clip` waits for (the clip with some music around it),
    // unless one is running; false when none runs afterwards.
    bool requestTemplateBeatAnalysis(const ornik::Clip& clip);
    // A request waits for a beat analysis (not for a cut-out session).
    bool pendingTemplateWaitsForBeats() const;
    // The waiting request one step on: analysed (again) when the stored analysis does not serve its
    // clip, applied, handed to the cut-out session or ended with a notice saying why.
    void advanceTemplateRequest();

    // The one effect-template request waiting for an analysis or a cut-out. The clip id finds the clip
    // again after edits made while it waits.
    struct PendingTemplate
    {
        int trackIndex = -1;
        int clipIndex = -1;
        QString templateId;
        QString clipId;
    };

    // Members in construction order. Atomic flags (0 or 1) are polled by workers; each tool's ToolJob gives
    // the worker of a run a cancel token of the run's own.
    AssetLibrary* library_ = nullptr; // not owned
    TimelineModel timelineModel_;
    ClipListModel clipListModel_;
    ornik::Project project_;
    PlaybackEngine playback_;
    QUndoStack undoStack_;
    ornik::TimeUs playheadUs_ = 0;
    bool playing_ = false;
    bool snapEnabled_ = true;
    bool rippleEnabled_ = false;
    bool autoKeyEnabled_ = false;
    QStringList keyframeGraphHiddenProperties_;
    bool subtitleEditing_ = false;
    int selectedSubtitleCue_ = -1;
    ToolJob exportJob_{*this, {&AppController::exportInProgressChanged, &AppController::exportProgressChanged}};
    ExportRun exportRun_; // empty: Exporter::run
    ToolJob speechJob_{*this, {&AppController::subtitleGeneratingChanged, &AppController::subtitleGenProgressChanged,
                               &AppController::subtitleGenStatusChanged}};
    ToolJob cutoutJob_{*this, {&AppController::segmentingChanged, &AppController::segmentProgressChanged,
                               &AppController::segmentStatusChanged}};
    std::optional<PendingTemplate> pendingTemplate_;
    ClipPreviewPlayer clipPreviewPlayer_;
    ornik::Clip speedCurveClip_; // the session clip; its speedCurve is the curve being edited
    ornik::ClipRef speedCurveTarget_{-1, -1};
    int speedCurveRevision_ = 0;
    bool speedCurveSessionActive_ = false;
    ToolJob noiseRemovalJob_{*this, {&AppController::denoisingChanged, &AppController::denoiseProgressChanged,
                                     &AppController::denoiseStatusChanged}};
    QString denoisePreviewCleanPath_;    // the stored preview pair; replaced only by a successful preview
    QString denoisePreviewOriginalPath_;
    QHash<QString, QByteArray> embeddedSources_; // media a save keeps inside the bundle -> SHA-256 recorded ("": none)
    QSet<QString> pictureAdoptions_; // assets whose late pictures some clips of the project still lack
    bool pictureAdoptionQueued_ = false; // an adoptPendingPictures turn is posted
    ToolJob packagingJob_{*this, {&AppController::packagingChanged, &AppController::packageProgressChanged}};
    ToolJob faceJob_{*this, {&AppController::faceDetectingChanged, &AppController::faceDetectProgressChanged,
                             &AppController::faceDetectStatusChanged}};
    bool segmentSessionActive_ = false;
    bool segmentationForTemplate_ = false;
    bool segmentEncoding_ = false;
    int segmentRevision_ = 0;
    int loadGeneration_ = 0;
    bool projectLoading_ = false; // a load of generation loadGeneration_ is under way
    quint64 projectSerial_ = 0; // advanced whenever the live project is replaced; jobs carry it
    QImage segmentFrame_;
    QVariantList segmentPoints_;
    int segmentTrackIndex_ = -1;
    int segmentClipIndex_ = -1;
    QString segmentClipId_;
    std::optional<ornik::TimeUs> segmentSourceUs_; // source time of the frame last requested
    std::shared_ptr<const ornik::Sam2Embedding> segmentEmbedding_; // null: none
    int segmentFrameRequest_ = 0; // a frame result counts only while it carries the current value
    int segmentSeedRequest_ = 0;  // likewise for a preview result
    bool segmentSeedRunning_ = false;
    int selectedTrack_ = -1;
    int selectedClip_ = -1;
    int selectedTransitionTrack_ = -1;
    int selectedTransitionLeftClip_ = -1;
    QList<ornik::ClipRef> selection_; // distinct valid pairs after every edit and undo step
    std::optional<SelectedIds> undoStepSelection_; // set while undo or redo steps the stack
    QVariantList announcedSelection_; // selectionKey() at the last selectionChanged
    bool editOpen_ = false;    // from pushProjectEdit() to finishEdit(): the change is announced at the end
    bool pushingEdit_ = false; // while pushProjectEdit() pushes: the index change is the edit's own
    struct SelectedClipDataCache
    {
        ornik::Clip clip;
        ornik::TimeUs playheadUs = 0;
        int assetIndex = -1;
        ornik::TimeUs sourceDurationUs = 0;
        const void* effectCatalog = nullptr;
        const void* audioCatalog = nullptr;
        QVariantMap map;
        bool operator==(const SelectedClipDataCache& other) const
        {
            return clip == other.clip && playheadUs == other.playheadUs && assetIndex == other.assetIndex
                && sourceDurationUs == other.sourceDurationUs && effectCatalog == other.effectCatalog
                && audioCatalog == other.audioCatalog;
        }
    };
    // selectedClipData() of the last read; dropped by selectedClipDataChanged, reused while everything
    // it was built from (the clip, the playhead, the clip's asset and the catalogs) is unchanged.
    mutable std::optional<SelectedClipDataCache> selectedClipDataCache_;
    mutable int selectedClipDataBuilds_ = 0; // read by tests
    int trimCursorDirection_ = 0; // -1 left edge, 0 none, 1 right edge
    int trimCursorSize_ = 0;
    bool guidesEnabled_ = false;
    bool canvasCropMode_ = false;
    struct CanvasFormat
    {
        QSize size;
        int fps = 0;
    };
    CanvasFormat canvasFormat_; // as last notified by canvasFormatChanged
    int tracksRevision_ = 0;
    QString guideType_ = QStringLiteral("thirds");
    QHash<QString, QString> shortcuts_; // action id -> key sequence text
    int draggingAssetIndex_ = -1;
    QString lastMessage_;
    MessageKind lastMessageKind_ = MessageKind::Info;
    bool inlineTextEditing_ = false;
    bool previewDragActive_ = false;
    ornik::Project previewDragBefore_; // meaningful only while previewDragActive_
    QString previewDragText_ = QStringLiteral("Edit clip");
    bool previewDragFromGesture_ = false; // the open drag came from beginPreviewDrag
    bool previewDragAbandoned_ = false;   // undo or redo cancelled that gesture: its later moves and commit do nothing
    QString previewKeyClipId_; // the key a keyframe drag carries: its clip (empty: none), property and first time
    QString previewKeyProp_;
    ornik::TimeUs previewKeyOriginUs_ = 0;
    QList<ClipboardItem> clipboard_; // not part of the project nor of the undo history
    mutable ornik::WaveformBlockCache waveformCache_; // the const range view queues missing blocks
    mutable ornik::FilmstripTileCache filmstripCache_; // the const tile URL builder queues missing tiles
    mutable ClipMapCache clipMapCache_; // the clip maps of the last tracks() read, reused while unchanged
    // Waveform views: filled by their const getters' jobs; GUI thread only.
    mutable QHash<QString, ornik::MediaWaveform::DensePeaks> densePeakCache_; // whole-file peaks per path
    mutable QSet<QString> densePeakPending_;
    mutable QHash<QString, QVariantList> subtitlePeakCache_; // voice peaks per request key
    mutable QSet<QString> subtitlePeakPending_;
    ornik::AudioBeatAnalysis beatResult_;
    QVariantMap beatAnalysis_;
    bool beatAnalysisRunning_ = false;
    quint64 beatGeneration_ = 0; // a beat analysis finishing under an older generation is dropped
    QByteArray beatFingerprint_;
    bool beatGridVisible_ = false;
    bool onsetsVisible_ = false;
    QList<ornik::TimeUs> beatSnapTargets_;
    QString currentProjectPath_;
    // The project's file as this window last read or wrote it: another one at its path when the window
    // saves there was written by another window meanwhile. A save is then refused once; the next save to
    // that same file (`replaceConsent_`) replaces it.
    ornik::fs::FileIdentity projectFileIdentity_;
    std::optional<ornik::fs::FileIdentity> replaceConsent_;
    bool hasUnsavedChanges_ = false;
    quint64 changeCount_ = 0; // advanced by every setDirty(true)
    std::atomic<int> extractionStopRequested_{0}; // set only by the destructor
    std::atomic<int> newestLoad_{0}; // loadGeneration_ as workers see it: an older extraction stops
    std::mutex extractionMutex_; // held by the extraction running; a newer one waits for it to end
    ornik::fs::FolderLock projectFolderLock_; // "projects/<id>" of the open project's unpacked media
    ornik::fs::FolderLock recoveryFolderLock_; // the recovery folder, for the controller's lifetime
    // The media work (pictures) of the newest open's worker: cancelled by a newer open, a new project and
    // the destructor, so that none of them waits on a file.
    std::shared_ptr<ornik::JobToken> openMediaToken_ = std::make_shared<ornik::JobToken>();
    QTimer* autosaveTimer_ = nullptr; // child of the controller
    bool recoveryAvailable_ = false;
    QVariantMap recoveryInfo_;
    RecoveryFiles recoveryFiles_; // this window's recovery copy and the copies it offers; outlives the writer
    RecoveryWriter recoveryWriter_; // its destructor finishes the copy handed over last
    bool recoveryWriteFailing_ = false; // the last recovery write failed and the user was told
    // The running save, GUI thread only: what its finish step needs besides the outcome.
    struct ActiveSave
    {
        QString path;
        QList<ornik::bundle::MediaEntry> media;
        quint64 changesAtSnapshot = 0;
        quint64 projectSerial = 0; // a project made, opened or restored since leaves the open project alone
        QString nameOnSuccess; // the name a project without one takes from its file once it is written
        std::shared_ptr<SaveOutcome> outcome;
    };
    std::optional<ActiveSave> activeSave_;
    std::optional<QUrl> queuedSaveUrl_; // a save asked for while one runs; starts when it ends
    ToolJob saveJob_{*this, {&AppController::savingChanged, &AppController::saveProgressChanged}};
    bool projectLayoutChosen_ = false;
    JobEngines jobEngines_ = JobEngines::real(); // copied by each job at launch
    BackgroundJobs jobs_{this}; // the pool workers of the jobs; closed and waited for by the destructor
};
