#pragma once

// Reaches the controller's private edit path and state from tests. Header only; include it from tests
// that link ornik_app.

#include "controller/AppController.h"

#include <QList>
#include <QTimer>
#include <QUndoStack>

class AppControllerTestAccess
{
public:
    static ornik::Project& project(AppController& c) { return c.project_; }
    static QUndoStack& undoStack(AppController& c) { return c.undoStack_; }
    static QTimer* autosaveTimer(AppController& c) { return c.autosaveTimer_; }
    static ClipPreviewPlayer& previewPlayer(AppController& c) { return c.clipPreviewPlayer_; }
    static ornik::FilmstripTileCache& filmstripCache(AppController& c) { return c.filmstripCache_; }
    static ornik::WaveformBlockCache& waveformCache(AppController& c) { return c.waveformCache_; }
    static QList<ornik::ClipRef> selectionPairs(AppController& c) { return c.selection_; }
    static ornik::TimeUs playheadUs(AppController& c) { return c.playheadUs_; }
    static void setPlayingFlag(AppController& c, bool playing) { c.playing_ = playing; }
    // How many times selectedClipData() has built its map.
    static int selectedClipDataBuilds(AppController& c) { return c.selectedClipDataBuilds_; }

    static void pushProjectEdit(AppController& c, const ornik::Project& before, const QString& undoText)
    {
        c.pushProjectEdit(before, undoText);
    }
    static void finishEdit(AppController& c, const QString& status) { c.finishEdit(status); }
    static void setDirty(AppController& c, bool dirty) { c.setDirty(dirty); }
    static void setLastMessage(AppController& c, const QString& message, MessageKind kind = MessageKind::Info)
    {
        c.setLastMessage(message, kind);
    }
    static void emitPreviewFrame(AppController& c) { c.emitPreviewFrame(); }
    // The write and its wait for the worker: the file is on disk on return.
    static void writeRecoveryFile(AppController& c)
    {
        c.writeRecoveryFile();
        c.recoveryWriter_.waitForWrites();
    }
    static void startRecoveryWrite(AppController& c) { c.writeRecoveryFile(); }
    // The recovery copy this window writes.
    static QString ownRecoveryFile(AppController& c) { return c.recoveryFiles_.ownPath(); }
    static RecoveryWriter& recoveryWriter(AppController& c) { return c.recoveryWriter_; }
    // What the controller does when the application quits: waits for a running save and finishes it.
    static void waitForSaves(AppController& c) { c.waitForSaves(); }
    // Media that an ordinary save stores inside the bundle, as after opening a packaged project.
    static void setEmbeddedSources(AppController& c, const QSet<QString>& paths)
    {
        c.embeddedSources_.clear();
        for (const QString& path : paths)
            c.embeddedSources_.insert(path, QByteArray());
    }
    static void startSegmentation(AppController& c, int trackIndex, int clipIndex, const QVariantList& points,
                                  const QString& outputMode, std::optional<ornik::TimeUs> seedSourceUs)
    {
        c.startSegmentation(trackIndex, clipIndex, points, outputMode, seedSourceUs);
    }
    // The request names the clip at the indices (no clip: an empty id).
    static void setPendingTemplate(AppController& c, int trackIndex, int clipIndex, const QString& templateId)
    {
        const QString clipId = c.isValidClipIndex(trackIndex, clipIndex)
            ? c.project_.tracks.at(trackIndex).clips.at(clipIndex).id
            : QString();
        c.pendingTemplate_ = AppController::PendingTemplate{trackIndex, clipIndex, templateId, clipId};
    }
    // Track, clip and template id of the waiting request; empty when there is none.
    static QVariantList pendingTemplate(AppController& c)
    {
        if (!c.pendingTemplate_)
            return {};
        return {c.pendingTemplate_->trackIndex, c.pendingTemplate_->clipIndex, c.pendingTemplate_->templateId};
    }
    static void applyBeatAnalysis(AppController& c, const ornik::AudioBeatAnalysis& result, double rangeStart,
                                  double rangeDuration)
    {
        c.applyBeatAnalysis(result, rangeStart, rangeDuration, c.audioLayoutFingerprint());
    }
    static ToolJob& speechJob(AppController& c) { return c.speechJob_; }
    static bool hasPendingTemplate(AppController& c) { return c.pendingTemplate_.has_value(); }
    static void clearBeatAnalysis(AppController& c) { c.clearBeatAnalysis(); }
    static QList<ornik::TimeUs> beatSnapTargets(AppController& c) { return c.beatSnapTargets_; }
    // Pool workers of the controller's jobs not yet returned.
    static int runningJobs(AppController& c) { return c.jobs_.runningCount(); }
    template <typename Run>
    static void setExportRun(AppController& c, Run run) { c.exportRun_ = std::move(run); }

    // The selection members as a selection command leaves them, without signals.
    static void setSelection(AppController& c, const QList<ornik::ClipRef>& pairs, int primaryTrack, int primaryClip)
    {
        c.selection_ = pairs;
        c.selectedTrack_ = primaryTrack;
        c.selectedClip_ = primaryClip;
    }
    static void normalizeSelection(AppController& c) { c.normalizeSelection(); }

    // One edit through the path every command takes: copy, change, push, finish.
    template <typename Change>
    static void edit(AppController& c, Change change, const QString& undoText = QStringLiteral("Edit"))
    {
        const ornik::Project before = c.project_;
        change(c.project_);
        c.pushProjectEdit(before, undoText);
        c.finishEdit(undoText);
    }
};
