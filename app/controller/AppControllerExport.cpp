/*
 * Offers the export choices to the UI and runs an export in the background. The three ways to
 * start one all end in exportWithSettings, which checks the target, claims exportJob_ and sends a
 * pool job off with a detached copy of the project. Progress and outcome return as queued calls on
 * the controller, so exportJob_ is updated there and not by the worker. Cancelling only marks the
 * run; the worker finds out at its next progress report.
 */
#include "controller/AppController.h"

#include "controller/ProjectMediaFiles.h"
#include "fs/FileIdentity.h"
#include "render/Exporter.h"
#include "thread/QueuedCall.h"

#include <QElapsedTimer>

using namespace ornik;

namespace {

// The shortest time between two progress reports that reach the GUI thread.
constexpr qint64 kExportProgressIntervalMs = 100;

} // namespace

QVariantList AppController::exportPresets() const
{
    QVariantList rows;
    for (const ExportScalePreset& preset : Exporter::scalePresets())
        rows.append(QVariantMap{{QStringLiteral("id"), preset.id}, {QStringLiteral("label"), preset.label}});
    return rows;
}

QVariantList AppController::exportScaleOptions() const
{
    return Exporter::scaleOptions(project_.width, project_.height);
}

QVariantList AppController::exportVideoCodecs() const
{
    return Exporter::videoCodecs();
}

QVariantList AppController::exportAudioCodecs() const
{
    return Exporter::audioCodecs();
}

QVariantMap AppController::exportDefaultSettings() const
{
    // Exactly the keys Exporter::settingsFromMap reads.
    const ExportSettings defaults = Exporter::defaultSettings();
    return {{QStringLiteral("targetHeight"), defaults.targetHeight},
            {QStringLiteral("videoCodecId"), defaults.videoCodecId},
            {QStringLiteral("rateControl"), defaults.rateControl},
            {QStringLiteral("crf"), defaults.crf},
            {QStringLiteral("videoBitrateKbps"), defaults.videoBitrateKbps},
            {QStringLiteral("videoPreset"), defaults.videoPreset},
            {QStringLiteral("audioCodecId"), defaults.audioCodecId},
            {QStringLiteral("audioBitrateKbps"), defaults.audioBitrateKbps}};
}

QString AppController::exportPreferredContainer(const QString& videoCodecId, const QString& audioCodecId) const
{
    return Exporter::preferredContainer(videoCodecId, audioCodecId);
}

QStringList AppController::exportSaveFilters(const QString& container) const
{
    return Exporter::saveFilters(container);
}

QString AppController::exportDefaultSuffix(const QString& container) const
{
    return Exporter::defaultSuffix(container);
}

void AppController::exportProject(const QUrl& outputUrl)
{
    exportWithSettings(outputUrl, exportDefaultSettings());
}

void AppController::exportWithPreset(const QUrl& outputUrl, const QString& presetId)
{
    QVariantMap settings = exportDefaultSettings();
    // An unknown preset id is no error: the export then runs with the default settings. A known
    // one replaces just the height and the video bitrate.
    if (const ExportScalePreset* preset = Exporter::scalePresetById(presetId)) {
        settings.insert(QStringLiteral("targetHeight"), preset->targetHeight);
        settings.insert(QStringLiteral("videoBitrateKbps"), preset->videoBitrateKbps);
    }
    exportWithSettings(outputUrl, settings);
}

void AppController::exportWithSettings(const QUrl& outputUrl, const QVariantMap& settingsMap)
{
    // toLocalFile gives an empty string for a URL that isn't a local file, so remote targets are
    // refused here as well.
    const QString path = outputUrl.toLocalFile();
    if (path.isEmpty()) {
        setLastMessage(QStringLiteral("That save location isn\u2019t valid"), MessageKind::Error);
        emit exportFinished(false);
        return;
    }
    // No exportFinished on this path: listeners would take it for the end of the export that is
    // still running.
    if (exportJob_.running()) {
        setLastMessage(QStringLiteral("Export already in progress"), MessageKind::Warning);
        return;
    }
    // Its own file or one of its media would be replaced by the export.
    const fs::FileIdentity target = fs::FileIdentity::of(path);
    if (target.isSameFileAs(fs::FileIdentity::of(currentProjectPath_)) || isProjectMediaFile(project_, path)) {
        setLastMessage(QStringLiteral("That file is used by this project \u2014 choose another name for the export"),
                       MessageKind::Error);
        emit exportFinished(false);
        return;
    }
    const ExportSettings settings = Exporter::settingsFromMap(settingsMap);
    setPlaying(false);
    // The run is captured by the worker, so that late progress can be told apart from that of a
    // newer export.
    const ToolJob::Run run = exportJob_.start(projectSerial_);
    setLastMessage(QStringLiteral("Exporting..."), MessageKind::Info);

    // `cancelled`: the run stopped because its progress report was refused on a cancel.
    const auto finish = [this](bool ok, const QString& error, bool cancelled) {
        // The job is closed before exportFinished goes out, so a handler of that signal already
        // finds it finished.
        exportJob_.finish(ok ? 1.0 : 0.0);
        if (ok)
            setLastMessage(QStringLiteral("Export complete"), MessageKind::Info);
        else
            setLastMessage(error, cancelled ? MessageKind::Info : MessageKind::Error);
        emit exportFinished(ok);
    };
    // A runner set in exportRun_ takes the place of Exporter::run. The cast is needed to pick one
    // signature among the overloads.
    const ExportRun exporter = exportRun_ ? exportRun_ : ExportRun(qOverload<const Project&, const ExportSettings&,
        const QString&, QString*, const std::function<bool(double)>&>(&Exporter::run));
    // Pool thread: exports its own copy of the project; reads only the run's cancel token and hands
    // progress (at most every kExportProgressIntervalMs, so the window redraws little while it exports)
    // and the outcome back by queued calls.
    startPoolJob([this, project = project_.detachedCopy(), settings, path, exporter, run, finish] {
        // Not started yet and therefore invalid, which lets the very first report through at once.
        QElapsedTimer sincePost;
        bool refused = false;
        // The timer is copied into the callback and kept there between calls, hence mutable. The
        // flag is held by reference because the code after the exporter call reads it; the
        // callback must not outlive this job body.
        const std::function<bool(double)> progress = [this, run, sincePost, &refused](double fraction) mutable {
            // Only the posting is throttled. With reports at 0, 40 and 120 ms, those at 0 and 120
            // are posted, while all three still check for a cancel.
            if (!sincePost.isValid() || sincePost.elapsed() >= kExportProgressIntervalMs) {
                sincePost.start();
                ornik::queueOnObject(this, [this, run, fraction] {
                    // The call may arrive after its run has ended, so it is dropped unless that
                    // run is still the current one.
                    if (exportJob_.isCurrent(run))
                        exportJob_.setProgress(fraction);
                });
            }
            // Once refused, it stays refused. Returning false is what asks the exporter to stop.
            refused = refused || run.cancelled();
            return !refused;
        };
        QString error;
        const bool ok = exporter(project, settings, path, &error, progress);
        // An export that succeeds despite a late cancel counts as complete, and a failure without
        // a refused report keeps its error kind.
        const bool cancelled = !ok && refused;
        ornik::queueOnObject(this, [finish, ok, error, cancelled] { finish(ok, error, cancelled); });
    });
}

void AppController::cancelExport()
{
    exportJob_.cancel();
}
