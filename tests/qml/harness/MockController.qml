import QtQml

// Mock of the controller, published as both EditorState and AppController. Read-only properties show
// their "_" backing value, which tests set; every method call is appended to _calls as
// { name, args }. Members of the mock's own start with "_".
QtObject {
    id: mock

    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }
    function _callsNamed(name) {
        return _calls.filter(call => call.name === name)
    }

    readonly property QtObject playback: MockPlaybackEngine {}

    // Project document and status
    property string projectName: "Untitled"
    property bool _hasUnsavedChanges: false
    readonly property bool hasUnsavedChanges: _hasUnsavedChanges
    signal dirtyChanged()
    on_HasUnsavedChangesChanged: dirtyChanged()
    property string _currentProjectPath: ""
    readonly property string currentProjectPath: _currentProjectPath
    property bool _projectLoading: false
    readonly property bool projectLoading: _projectLoading
    property string _lastMessage: ""
    readonly property string lastMessage: _lastMessage
    property string _lastMessageKind: "info"
    readonly property string lastMessageKind: _lastMessageKind
    property var _recentProjects: []
    readonly property var recentProjects: _recentProjects
    property bool _recoveryAvailable: false
    readonly property bool recoveryAvailable: _recoveryAvailable
    property var _recoveryInfo: ({})
    readonly property var recoveryInfo: _recoveryInfo
    signal recoveryChanged()
    on_RecoveryAvailableChanged: recoveryChanged()
    on_RecoveryInfoChanged: recoveryChanged()
    // Whether saveProject writes: true clears the unsaved mark as a successful save does.
    property bool _saveSucceeds: false
    // True: saveProject starts a save that runs on (saving until the test ends it and emits saveFinished).
    property bool _saveRunsOn: false
    property bool _saving: false
    readonly property bool saving: _saving
    property real _saveProgress: 0
    readonly property real saveProgress: _saveProgress
    signal saveFinished(bool ok, string message)
    signal saveRequested()
    signal openRequested()
    signal newProjectRequested()
    // Metadata as the controller maps it; setProjectMetadata stores a change as the controller does
    // (name, the three texts, the unsaved mark) and leaves the dates alone.
    property var _projectMetadata: ({ title: "Untitled", author: "", description: "", createdAt: new Date(NaN),
                                      modifiedAt: new Date(NaN) })
    readonly property var projectMetadata: _projectMetadata
    function setProjectMetadata(title, author, description) {
        _record("setProjectMetadata", [title, author, description])
        const m = _projectMetadata
        if (title === m.title && author === m.author && description === m.description)
            return
        projectName = title
        _projectMetadata = { title: title, author: author, description: description, createdAt: m.createdAt,
                             modifiedAt: m.modifiedAt }
        _hasUnsavedChanges = true
    }
    property bool _projectLayoutChosen: false
    readonly property bool projectLayoutChosen: _projectLayoutChosen
    // Answer of shouldConfigureProjectForAsset and suggestedProjectSetupForAsset.
    property bool _shouldConfigure: false
    property var _suggestedSetup: ({})
    signal missingAddons(var addons)
    signal openSegmentationWindowRequested(int trackIndex, int clipIndex, real startSeconds, real durationSeconds)

    // Timeline and playhead
    property var _tracks: []
    readonly property var tracks: _tracks
    property real _durationSeconds: 0
    readonly property real durationSeconds: _durationSeconds
    on_DurationSecondsChanged: tracksChanged()
    property real playheadSeconds: 0
    property bool playing: false
    property bool snapEnabled: true
    property bool rippleEnabled: false
    property bool autoKeyEnabled: false
    // Bookmarks as { seconds, label }; goToBookmark is only recorded, it moves no playhead.
    property var _bookmarks: []
    readonly property var bookmarks: _bookmarks
    function goToBookmark(index) { _record("goToBookmark", [index]) }

    // Answers of the invokables that have no change signal, written in place by tests: a binding that
    // calls one depends on nothing of it, and sees a change only when it also reads `tracks` and
    // tracksChanged() is emitted, as with the real controller.
    readonly property var _untracked: ({ projectWidth: 1920, projectHeight: 1080, projectFps: 30, activeAudioClip: {} })
    function projectWidth() { return _untracked.projectWidth }
    function projectHeight() { return _untracked.projectHeight }
    function projectFps() { return _untracked.projectFps }
    function activeAudioClipAtPlayhead() { return _untracked.activeAudioClip }
    // As on the real controller: advanced, and the frame format taken up, on every tracksChanged.
    property int _tracksRevision: 0
    readonly property int tracksRevision: _tracksRevision
    property size _canvasSize: Qt.size(1920, 1080)
    readonly property size canvasSize: _canvasSize
    property int _canvasFps: 30
    readonly property int canvasFps: _canvasFps
    signal canvasFormatChanged()
    on_CanvasSizeChanged: canvasFormatChanged()
    on_CanvasFpsChanged: canvasFormatChanged()
    onTracksChanged: {
        _tracksRevision += 1
        if (_canvasSize.width !== _untracked.projectWidth || _canvasSize.height !== _untracked.projectHeight)
            _canvasSize = Qt.size(_untracked.projectWidth, _untracked.projectHeight)
        _canvasFps = _untracked.projectFps
    }

    // Undo
    property bool _undoAvailable: false
    readonly property bool undoAvailable: _undoAvailable
    property bool _redoAvailable: false
    readonly property bool redoAvailable: _redoAvailable
    signal undoStackChanged()
    on_UndoAvailableChanged: undoStackChanged()
    on_RedoAvailableChanged: undoStackChanged()

    // Selection
    property var _selection: []
    readonly property var selection: _selection
    property int _selectedTrack: -1
    readonly property int selectedTrack: _selectedTrack
    property int _selectedClip: -1
    readonly property int selectedClip: _selectedClip
    on_SelectedTrackChanged: selectionChanged()
    on_SelectedClipChanged: selectionChanged()
    // Maps of the selected clip and transition; tests write them and then emit the announcements the
    // controller would (selectionChanged(), selectedTransitionDataChanged()) where the order matters.
    property var _selectedClipData: ({})
    readonly property var selectedClipData: _selectedClipData
    property var _selectedTransitionData: ({})
    readonly property var selectedTransitionData: _selectedTransitionData
    property int _selectedTransitionTrack: -1
    readonly property int selectedTransitionTrack: _selectedTransitionTrack
    property bool subtitleEditing: false
    // Answers of transitionBetweenClips, keyed "<track>:<clip>".
    property var _transitionsBetweenClips: ({})

    // Preview guides and shortcuts
    property bool guidesEnabled: false
    property string guideType: "safe"
    signal guidesChanged()
    onGuidesEnabledChanged: guidesChanged()
    onGuideTypeChanged: guidesChanged()
    property bool canvasCropMode: false
    property var _actions: []
    readonly property var actions: _actions
    signal shortcutsChanged()
    on_ActionsChanged: shortcutsChanged()

    // Long jobs
    property bool _exportInProgress: false
    readonly property bool exportInProgress: _exportInProgress
    property real _exportProgress: 0
    readonly property real exportProgress: _exportProgress
    signal exportFinished(bool success)
    property bool _packaging: false
    readonly property bool packaging: _packaging
    signal packageFinished(bool ok, string message)
    property real _packageProgress: 0
    readonly property real packageProgress: _packageProgress
    function cancelPackage() { _record("cancelPackage", []) }
    signal transformBlocked(string reason)
    property bool _subtitleGenerating: false
    readonly property bool subtitleGenerating: _subtitleGenerating
    signal subtitleGenerationFinished(bool ok, string message)
    property real _subtitleGenProgress: 0
    readonly property real subtitleGenProgress: _subtitleGenProgress
    property string _subtitleGenStatus: ""
    readonly property string subtitleGenStatus: _subtitleGenStatus
    // The language rows whisperLanguages answers; "Auto-detect" alone as without a speech model.
    property var _whisperLanguages: [{ code: "", label: "Auto-detect" }]
    function whisperLanguages() {
        _record("whisperLanguages", [])
        return _whisperLanguages
    }
    function generateSubtitlesForClip(trackIndex, clipIndex, language) {
        _record("generateSubtitlesForClip", [trackIndex, clipIndex, language])
    }
    property var _speedCurvePoints: []
    readonly property var speedCurvePoints: _speedCurvePoints
    signal speedCurveChanged()
    on_SpeedCurvePointsChanged: speedCurveChanged()
    signal speedCurveApplied()
    // Speed-curve session and its preview. setSpeedCurvePoints keeps the curve as the controller
    // normalises it (sorted, clamped, ends pinned, handles within the neighbouring spans) while
    // _speedCurveSessionActive; the preview values are the tests' to set.
    property bool _speedCurveSessionActive: false
    readonly property bool speedCurveSessionActive: _speedCurveSessionActive
    signal speedCurveSessionChanged()
    on_SpeedCurveSessionActiveChanged: speedCurveSessionChanged()
    property int _speedCurveRevision: 0
    readonly property int speedCurveRevision: _speedCurveRevision
    property size _speedCurveFrameSize: Qt.size(-1, -1)
    readonly property size speedCurveFrameSize: _speedCurveFrameSize
    signal speedCurveFrameChanged()
    on_SpeedCurveRevisionChanged: speedCurveFrameChanged()
    on_SpeedCurveFrameSizeChanged: speedCurveFrameChanged()
    property real _speedCurveSourceDuration: 0
    readonly property real speedCurveSourceDuration: _speedCurveSourceDuration
    on_SpeedCurveSourceDurationChanged: speedCurveSessionChanged()
    property real _speedCurveRetimedDuration: 0
    readonly property real speedCurveRetimedDuration: _speedCurveRetimedDuration
    on_SpeedCurveRetimedDurationChanged: speedCurveChanged()
    property real _speedCurvePosition: 0
    readonly property real speedCurvePosition: _speedCurvePosition
    property real _speedCurveSourcePosition: 0
    readonly property real speedCurveSourcePosition: _speedCurveSourcePosition
    // speedCurvePosition's own change signal also announces the source position, as on the controller.
    on_SpeedCurveSourcePositionChanged: speedCurvePositionChanged()
    property bool _speedCurvePlaying: false
    readonly property bool speedCurvePlaying: _speedCurvePlaying
    property string _speedCurveClipPath: ""
    readonly property string speedCurveClipPath: _speedCurveClipPath
    on_SpeedCurveClipPathChanged: speedCurveSessionChanged()
    property string _speedCurveFilmstripPath: ""
    readonly property string speedCurveFilmstripPath: _speedCurveFilmstripPath
    on_SpeedCurveFilmstripPathChanged: speedCurveSessionChanged()
    function setSpeedCurvePoints(points) {
        _record("setSpeedCurvePoints", [points])
        if (!_speedCurveSessionActive)
            return
        const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v))
        const list = points.map(p => ({ pos: clamp(p.pos === undefined ? 0 : Number(p.pos), 0, 1),
                                        speed: clamp(p.speed === undefined ? 1 : Number(p.speed), 0.1, 8),
                                        inDx: Number(p.inDx || 0), inDy: Number(p.inDy || 0),
                                        outDx: Number(p.outDx || 0), outDy: Number(p.outDy || 0),
                                        corner: !!p.corner }))
        if (list.length < 2) {
            _speedCurvePoints = []
            return
        }
        list.sort((a, b) => a.pos - b.pos)
        list[0].pos = 0
        list[list.length - 1].pos = 1
        list.forEach((p, i) => {
            p.inDx = i === 0 ? 0 : clamp(p.inDx, -(p.pos - list[i - 1].pos), 0)
            p.outDx = i === list.length - 1 ? 0 : clamp(p.outDx, 0, list[i + 1].pos - p.pos)
        })
        _speedCurvePoints = list
    }
    function playSpeedCurvePreview() { _record("playSpeedCurvePreview", []) }
    function pauseSpeedCurvePreview() { _record("pauseSpeedCurvePreview", []) }
    function seekSpeedCurvePreviewAtSource(position) { _record("seekSpeedCurvePreviewAtSource", [position]) }
    function applySpeedCurve() { _record("applySpeedCurve", []) }
    // Whole-file peaks: _waveformPeaks[path], else the empty list of peaks not computed yet. Called
    // from a binding, so recorded untracked; tests change the table's entries, never the table, so
    // that new peaks show only when waveformReady announces them.
    readonly property var _waveformPeaks: ({})
    signal waveformReady(string path)
    function waveformPeaks(path) {
        _recordUntracked("waveformPeaks", [path])
        return _waveformPeaks[path] || []
    }

    // Cut-out session
    property bool _segmentSessionActive: false
    readonly property bool segmentSessionActive: _segmentSessionActive
    property bool _segmentationForTemplate: false
    readonly property bool segmentationForTemplate: _segmentationForTemplate
    property bool _segmentEncoding: false
    readonly property bool segmentEncoding: _segmentEncoding
    property int _segmentRevision: 0
    readonly property int segmentRevision: _segmentRevision
    property var _segmentPoints: []
    readonly property var segmentPoints: _segmentPoints
    property size _segmentFrameSize: Qt.size(0, 0)
    readonly property size segmentFrameSize: _segmentFrameSize
    signal segmentSessionChanged()
    on_SegmentSessionActiveChanged: segmentSessionChanged()
    on_SegmentationForTemplateChanged: segmentSessionChanged()
    on_SegmentEncodingChanged: segmentSessionChanged()
    on_SegmentRevisionChanged: segmentSessionChanged()
    on_SegmentPointsChanged: segmentSessionChanged()
    on_SegmentFrameSizeChanged: segmentSessionChanged()
    function beginSegmentationSession(trackIndex, clipIndex, seconds, forTemplate) {
        _record("beginSegmentationSession", [trackIndex, clipIndex, seconds, forTemplate])
    }
    function endSegmentationSession() { _record("endSegmentationSession", []) }
    function setSegmentationFrame(seconds) { _record("setSegmentationFrame", [seconds]) }
    function addSegmentationPoint(x, y, include) { _record("addSegmentationPoint", [x, y, include]) }
    function removeSegmentationPoint(index) { _record("removeSegmentationPoint", [index]) }
    function clearSegmentationPoints() { _record("clearSegmentationPoints", []) }
    function runSegmentationSession(outputMode) { _record("runSegmentationSession", [outputMode]) }
    function applyEffectTemplate(trackIndex, clipIndex, templateId) {
        _record("applyEffectTemplate", [trackIndex, clipIndex, templateId])
    }

    // Keyframes and preview drags. The two queries answer from _keyframeAnswers, written in place by
    // tests like _untracked: `values` maps a property key to its value at any time (the fallback when
    // absent), `disabled` lists the keys whose keyframes are switched off.
    readonly property var _keyframeAnswers: ({ values: {}, disabled: [] })
    function propertyValueAt(trackIndex, clipIndex, prop, atSeconds, fallback) {
        _recordUntracked("propertyValueAt", [trackIndex, clipIndex, prop, atSeconds, fallback])
        const value = _keyframeAnswers.values[prop]
        return value !== undefined ? value : fallback
    }
    function clipPropertyKeyframesEnabled(trackIndex, clipIndex, prop) {
        _recordUntracked("clipPropertyKeyframesEnabled", [trackIndex, clipIndex, prop])
        return _keyframeAnswers.disabled.indexOf(prop) < 0
    }
    function toggleClipPropertyKeyframesEnabled(trackIndex, clipIndex, prop) {
        _record("toggleClipPropertyKeyframesEnabled", [trackIndex, clipIndex, prop])
    }
    function setClipKeyframe(trackIndex, clipIndex, prop, atSeconds, value) {
        _record("setClipKeyframe", [trackIndex, clipIndex, prop, atSeconds, value])
    }
    function removeClipKeyframe(trackIndex, clipIndex, prop, atSeconds) {
        _record("removeClipKeyframe", [trackIndex, clipIndex, prop, atSeconds])
    }
    function setKeyframeInterpolation(trackIndex, clipIndex, prop, mode) {
        _record("setKeyframeInterpolation", [trackIndex, clipIndex, prop, mode])
    }
    function showKeyframeGraphProperty(prop) { _record("showKeyframeGraphProperty", [prop]) }
    function beginPreviewDrag(undoText) { _record("beginPreviewDrag", [undoText]) }
    function commitPreviewDrag() { _record("commitPreviewDrag", []) }
    function previewSetClipKeyframe(trackIndex, clipIndex, prop, atSeconds, value) {
        _record("previewSetClipKeyframe", [trackIndex, clipIndex, prop, atSeconds, value])
    }

    // Transform commands of the position tab, only recorded.
    function setClipRotationSnap(trackIndex, clipIndex, degrees) { _record("setClipRotationSnap", [trackIndex, clipIndex, degrees]) }
    function setClipFlip(trackIndex, clipIndex, flipH, flipV) { _record("setClipFlip", [trackIndex, clipIndex, flipH, flipV]) }
    function resetClipTransform(trackIndex, clipIndex) { _record("resetClipTransform", [trackIndex, clipIndex]) }

    // Speed, reverse and fades of the speed tab, only recorded.
    function setClipSpeed(trackIndex, clipIndex, speed) { _record("setClipSpeed", [trackIndex, clipIndex, speed]) }
    function previewSetClipSpeed(trackIndex, clipIndex, speed) { _record("previewSetClipSpeed", [trackIndex, clipIndex, speed]) }
    function setClipReverse(trackIndex, clipIndex, reverse) { _record("setClipReverse", [trackIndex, clipIndex, reverse]) }
    function setClipFade(trackIndex, clipIndex, fadeInSeconds, fadeOutSeconds) {
        _record("setClipFade", [trackIndex, clipIndex, fadeInSeconds, fadeOutSeconds])
    }
    function previewSetClipFade(trackIndex, clipIndex, fadeInSeconds, fadeOutSeconds) {
        _record("previewSetClipFade", [trackIndex, clipIndex, fadeInSeconds, fadeOutSeconds])
    }
    function setClipFadeCurve(trackIndex, clipIndex, curve) { _record("setClipFadeCurve", [trackIndex, clipIndex, curve]) }
    function clearClipSpeedCurve(trackIndex, clipIndex) { _record("clearClipSpeedCurve", [trackIndex, clipIndex]) }

    // Timing commands of the general tab, only recorded.
    function setClipStart(trackIndex, clipIndex, start) { _record("setClipStart", [trackIndex, clipIndex, start]) }
    function setClipDuration(trackIndex, clipIndex, duration) { _record("setClipDuration", [trackIndex, clipIndex, duration]) }
    function setClipTrim(trackIndex, clipIndex, inPoint, outPoint) {
        _record("setClipTrim", [trackIndex, clipIndex, inPoint, outPoint])
    }

    // The audio tab: its clip's audio effects, the job flags and the answers without change notice, which
    // _audioAnswers holds (written in place by tests, like _untracked).
    readonly property var selectedClipAudioEffects: _selectedClipData.audioEffects || []
    property bool _denoising: false
    readonly property bool denoising: _denoising
    readonly property var _audioAnswers: ({ denoiseAvailable: false, audioEffectCatalog: [] })
    function denoiseAvailable() {
        _recordUntracked("denoiseAvailable", [])
        return _audioAnswers.denoiseAvailable
    }
    function audioEffectCatalog() {
        _recordUntracked("audioEffectCatalog", [])
        return _audioAnswers.audioEffectCatalog
    }

    // The effects tab and the audio effect rack: the clip's visual effects (from _selectedClipData), the
    // face scan's flags and the edits, only recorded; faceDetectionAvailable answers
    // _effectAnswers.faceDetectionAvailable (written in place by tests, like _untracked).
    readonly property var selectedClipEffects: _selectedClipData.effects || []
    property bool _faceDetecting: false
    readonly property bool faceDetecting: _faceDetecting
    property real _faceDetectProgress: 0
    readonly property real faceDetectProgress: _faceDetectProgress
    property string _faceDetectStatus: ""
    readonly property string faceDetectStatus: _faceDetectStatus
    readonly property var _effectAnswers: ({ faceDetectionAvailable: false })
    function faceDetectionAvailable() {
        _recordUntracked("faceDetectionAvailable", [])
        return _effectAnswers.faceDetectionAvailable
    }
    function detectFacesForClip(trackIndex, clipIndex) { _record("detectFacesForClip", [trackIndex, clipIndex]) }
    function clearFaceTrack(trackIndex, clipIndex) { _record("clearFaceTrack", [trackIndex, clipIndex]) }
    function cancelFaceDetection() { _record("cancelFaceDetection", []) }
    function removeEffect(trackIndex, clipIndex, effectIndex) { _record("removeEffect", [trackIndex, clipIndex, effectIndex]) }
    function setEffectParam(trackIndex, clipIndex, effectIndex, key, value) {
        _record("setEffectParam", [trackIndex, clipIndex, effectIndex, key, value])
    }
    function removeAudioEffect(trackIndex, clipIndex, effectIndex) {
        _record("removeAudioEffect", [trackIndex, clipIndex, effectIndex])
    }
    function setAudioEffectParam(trackIndex, clipIndex, effectIndex, key, value) {
        _record("setAudioEffectParam", [trackIndex, clipIndex, effectIndex, key, value])
    }
    function previewSetAudioEffectParam(trackIndex, clipIndex, effectIndex, key, value) {
        _record("previewSetAudioEffectParam", [trackIndex, clipIndex, effectIndex, key, value])
    }

    // The tool windows' jobs: noise-removal preview and apply, the cut-out job's progress, the cancels
    // and the model's variant, recorded; tests drive the state through the "_" fields and the signals
    // (whole-file peaks: waveformPeaks with the speed-curve window's block).
    property real _denoiseProgress: 0
    readonly property real denoiseProgress: _denoiseProgress
    property string _denoiseStatus: ""
    readonly property string denoiseStatus: _denoiseStatus
    signal denoisePreviewReady(string originalPath, string cleanPath)
    signal denoiseFinished(bool ok, string message)
    function previewDenoise(trackIndex, clipIndex, atSeconds) { _record("previewDenoise", [trackIndex, clipIndex, atSeconds]) }
    function applyDenoise(trackIndex, clipIndex) { _record("applyDenoise", [trackIndex, clipIndex]) }
    function cancelDenoise() { _record("cancelDenoise", []) }
    property real _segmentProgress: 0
    readonly property real segmentProgress: _segmentProgress
    property string _segmentStatus: ""
    readonly property string segmentStatus: _segmentStatus
    signal segmentationFinished(bool ok, string message)
    function cancelSegmentation() { _record("cancelSegmentation", []) }
    property string _segmentationModelVariant: ""
    function segmentationModelVariant() {
        _recordUntracked("segmentationModelVariant", [])
        return _segmentationModelVariant
    }

    function undo() { _record("undo", []) }
    function redo() { _record("redo", []) }
    function clearSelection() { _record("clearSelection", []) }
    function togglePlayback() { _record("togglePlayback", []) }
    function triggerAction(actionId) { _record("triggerAction", [actionId]) }
    // The timeline's tool keys, outside the table, as the controller holds them.
    property var _toolChords: ({ selectTool: "V", splitTool: "B" })
    function shortcutFor(actionId) {
        if (_toolChords[actionId] !== undefined)
            return _toolChords[actionId]
        _record("shortcutFor", [actionId])
        const action = _actions.find(a => a.id === actionId)
        return action ? action.shortcut : ""
    }
    function actionForShortcut(keys) {
        const action = keys !== "" ? _actions.find(a => a.shortcut === keys) : undefined
        return action ? action.id : ""
    }
    // A known id takes the chord into the table, from any action that held it, which notifies
    // shortcutsChanged.
    function setShortcut(actionId, keys) {
        _record("setShortcut", [actionId, keys])
        if (_actions.some(a => a.id === actionId))
            _actions = _actions.map(a => a.id === actionId ? { id: a.id, label: a.label, shortcut: keys }
                                    : keys !== "" && a.shortcut === keys ? { id: a.id, label: a.label, shortcut: "" }
                                    : a)
    }
    function newProject() { _record("newProject", []) }
    function loadProject(url) { _record("loadProject", [url]) }
    function saveProject(url) {
        _record("saveProject", [url])
        if (_saveRunsOn)
            _saving = true
        else if (_saveSucceeds)
            _hasUnsavedChanges = false
    }
    function openRecentProject(path) { _record("openRecentProject", [path]) }
    function clearRecentProjects() { _record("clearRecentProjects", []) }
    function packageProject(url) { _record("packageProject", [url]) }
    function exportProject(outputUrl) { _record("exportProject", [outputUrl]) }
    function cancelExport() { _record("cancelExport", []) }

    // Export settings: the controller's codec tables, with every encoder available and a 1920x1080
    // project's scale options; tests replace the "_export" lists. The container rules are the
    // controller's.
    readonly property var _x264Presets: ["ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow",
                                         "slower", "veryslow"]
    function _numberPresets(last) { return Array.from({ length: last + 1 }, (_, i) => String(i)) }
    // [id, label, mode ("both", "bitrate" or "lossless"), presets, default preset, default crf, container]
    property var _exportVideoCodecs: [
        ["av1_svt", "AV1 (SVT)", "both", _numberPresets(12), "6", 35, "mp4"],
        ["av1_svt_10", "AV1 10-bit (SVT)", "both", _numberPresets(12), "6", 35, "mkv"],
        ["ffv1", "FFV1", "lossless", [], "", 0, "mkv"],
        ["h264", "H.264 (x264)", "both", _x264Presets, "medium", 23, "mp4"],
        ["h264_10", "H.264 10-bit (x264)", "both", _x264Presets, "medium", 23, "mkv"],
        ["h265", "H.265 (x265)", "both", _x264Presets, "medium", 28, "mp4"],
        ["h265_10", "H.265 10-bit (x265)", "both", _x264Presets, "medium", 28, "mkv"],
        ["h265_12", "H.265 12-bit (x265)", "both", _x264Presets, "medium", 28, "mkv"],
        ["mpeg4", "MPEG-4", "bitrate", [], "", 0, "mp4"],
        ["mpeg2", "MPEG-2", "bitrate", [], "", 0, "mkv"],
        ["vp8", "VP8", "both", _numberPresets(8), "4", 10, "webm"],
        ["vp9", "VP9", "both", _numberPresets(8), "4", 32, "webm"],
        ["vp9_10", "VP9 10-bit", "both", _numberPresets(8), "4", 32, "webm"],
        ["dnxhr", "DNxHR", "bitrate", [], "", 0, "mkv"],
        ["dnxhr_10", "DNxHR 10-bit", "bitrate", [], "", 0, "mkv"],
        ["prores", "ProRes", "lossless", [], "", 0, "mkv"],
        ["theora", "Theora", "bitrate", [], "", 0, "mkv"]
    ].map(row => ({ id: row[0], label: row[1], available: true, supportsCrf: row[2] === "both",
                    supportsBitrate: row[2] !== "lossless", lossless: row[2] === "lossless",
                    supportsPreset: row[3].length > 0, presets: row[3], defaultPreset: row[4],
                    defaultCrf: row[5], container: row[6] }))
    property var _exportAudioCodecs: [
        ["aac", "AAC", false, "mp4"], ["opus", "Opus", false, "webm"], ["mp3", "MP3", false, "mp4"],
        ["ac3", "AC3", false, "mp4"], ["flac", "FLAC", true, "mkv"]
    ].map(row => ({ id: row[0], label: row[1], available: true, lossless: row[2], container: row[3] }))
    property var _exportScaleOptions: [
        { id: "source", label: "Same as project · 1920×1080", targetHeight: 0, width: 1920, height: 1080, videoBitrateKbps: 16000 },
        { id: "720p", label: "720p · 1280×720", targetHeight: 720, width: 1280, height: 720, videoBitrateKbps: 8000 },
        { id: "480p", label: "480p · 852×480", targetHeight: 480, width: 852, height: 480, videoBitrateKbps: 4000 }
    ]
    property var _exportDefaults: ({ targetHeight: 0, videoCodecId: "h264", audioCodecId: "aac", rateControl: "crf",
                                     crf: 23, videoBitrateKbps: 12000, videoPreset: "medium", audioBitrateKbps: 192 })
    function exportVideoCodecs() { return _exportVideoCodecs }
    function exportAudioCodecs() { return _exportAudioCodecs }
    function exportScaleOptions() { return _exportScaleOptions }
    function exportDefaultSettings() { return Object.assign({}, _exportDefaults) }
    function exportPreferredContainer(videoCodecId, audioCodecId) {
        const video = _exportVideoCodecs.find(row => row.id === videoCodecId)
        const audio = _exportAudioCodecs.find(row => row.id === audioCodecId)
        const videoContainer = video ? video.container : "mkv"
        const audioContainer = audio ? audio.container : "mkv"
        if (videoContainer === "webm")
            return audioContainer === "webm" || audioCodecId === "opus" || audioCodecId === "vorbis" ? "webm" : "mkv"
        if (videoContainer === "mp4")
            return audioContainer === "mp4" ? "mp4" : "mkv"
        return "mkv"
    }
    function exportSaveFilters(container) {
        if (container === "webm")
            return ["WebM video (*.webm)"]
        return container === "mkv" ? ["Matroska video (*.mkv)", "MP4 video (*.mp4)"]
                                   : ["MP4 video (*.mp4)", "Matroska video (*.mkv)"]
    }
    function exportDefaultSuffix(container) { return container === "webm" || container === "mkv" ? container : "mp4" }
    function exportWithSettings(outputUrl, settings) { _record("exportWithSettings", [outputUrl, settings]) }
    function restoreAutosave() { _record("restoreAutosave", []) }
    function discardAutosave() { _record("discardAutosave", []) }
    function discardUnsavedChanges() { _record("discardUnsavedChanges", []) }
    function markProjectLayoutChosen() {
        _record("markProjectLayoutChosen", [])
        _projectLayoutChosen = true
    }
    function shouldConfigureProjectForAsset(assetIndex) {
        _record("shouldConfigureProjectForAsset", [assetIndex])
        return _shouldConfigure
    }
    function suggestedProjectSetupForAsset(assetIndex) {
        _record("suggestedProjectSetupForAsset", [assetIndex])
        return _suggestedSetup
    }
    function setProjectSetup(width, height, fps) { _record("setProjectSetup", [width, height, fps]) }

    // The library panel: adding an asset and the row of a media card being dragged.
    property int draggingAssetIndex: -1
    function addClipFromAsset(assetIndex) { _record("addClipFromAsset", [assetIndex]) }
    function cancelSubtitleGeneration() { _record("cancelSubtitleGeneration", []) }
    // Clips added from the library, only recorded; importSubtitleFile answers _importSubtitleSucceeds.
    property bool _importSubtitleSucceeds: true
    function addTextClip(text, atSeconds) { _record("addTextClip", [text, atSeconds]) }
    function addSubtitleClip(atSeconds) { _record("addSubtitleClip", [atSeconds]) }
    function importSubtitleFile(url, atSeconds) {
        _record("importSubtitleFile", [url, atSeconds])
        return _importSubtitleSucceeds
    }
    // Project size and background. setProjectResolution is only recorded (tests write _untracked and
    // emit tracksChanged() to show a new size); setBackground merges the partial map as the controller
    // does, without its colour parsing, and announces backgroundChanged.
    function setProjectResolution(width, height) { _record("setProjectResolution", [width, height]) }
    property var _background: ({ kind: "color", color: "#ff000000", blurStrength: 20 })
    readonly property var background: _background
    function setBackground(patch) {
        _record("setBackground", [patch])
        _background = Object.assign({}, _background, patch)
    }
    function beginSpeedCurveSession(trackIndex, clipIndex) { _record("beginSpeedCurveSession", [trackIndex, clipIndex]) }
    function endSpeedCurveSession() { _record("endSpeedCurveSession", []) }
    function transitionBetweenClips(trackIndex, clipIndex) {
        return _transitionsBetweenClips[trackIndex + ":" + clipIndex] || ({})
    }
    function setTransitionDuration(trackIndex, transitionId, durationSeconds) {
        _record("setTransitionDuration", [trackIndex, transitionId, durationSeconds])
    }
    function setTransitionKind(trackIndex, transitionId, kind) { _record("setTransitionKind", [trackIndex, transitionId, kind]) }
    // The transition tab's other calls, only recorded; transitionKinds answers _transitionKinds (rows of
    // kind and label in catalog order), and selectedTransitionLeftClip its "_" value like the track.
    property int _selectedTransitionLeftClip: -1
    readonly property int selectedTransitionLeftClip: _selectedTransitionLeftClip
    property var _transitionKinds: [{ kind: "crossfade", label: "Crossfade" }, { kind: "wipe", label: "Wipe" }]
    function transitionKinds() {
        _recordUntracked("transitionKinds", [])
        return _transitionKinds
    }
    function addTransition(trackIndex, clipIndex, kind, durationSeconds) {
        _record("addTransition", [trackIndex, clipIndex, kind, durationSeconds])
    }
    function removeTransition(trackIndex, transitionId) { _record("removeTransition", [trackIndex, transitionId]) }
    function setTransitionParam(trackIndex, transitionId, key, value) {
        _record("setTransitionParam", [trackIndex, transitionId, key, value])
    }
    function previewSetTransitionParam(trackIndex, transitionId, key, value) {
        _record("previewSetTransitionParam", [trackIndex, transitionId, key, value])
    }
    // The blending tab's one call, only recorded.
    function setClipBlendMode(trackIndex, clipIndex, mode) { _record("setClipBlendMode", [trackIndex, clipIndex, mode]) }
    // The masks and shape tabs' calls, only recorded; segmentationAvailable answers _segmentationAvailable.
    function setClipMask(trackIndex, clipIndex, mask) { _record("setClipMask", [trackIndex, clipIndex, mask]) }
    function previewSetClipMask(trackIndex, clipIndex, mask) { _record("previewSetClipMask", [trackIndex, clipIndex, mask]) }
    function setShapeStyle(trackIndex, clipIndex, style) { _record("setShapeStyle", [trackIndex, clipIndex, style]) }
    property bool _segmentationAvailable: false
    function segmentationAvailable() {
        _record("segmentationAvailable", [])
        return _segmentationAvailable
    }
    property bool _segmenting: false
    readonly property bool segmenting: _segmenting
    function fileUrl(path) {
        _record("fileUrl", [path])
        return path === "" ? "" : "file://" + path
    }
    // Kept apart from _calls: thumbnail bindings call it, and a recorded call would make them depend on
    // _calls. A qrc: or file: URL passes unchanged, so tests load pictures without the "ornik" provider.
    readonly property var _imageUrlRequests: ({ list: [] })
    function imageUrl(path) {
        _imageUrlRequests.list.push(path)
        if (path.startsWith("qrc:") || path.startsWith("file:"))
            return path
        return path === "" ? "" : "image://ornik/" + encodeURIComponent(path)
    }
    // The transition catalog: category rows {id, label} and transition rows (kind, label, category,
    // previewStripPath, previewFrames, params), as tests set them.
    // transitionKinds answers _transitionKinds, declared with the transition tab's calls above.
    property var _transitionCategories: []
    function transitionCategories() {
        _record("transitionCategories", [])
        return _transitionCategories
    }
    // The preset browsers' catalogs as tests set them: category rows {id, label} and preset or template
    // rows (audio-effect rows are _audioAnswers.audioEffectCatalog). The adds are only recorded.
    property var _effectCategories: [{ id: "glitch", label: "Glitch & Distortion" }, { id: "retro", label: "Retro / Analog" },
        { id: "dreamy", label: "Dreamy & Stylish" }, { id: "impact", label: "Impact" }]
    property var _effectCatalog: []
    function effectCategories() {
        _record("effectCategories", [])
        return _effectCategories
    }
    function effectCatalog() {
        _record("effectCatalog", [])
        return _effectCatalog
    }
    function addEffect(trackIndex, clipIndex, effectId) { _record("addEffect", [trackIndex, clipIndex, effectId]) }
    property var _audioEffectCategories: []
    function audioEffectCategories() {
        _record("audioEffectCategories", [])
        return _audioEffectCategories
    }
    function addAudioEffect(trackIndex, clipIndex, effectId) { _record("addAudioEffect", [trackIndex, clipIndex, effectId]) }
    property var _effectTemplateCategories: []
    property var _effectTemplateCatalog: []
    function effectTemplateCategories() {
        _record("effectTemplateCategories", [])
        return _effectTemplateCategories
    }
    function effectTemplateCatalog() {
        _record("effectTemplateCatalog", [])
        return _effectTemplateCatalog
    }
    // The shape catalog as tests set it; shapeSvgPath answers _shapePaths[id], else a plain square
    // on the inset box, recorded without a dependency for the preview's path binding.
    property var _shapeCategories: [{ id: "basic", label: "Basic" }, { id: "arrows", label: "Arrows" }]
    property var _shapes: [
        { id: "rectangle", label: "Rectangle", category: "basic", kind: "rectangle" },
        { id: "ellipse", label: "Ellipse", category: "basic", kind: "ellipse" },
        { id: "arrow-right", label: "Arrow right", category: "arrows", kind: "arrow" },
    ]
    property var _shapePaths: ({})
    function builtinShapeCategories() {
        _record("builtinShapeCategories", [])
        return _shapeCategories
    }
    function builtinShapes() {
        _record("builtinShapes", [])
        return _shapes
    }
    function shapeSvgPath(shapeId) {
        _recordUntracked("shapeSvgPath", [shapeId])
        return _shapePaths[shapeId] !== undefined ? _shapePaths[shapeId] : "M 3 3 L 97 3 L 97 97 L 3 97 Z"
    }
    function addShapeClip(shapeKind, atSeconds) { _record("addShapeClip", [shapeKind, atSeconds]) }

    // Filmstrip pictures. A strip slice is the path as given (tests pass a qrc: or file: URL, which
    // loads without the "ornik" provider) with the slice query; a tile answers its entry of
    // _filmstripTiles, keyed "path|level|index", else "" as a tile not made yet does.
    property var _filmstripTiles: ({})
    signal filmstripTileReady(string path)
    function filmstripFrameUrl(path, frame, count) {
        _recordUntracked("filmstripFrameUrl", [path, frame, count])
        return path === "" ? "" : path + "?frame=" + frame + "&count=" + count
    }
    function filmstripTileUrl(path, level, index) {
        _recordUntracked("filmstripTileUrl", [path, level, index])
        return _filmstripTiles[path + "|" + level + "|" + index] || ""
    }
    // Clip items: waveform slices, the trim cursor and the menu's capability flags. waveformPeaksRange
    // is called from a binding and recorded untracked; it answers _waveformLevels (one level per bucket).
    property var _waveformLevels: []
    signal waveformRangeReady(string path)
    function waveformPeaksRange(path, startSeconds, durationSeconds, buckets) {
        _recordUntracked("waveformPeaksRange", [path, startSeconds, durationSeconds, buckets])
        const count = Math.min(buckets, 4096)
        return path === "" || durationSeconds <= 0 || buckets <= 0 ? []
            : Array.from({ length: count }, (_, i) => _waveformLevels.length ? _waveformLevels[i % _waveformLevels.length] : 0)
    }
    function setTimelineTrimCursor(side, heightPx) { _record("setTimelineTrimCursor", [side, heightPx]) }
    signal editCapabilitiesChanged()
    property bool _separateAudioAvailable: false
    readonly property bool separateAudioAvailable: _separateAudioAvailable
    property bool _unlinkAvailable: false
    readonly property bool unlinkAvailable: _unlinkAvailable
    on_SeparateAudioAvailableChanged: editCapabilitiesChanged()
    on_UnlinkAvailableChanged: editCapabilitiesChanged()
    property bool _mergeAvailable: false
    readonly property bool mergeAvailable: _mergeAvailable
    on_MergeAvailableChanged: editCapabilitiesChanged()

    // _record for calls made from bindings: appends to _calls without reading it, so the calling
    // bindings do not depend on _calls (with many callers, each append would evaluate all of them again).
    readonly property var _untrackedCalls: ({ list: [] })
    on_CallsChanged: _untrackedCalls.list = _calls
    function _recordUntracked(name, args) {
        _calls = _untrackedCalls.list.concat([{ name: name, args: args }])
    }

    // Text clips and text styles. clipAt answers from _tracks; textPresets from _textPresets (19 presets
    // as the controller's table, each with an empty style).
    readonly property var _textPresets: [
        ["title", "Title"], ["subtitle", "Subtitle"], ["lower-third", "Lower third"], ["caption", "Caption"],
        ["quote", "Quote"], ["impact", "Impact"], ["pop", "Pop"], ["neon", "Neon"], ["handwritten", "Handwritten"],
        ["punchline", "Punchline"], ["one-word-color", "One word colour"], ["word-background", "Word background"],
        ["sentence-background", "Sentence background"], ["karaoke-pop", "Karaoke pop"],
        ["karaoke-highlight", "Karaoke highlight"], ["mirage", "Mirage"], ["underline", "Underline"],
        ["bulky", "Bulky"], ["word-outline", "Word outline"]
    ].map(entry => ({ id: entry[0], label: entry[1], style: {} }))
    function textPresets() {
        _recordUntracked("textPresets", [])
        return _textPresets
    }
    function clipAt(trackIndex, clipIndex) {
        const track = _tracks[trackIndex]
        const clip = track && track.clips ? track.clips[clipIndex] : undefined
        return clip || ({})
    }
    // No clip of the mock project is animated: the keyframe lane stays closed.
    function clipAnimatedProperties(trackIndex, clipIndex) { return [] }
    function setTextStyle(trackIndex, clipIndex, style) { _record("setTextStyle", [trackIndex, clipIndex, style]) }
    function applyTextPreset(trackIndex, clipIndex, presetId) { _record("applyTextPreset", [trackIndex, clipIndex, presetId]) }
    function previewSetClipTextContent(trackIndex, clipIndex, text) {
        _record("previewSetClipTextContent", [trackIndex, clipIndex, text])
    }
    function commitTextEdit(trackIndex, clipIndex, text) { _record("commitTextEdit", [trackIndex, clipIndex, text]) }
    // In-place text editing and the canvas crop: only recorded.
    function beginTextEdit(trackIndex, clipIndex) { _record("beginTextEdit", [trackIndex, clipIndex]) }
    function endTextEdit() { _record("endTextEdit", []) }
    function cancelPreviewDrag() { _record("cancelPreviewDrag", []) }
    function applyCanvasCrop(x, y, width, height) { _record("applyCanvasCrop", [x, y, width, height]) }
    // Font catalog rows as the controller gives them (id, family, qtFamily, category, categoryLabel,
    // weights, hasItalic); empty as on a fresh installation.
    property var _fontCatalog: []
    function fontCatalog() {
        _recordUntracked("fontCatalog", [])
        return _fontCatalog
    }

    // Transform overlay: previewClipsAtPlayhead answers from _previewClips (tests set it, then emit
    // tracksChanged()) and is not recorded; selectClip selects; the live setters are only recorded.
    property var _previewClips: []
    function previewClipsAtPlayhead() { return _previewClips }
    function selectClip(trackIndex, clipIndex) {
        _record("selectClip", [trackIndex, clipIndex])
        _selectedTrack = trackIndex
        _selectedClip = clipIndex
    }
    function previewSetClipPosition(trackIndex, clipIndex, xPixels, yPixels) {
        _record("previewSetClipPosition", [trackIndex, clipIndex, xPixels, yPixels])
    }
    function previewSetClipRect(trackIndex, clipIndex, xPixels, yPixels, widthPixels, heightPixels) {
        _record("previewSetClipRect", [trackIndex, clipIndex, xPixels, yPixels, widthPixels, heightPixels])
    }
    function previewSetTextRect(trackIndex, clipIndex, xPixels, yPixels, widthPixels, heightPixels, pixelSize) {
        _record("previewSetTextRect", [trackIndex, clipIndex, xPixels, yPixels, widthPixels, heightPixels, pixelSize])
    }
    function previewSetClipRotation(trackIndex, clipIndex, degrees) {
        _record("previewSetClipRotation", [trackIndex, clipIndex, degrees])
    }
    signal inlineTextEditRequested(int trackIndex, int clipIndex)

    // Stickers and emoji: the catalogs answer their "_" values as tests set them (empty as on a fresh
    // installation); the reads are recorded untracked, the two adding commands recorded.
    property var _stickerCategories: []
    property var _stickers: []
    function builtinStickerCategories() {
        _recordUntracked("builtinStickerCategories", [])
        return _stickerCategories
    }
    function builtinStickers() {
        _recordUntracked("builtinStickers", [])
        return _stickers
    }
    function addStickerClip(stickerId, atSeconds) { _record("addStickerClip", [stickerId, atSeconds]) }
    property var _emojiCatalog: []
    property var _emojiGroups: []
    property string _emojiFontFamily: ""
    function emojiCatalog() {
        _recordUntracked("emojiCatalog", [])
        return _emojiCatalog
    }
    function emojiGroups() {
        _recordUntracked("emojiGroups", [])
        return _emojiGroups
    }
    function emojiFontFamily() {
        _recordUntracked("emojiFontFamily", [])
        return _emojiFontFamily
    }
    function addEmojiClip(emoji, name, atSeconds) { _record("addEmojiClip", [emoji, name, atSeconds]) }

    // Keyframe lane: hidden curves, and the beat analysis that tests set through the "_" values.
    property var _keyframeGraphHidden: []
    readonly property var keyframeGraphHiddenProperties: _keyframeGraphHidden
    signal keyframeGraphVisibilityChanged()
    on_KeyframeGraphHiddenChanged: keyframeGraphVisibilityChanged()
    function toggleKeyframeGraphPropertyVisible(prop) {
        _record("toggleKeyframeGraphPropertyVisible", [prop])
        _keyframeGraphHidden = _keyframeGraphHidden.indexOf(prop) >= 0 ? _keyframeGraphHidden.filter(p => p !== prop)
                                                                       : _keyframeGraphHidden.concat([prop])
    }
    property var _beatAnalysis: ({})
    readonly property var beatAnalysis: _beatAnalysis
    property bool _beatAnalysisRunning: false
    readonly property bool beatAnalysisRunning: _beatAnalysisRunning
    property bool beatGridVisible: false
    property bool onsetsVisible: false
    // beatAnalysisChanged() is the change signal of beatAnalysis; the other three announce through it.
    on_BeatAnalysisRunningChanged: beatAnalysisChanged()
    onBeatGridVisibleChanged: beatAnalysisChanged()
    onOnsetsVisibleChanged: beatAnalysisChanged()
    function analyzeBeats(startSeconds, durationSeconds) { _record("analyzeBeats", [startSeconds, durationSeconds]) }
    // Subtitle cues of the selected clip. setSubtitleCues and previewSetSubtitleCues are recorded and,
    // for a selected subtitle clip, store the list in _selectedClipData as the controller does (whole
    // microseconds, sorted by start then end) and announce tracksChanged(); the other calls answer
    // from _selectedClipData, the playhead and _subtitleWaveformPeaks.
    property int selectedSubtitleCue: -1
    function _storeSubtitleCues(cues) {
        if (_selectedClipData.kind !== "subtitle")
            return
        const stored = (cues || []).map(cue => ({
            start: Math.trunc((cue.start || 0) * 1e6) / 1e6,
            end: Math.trunc((cue.end || 0) * 1e6) / 1e6,
            text: cue.text || ""
        }))
        stored.sort((a, b) => a.start - b.start || a.end - b.end)
        _selectedClipData = Object.assign({}, _selectedClipData, { subtitleCues: stored })
        tracksChanged()
    }
    function setSubtitleCues(trackIndex, clipIndex, cues) {
        _record("setSubtitleCues", [trackIndex, clipIndex, cues])
        _storeSubtitleCues(cues)
    }
    function previewSetSubtitleCues(trackIndex, clipIndex, cues) {
        _record("previewSetSubtitleCues", [trackIndex, clipIndex, cues])
        _storeSubtitleCues(cues)
    }
    function subtitleLocalPlayheadSeconds(trackIndex, clipIndex) {
        const clip = _selectedClipData
        if (clip.kind !== "subtitle" || trackIndex !== _selectedTrack || clipIndex !== _selectedClip)
            return -1
        const local = playheadSeconds - (clip.start || 0)
        return local >= 0 && local < (clip.duration || 0) ? local : -1
    }
    function seekToSubtitleCue(trackIndex, clipIndex, cueIndex) {
        _record("seekToSubtitleCue", [trackIndex, clipIndex, cueIndex])
        const cue = (_selectedClipData.subtitleCues || [])[cueIndex]
        if (cue)
            playheadSeconds = (_selectedClipData.start || 0) + cue.start
    }
    function importSubtitleFileIntoClip(trackIndex, clipIndex, url, addToCaptions) {
        _record("importSubtitleFileIntoClip", [trackIndex, clipIndex, url, addToCaptions])
        return true
    }
    function exportSubtitleFile(trackIndex, clipIndex, url) {
        _record("exportSubtitleFile", [trackIndex, clipIndex, url])
        return true
    }
    // The peak query is kept out of _calls (the lane asks on every tracksChanged); its requests are
    // listed in _subtitleWaveformRequests.list.
    property var _subtitleWaveformPeaks: []
    readonly property var _subtitleWaveformRequests: ({ list: [] })
    function subtitleWaveformPeaks(startSeconds, durSeconds, sampleCount) {
        _subtitleWaveformRequests.list.push([startSeconds, durSeconds, sampleCount])
        return _subtitleWaveformPeaks
    }
    signal subtitleWaveformReady(real startSeconds, real durSeconds, int sampleCount)
    // From _tracks, as the real controller answers from its project (times in seconds).
    function canAddOutgoingTransition(t, c) {
        const track = _tracks[t]
        if (!track || (track.type !== "video" && track.type !== "shape"))
            return false
        const clips = track.clips || []
        if (c < 0 || c >= clips.length)
            return false
        const start = Number(clips[c].start)
        const end = start + Number(clips[c].duration)
        const tolerance = 1e-7
        return clips.some((other, i) => i !== c && Number(other.start) + tolerance >= start
                                          && Number(other.start) - end <= 0.001 + tolerance)
    }
    function subtitleWaveformRange() {
        let start = Infinity
        let end = 0
        for (const track of _tracks) {
            if (track.type !== "video" && track.type !== "audio")
                continue
            for (const c of (track.clips || [])) {
                if (!(c.duration > 0))
                    continue
                start = Math.min(start, c.start || 0)
                end = Math.max(end, (c.start || 0) + c.duration)
            }
        }
        return isFinite(start) && end > start ? { start: start, duration: end - start } : { start: 0, duration: 0 }
    }

    // The rest of the controller's surface, which no QML file of the program reads or calls: kept here so
    // that the mock stays the whole of EditorState (tst_mockdrift). Read-only values show their "_" value.
    property string _speedCurveClipName: ""
    readonly property string speedCurveClipName: _speedCurveClipName
    on_SpeedCurveClipNameChanged: speedCurveSessionChanged()
    property bool _inlineTextEditing: false
    readonly property bool inlineTextEditing: _inlineTextEditing
    signal faceDetectionFinished(bool ok, string message)
    signal projectMutated()
    function segmentClip(trackIndex, clipIndex, points, outputMode) { _record("segmentClip", [trackIndex, clipIndex, points, outputMode]) }
    function seekSpeedCurvePreview(seconds) { _record("seekSpeedCurvePreview", [seconds]) }
    function previewSetClipSize(trackIndex, clipIndex, widthPixels, heightPixels) { _record("previewSetClipSize", [trackIndex, clipIndex, widthPixels, heightPixels]) }
    function previewSetEffectParam(trackIndex, clipIndex, effectIndex, key, value) { _record("previewSetEffectParam", [trackIndex, clipIndex, effectIndex, key, value]) }
    function timelineHasVisualClips() { return false }
    function selectAllClips() { _record("selectAllClips", []) }
    function activeVideoClipAtPlayhead() { return ({}) }
    function sourceTimeAtPlayhead() { return 0 }
    function sourceTimeForClip(clip) { return 0 }
    function alignSelectedClipLeft() { _record("alignSelectedClipLeft", []) }
    function alignSelectedClipRight() { _record("alignSelectedClipRight", []) }
    function splitSelectedClipLeft() { _record("splitSelectedClipLeft", []) }
    function splitSelectedClipRight() { _record("splitSelectedClipRight", []) }
    function setClipTextContent(trackIndex, clipIndex, text) { _record("setClipTextContent", [trackIndex, clipIndex, text]) }
    function upsertSubtitleCueAtPlayhead(trackIndex, clipIndex, text) { _record("upsertSubtitleCueAtPlayhead", [trackIndex, clipIndex, text]) }
    function fontCategories() { return [] }
    function canMergeSelection() { return false }
    function canSeparateAudioSelection() { return false }
    function canUnlinkSelection() { return false }
    function clearTransitionSelection() { _record("clearTransitionSelection", []) }
    function setClipPropertyKeyframesEnabled(trackIndex, clipIndex, prop, enabled) { _record("setClipPropertyKeyframesEnabled", [trackIndex, clipIndex, prop, enabled]) }
    function setKeyframeTangents(trackIndex, clipIndex, prop, atSeconds, inDx, inDy, outDx, outDy, corner) { _record("setKeyframeTangents", [trackIndex, clipIndex, prop, atSeconds, inDx, inDy, outDx, outDy, corner]) }
    function setKeyframeHold(trackIndex, clipIndex, prop, atSeconds, hold) { _record("setKeyframeHold", [trackIndex, clipIndex, prop, atSeconds, hold]) }
    function trackMuted(trackIndex) { return !!(_tracks[trackIndex] || {}).muted }
    function trackHidden(trackIndex) { return !!(_tracks[trackIndex] || {}).hidden }
    function trackShowWaveform(trackIndex) { return !!(_tracks[trackIndex] || {}).showWaveform }
    function trackHeightScale(trackIndex) { return (_tracks[trackIndex] || {}).heightScale || 1.0 }
    function trackHeightScaleMin() { return 0.6 }
    function trackHeightScaleMax() { return 4.0 }
    function removeBookmark(index) { _record("removeBookmark", [index]) }
    function nudgeSelection(deltaSeconds) { _record("nudgeSelection", [deltaSeconds]) }
    function clearBeatAnalysis() { _record("clearBeatAnalysis", []) }
    function exportPresets() { return [] }
    function exportWithPreset(outputUrl, presetId) { _record("exportWithPreset", [outputUrl, presetId]) }
}
