// Quick Test executable of the integration tests: the real controller and asset library under the
// service names of Ornik 1.0, with the four image providers; the file dialogs (which block) and the
// services that do not exist yet stay mocks, and so does the add-on manager until a test starts a
// loopback add-on service (RealMode.serveAddonStore). RealMode (OrnikTest 1.0) offers the tests' own calls.
// Any QML warning an engine reports fails the test.
#include "MockServices.h"
#include "OwnedTemporaryDir.h"
#include "QuickTestSetup.h"

#include "TestFont.h"
#include "TestHttpPeer.h"
#include "TestMedia.h"
#include "TestTlsCertificate.h"
#include "ToolStandIns.h"
#include "OrtTestKit.h"
#include "WhisperTestKit.h"
#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "addons/EmojiCatalog.h"
#include "addons/StickerCatalog.h"
#include "addons/TemplatePackageFiles.h"
#include "addons/TestPackageFiles.h"
#include "addons/TestPackageWriter.h"
#include "addons/TransitionCatalog.h"
#include "addonstore/AddonManager.h"
#include "ai/ModelPlacement.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ManyClipsProject.h"
#include "audio/AudioEffectCatalog.h"
#include "controller/EditorState.h"
#include "controller/JobEngines.h"
#include "controller/TimelineMixdown.h"
#include "library/AssetLibrary.h"
#include "model/ModelId.h"
#include "model/Project.h"
#include "project/ProjectBundle.h"
#include "shell/AppStartup.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlEngineExtensionPlugin>
#include <QThreadPool>
#include <QUndoStack>
#include <QUrl>
#include <QtQuickTest>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)
Q_IMPORT_QML_PLUGIN(OrnikTestPlugin)

// An export run driven by the test: it reports each fraction queued by report() and returns once end()
// is called (or when a report is answered with cancel). Steps are queued from the GUI thread and taken
// by the run on its pool thread.
class ScriptedExport
{
public:
    void report(double fraction) { push({false, fraction, false}); }
    void end(bool ok) { push({true, 0.0, ok}); }

    bool run(QString* error, const std::function<bool(double)>& progress)
    {
        for (;;) {
            Step step;
            {
                std::unique_lock lock(mutex_);
                // A test that never ends its export must not hold the pool, and with it the exit.
                if (!ready_.wait_for(lock, std::chrono::seconds(60), [this] { return !steps_.empty(); })) {
                    if (error)
                        *error = QStringLiteral("Scripted export timed out");
                    return false;
                }
                step = steps_.front();
                steps_.pop_front();
            }
            if (step.isEnd) {
                if (!step.ok && error)
                    *error = QStringLiteral("Scripted export failed");
                return step.ok;
            }
            if (progress && !progress(step.fraction)) {
                if (error)
                    *error = QStringLiteral("Export cancelled");
                return false;
            }
        }
    }

private:
    struct Step
    {
        bool isEnd = false;
        double fraction = 0.0;
        bool ok = false;
    };

    void push(const Step& step)
    {
        {
            std::lock_guard lock(mutex_);
            steps_.push_back(step);
        }
        ready_.notify_one();
    }

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Step> steps_;
};

// The tests' calls, singleton "RealMode" of OrnikTest 1.0 (one object for every engine, owned here).
class RealMode : public QObject
{
    Q_OBJECT
public:
    RealMode() { buildController(false); }
    ~RealMode() override
    {
        dropAddonStore();
        dropController();
    }

    const AppStartup::PublishedServices* services() const { return &services_; }
    // Counts the controllers built so far; the first is 1.
    Q_INVOKABLE int controllerGeneration() const { return generation_; }

    // A media fixture made by the ffmpeg tool (TestMedia::make), as a file URL; empty when ffmpeg fails.
    Q_INVOKABLE QUrl makeMedia(const QString& fileName, const QStringList& ffmpegArgs) const
    {
        const QString path = TestMedia::make(fileName, ffmpegArgs);
        return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    }

    // Path of `fileName` in a temporary folder of this run, removed at exit; empty when it cannot be made.
    Q_INVOKABLE QString temporaryPath(const QString& fileName) const
    {
        return temporaryDir_.isValid() ? temporaryDir_.filePath(fileName) : QString();
    }

    // Deletes the file `fileName` of this run's temporary folder; false when it is not there.
    Q_INVOKABLE bool removeTemporaryFile(const QString& fileName) const
    {
        return temporaryDir_.isValid() && !fileName.contains(QLatin1Char('/')) && QFile::remove(temporaryDir_.filePath(fileName));
    }

    // What ffprobe reads of the file at `path`: its "format" and "streams" as maps; empty when ffprobe
    // cannot read it.
    Q_INVOKABLE QVariantMap probeMedia(const QString& path) const
    {
        bool ok = false;
        const QByteArray json = TestMedia::run(QStringLiteral("ffprobe"),
                                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                                QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path},
                                               &ok);
        return ok ? QJsonDocument::fromJson(json).object().toVariantMap() : QVariantMap();
    }

    // The frame of the video at `path` shown at `seconds`, written by the ffmpeg tool as the PNG
    // `fileName` of this run's temporary folder; its file URL, or empty when ffmpeg fails.
    Q_INVOKABLE QUrl extractFrame(const QString& path, double seconds, const QString& fileName) const
    {
        const QString target = temporaryPath(fileName);
        if (target.isEmpty() || fileName.contains(QLatin1Char('/')))
            return QUrl();
        bool ok = false;
        TestMedia::run(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                        QString::number(seconds), QStringLiteral("-i"), path, QStringLiteral("-frames:v"),
                        QStringLiteral("1"), target},
                       &ok);
        return ok && QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl();
    }

    // Pixels of the picture at `url` brighter than light grey (each channel above 200) in its rows from
    // the fraction `fromY` of its height down; -1 when it does not load.
    Q_INVOKABLE int brightPixelCount(const QUrl& url, double fromY) const
    {
        const QImage image(url.toLocalFile());
        if (image.isNull())
            return -1;
        int bright = 0;
        for (int y = int(fromY * image.height()); y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                bright += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
            }
        }
        return bright;
    }

    Q_INVOKABLE bool fileExists(const QString& path) const { return QFileInfo::exists(path); }

    // The next test file's engine gets a controller built afresh, after this file has prepared what the
    // constructor reads (settings, the recovery file). With `standIns` it plays on stand-in clocks,
    // outputs and composites (compositeCount()) instead of the sound device and the GL path.
    Q_INVOKABLE void rebuildControllerForNextEngine(bool standIns)
    {
        rebuildPending_ = true;
        nextStandIns_ = standIns;
    }

    // One image clip of the imported asset `assetIndex`, `seconds` long at time 0 on a new shape track,
    // made through the controller's common edit path (until the controller's own add-clip command
    // lands). False when there is no such asset.
    Q_INVOKABLE bool addImageClip(int assetIndex, double seconds)
    {
        const QVariantMap asset = library_.assetAt(assetIndex);
        if (asset.isEmpty() || !controller_)
            return false;
        ornik::Clip clip;
        clip.id = ornik::newModelId();
        clip.assetId = asset.value(QStringLiteral("id")).toString();
        clip.type = ornik::ClipType::Image;
        clip.name = asset.value(QStringLiteral("name")).toString();
        clip.path = asset.value(QStringLiteral("path")).toString();
        clip.timelineDurationUs = ornik::TimeUs(seconds * 1e6);
        clip.srcOutUs = clip.timelineDurationUs;
        ornik::Track track;
        track.type = ornik::TrackType::Shape;
        track.clips.append(clip);
        AppControllerTestAccess::edit(*controller_, [&track](ornik::Project& project) { project.tracks.prepend(track); },
                                      QStringLiteral("Add clip"));
        return true;
    }

    // Writes the controller's recovery file now, as its autosave timer would, with the project named
    // `projectName` first when it is not empty; true when the file is there afterwards.
    Q_INVOKABLE bool writeRecoveryFile(const QString& projectName)
    {
        if (!controller_)
            return false;
        if (!projectName.isEmpty())
            controller_->setProjectName(projectName);
        AppControllerTestAccess::writeRecoveryFile(*controller_);
        return recoveryFileExists();
    }

    // Whether a recovery file lies at the controller's recovery path.
    Q_INVOKABLE bool recoveryFileExists() const { return QFileInfo::exists(AppController::recoveryFilePath()); }

    // Replaces the recovery file by `text` as it stands (a damaged snapshot, for example); true when written.
    Q_INVOKABLE bool writeRecoveryText(const QString& text) const
    {
        const QString path = AppController::recoveryFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    // Texts of the controller's undo entries up to its current index, oldest first.
    Q_INVOKABLE QStringList undoTexts() const
    {
        QStringList texts;
        if (!controller_)
            return texts;
        const QUndoStack& stack = AppControllerTestAccess::undoStack(*controller_);
        for (int i = 0; i < stack.index(); ++i)
            texts << stack.text(i);
        return texts;
    }

    // Entries of the controller's undo stack and the text of the one an undo would revert.
    Q_INVOKABLE int undoCount() const { return controller_ ? AppControllerTestAccess::undoStack(*controller_).count() : 0; }
    Q_INVOKABLE QString undoText() const
    {
        return controller_ ? AppControllerTestAccess::undoStack(*controller_).undoText() : QString();
    }

    // From now on the controller's exports run the scripted exporter: reportExportProgress() and
    // endExport() drive the running one. The controller's next rebuild restores the real exporter.
    Q_INVOKABLE void scriptExports()
    {
        if (!controller_)
            return;
        scriptedExport_ = std::make_shared<ScriptedExport>();
        AppControllerTestAccess::setExportRun(
            *controller_, [script = scriptedExport_](const ornik::Project&, const ornik::ExportSettings&,
                                                     const QString&, QString* error,
                                                     const std::function<bool(double)>& progress) {
                return script->run(error, progress);
            });
    }
    Q_INVOKABLE void reportExportProgress(double fraction)
    {
        if (scriptedExport_)
            scriptedExport_->report(fraction);
    }
    Q_INVOKABLE void endExport(bool ok)
    {
        if (scriptedExport_)
            scriptedExport_->end(ok);
    }

    // Stores the recent-projects list as another window of the program does, unseen by this window's
    // controller until it reads the list again.
    Q_INVOKABLE void storeRecentProjectsElsewhere(const QStringList& paths) const
    {
        QSettings().setValue(QStringLiteral("recentProjects"), paths);
    }

    // The first bytes of `fileName` in this run's temporary folder as UTF-8 text; empty when it is not there.
    Q_INVOKABLE QString readTemporaryText(const QString& fileName) const
    {
        QFile file(temporaryPath(fileName));
        if (fileName.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.read(64));
    }

    // Writes `text` as UTF-8 to `fileName` in this run's temporary folder; its file URL, or empty.
    Q_INVOKABLE QUrl writeTemporaryText(const QString& fileName, const QString& text) const
    {
        QFile file(temporaryPath(fileName));
        if (fileName.contains(QLatin1Char('/')) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(text.toUtf8()) < 0)
            return QUrl();
        return QUrl::fromLocalFile(file.fileName());
    }

    // From now on the controller's speech runs use a stand-in recogniser that reports progress until the
    // run is cancelled or releaseSpeech() lets it return one cue "Hello" over the first second. The
    // controller's next rebuild restores the real recogniser.
    Q_INVOKABLE void holdSpeechRuns()
    {
        if (!controller_)
            return;
        speechReleased_ = std::make_shared<std::atomic<bool>>(false);
        JobEngines engines = JobEngines::real();
        engines.speechAvailable = [] { return true; };
        engines.speechLastError = [] { return QString(); };
        engines.transcribe = [released = speechReleased_](const std::vector<float>&, const JobEngines::SpeechProgress& progress,
                                                         const QString&) {
            ornik::TranscriptionResult result;
            while (!released->load()) {
                if (!progress(0.5, QStringLiteral("Listening…"))) {
                    result.cancelled = true;
                    return result;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            result.cues = {ornik::SubtitleCue{0, 1000000, QStringLiteral("Hello")}};
            result.ok = true;
            return result;
        };
        controller_->setJobEngines(engines);
    }
    Q_INVOKABLE void releaseSpeech()
    {
        if (speechReleased_)
            speechReleased_->store(true);
    }

    // The controller's noise remover and cut-out segmenter become the stand-ins of ToolStandIns (the
    // media reads stay real) until its next rebuild. With `hold`, the stand-ins wait (see there).
    Q_INVOKABLE void installToolStandIns()
    {
        if (!controller_)
            return;
        toolStandIns_ = std::make_shared<ToolStandIns>();
        controller_->setJobEngines(toolStandIns_->engines(JobEngines::real()));
    }
    Q_INVOKABLE void holdToolStandIns(bool hold)
    {
        if (toolStandIns_)
            toolStandIns_->hold = hold;
    }

    // Composites the stand-in composer was asked for; -1 on the real GL path.
    Q_INVOKABLE int compositeCount() const { return fixture_ ? fixture_->composer.count() : -1; }

    // Root-mean-square level of the timeline's mix over [startSeconds, startSeconds + durationSeconds),
    // both channels, at 48 kHz, from a copy of the live project; -1 without a controller.
    Q_INVOKABLE double mixLevel(double startSeconds, double durationSeconds) const
    {
        if (!controller_)
            return -1.0;
        const ornik::Project project = AppControllerTestAccess::project(*controller_);
        constexpr int kRate = 48000;
        const std::vector<float> mix = mixdownStereo(project, ornik::TimeUs(startSeconds * 1e6),
                                                     mixdownFrameCount(ornik::TimeUs(durationSeconds * 1e6), kRate), kRate);
        if (mix.empty())
            return 0.0;
        double sum = 0.0;
        for (const float sample : mix)
            sum += double(sample) * double(sample);
        return std::sqrt(sum / double(mix.size()));
    }

    // Transition packages in place of the installed ones, one per map {id, name, category, order,
    // parameters, cells}, each field but the id written only when given: parameters is the manifest's
    // list as maps; with cells > 0 a preview strip of that many square cells, cell i filled with the
    // colour of hue 30 × i. The catalog is reloaded from this run's folder; false when a file cannot be
    // written.
    Q_INVOKABLE bool installTransitions(const QVariantList& packages) const
    {
        if (!temporaryDir_.isValid())
            return false;
        const QString root = temporaryDir_.filePath(QStringLiteral("transitions"));
        for (const QVariant& entry : packages) {
            const QVariantMap fields = entry.toMap();
            const QString id = fields.value(QStringLiteral("id")).toString();
            QJsonObject manifest = ornik::test::transitionManifest(id);
            if (fields.contains(QStringLiteral("name")))
                manifest.insert(QStringLiteral("displayName"), fields.value(QStringLiteral("name")).toString());
            if (fields.contains(QStringLiteral("category")))
                manifest.insert(QStringLiteral("category"), fields.value(QStringLiteral("category")).toString());
            if (fields.contains(QStringLiteral("order")))
                manifest.insert(QStringLiteral("order"), fields.value(QStringLiteral("order")).toInt());
            if (fields.contains(QStringLiteral("parameters")))
                manifest.insert(QStringLiteral("parameters"),
                                QJsonArray::fromVariantList(fields.value(QStringLiteral("parameters")).toList()));
            const QString folder = QDir(root).filePath(id);
            if (!ornik::test::writeTransitionPackage(folder, manifest))
                return false;
            const int cells = fields.value(QStringLiteral("cells")).toInt();
            if (cells > 0) {
                constexpr int kCell = 16;
                QImage strip(kCell * cells, kCell, QImage::Format_RGB32);
                for (int i = 0; i < cells; ++i) {
                    for (int y = 0; y < kCell; ++y) {
                        for (int x = 0; x < kCell; ++x)
                            strip.setPixelColor(i * kCell + x, y, QColor::fromHsv((30 * i) % 360, 255, 255));
                    }
                }
                if (!strip.save(QDir(folder).filePath(QStringLiteral("preview_strip.png"))))
                    return false;
            }
        }
        ornik::reloadTransitionCatalog({ root });
        return true;
    }

    // Makes the transition catalog two packages written to this run's temporary folder: "crossfade"
    // without parameters, and "wipe" ("Wipe") with the numeric "softness" (0 to 1, default 0.5), the
    // numeric "angle" (0 to 360, default 90) and the switch "invert" (off). False when one cannot be
    // written.
    Q_INVOKABLE bool installTestTransitions() const
    {
        const auto parameter = [](const char* key, const char* label, double min, double max, double value) {
            return QVariantMap{{"key", key}, {"label", label}, {"min", min}, {"max", max}, {"default", value}};
        };
        const QVariantList wipeParameters{parameter("softness", "Softness", 0, 1, 0.5),
                                          parameter("angle", "Angle", 0, 360, 90),
                                          QVariantMap{{"key", "invert"}, {"label", "Invert"}, {"type", "bool"}, {"default", 0}}};
        return installTransitions({QVariantMap{{"id", "crossfade"}, {"name", "Crossfade"}},
                                   QVariantMap{{"id", "wipe"}, {"name", "Wipe"}, {"order", 1}, {"parameters", wipeParameters}}})
            && ornik::transitionDefForId(QStringLiteral("wipe")) != nullptr;
    }

    // Sticker packs in place of the installed ones, one per map {id, order, categories, stickers}:
    // categories as {id, label} maps, stickers as {id, label, category, colour} maps, each sticker's
    // picture a 64 x 64 square of its colour. An empty list leaves no pack. The catalog is reloaded
    // from this run's folder; false when a file cannot be written.
    Q_INVOKABLE bool installStickers(const QVariantList& packs) const
    {
        const QString root = emptiedTemporaryFolder(QStringLiteral("stickers"));
        if (root.isEmpty())
            return false;
        for (const QVariant& entry : packs) {
            const QVariantMap fields = entry.toMap();
            const QString id = fields.value(QStringLiteral("id")).toString();
            const QDir folder(QDir(root).filePath(id));
            if (!QDir().mkpath(folder.path()))
                return false;
            QJsonArray stickers;
            for (const QVariant& item : fields.value(QStringLiteral("stickers")).toList()) {
                const QVariantMap sticker = item.toMap();
                const QString file = sticker.value(QStringLiteral("id")).toString() + QStringLiteral(".png");
                QImage picture(64, 64, QImage::Format_ARGB32);
                picture.fill(QColor::fromString(sticker.value(QStringLiteral("colour")).toString()));
                if (!picture.save(folder.filePath(file)))
                    return false;
                stickers.append(QJsonObject{{"id", sticker.value(QStringLiteral("id")).toString()},
                                            {"label", sticker.value(QStringLiteral("label")).toString()},
                                            {"category", sticker.value(QStringLiteral("category")).toString()},
                                            {"file", file}});
            }
            const QJsonObject manifest{{"id", id},
                                       {"order", fields.value(QStringLiteral("order")).toInt()},
                                       {"categories", QJsonArray::fromVariantList(fields.value(QStringLiteral("categories")).toList())},
                                       {"stickers", stickers}};
            QFile json(folder.filePath(QStringLiteral("pack.json")));
            if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate) || json.write(QJsonDocument(manifest).toJson()) < 0)
                return false;
        }
        ornik::reloadStickerCatalog({ root });
        return true;
    }

    // An emoji font drawing a filled square for each of `emoji` (each one code point) in place of the
    // installed one, or no emoji font when `emoji` is empty; the emoji catalog is reloaded from this
    // run's folder. False when the font cannot be made.
    Q_INVOKABLE bool installEmojiFont(const QStringList& emoji) const
    {
        const QString folder = emptiedTemporaryFolder(QStringLiteral("emoji-font"));
        if (folder.isEmpty())
            return false;
        if (!emoji.isEmpty()) {
            QList<char32_t> codePoints;
            for (const QString& text : emoji) {
                const QList<uint> ucs4 = text.toUcs4();
                if (ucs4.isEmpty())
                    return false;
                codePoints.append(char32_t(ucs4.first()));
            }
            QString error;
            if (!TestFont::make(QDir(folder).filePath(QStringLiteral("emoji.ttf")), QStringLiteral("Ornik Test Emoji"),
                                codePoints, &error)) {
                qWarning("installEmojiFont: %s", qPrintable(error));
                return false;
            }
        }
        ornik::reloadEmojiCatalog({ folder });
        return true;
    }

    // The manifest fields of a test package given in `fields`: "name" as "displayName", "order" as an
    // integer and each of `textKeys` as text.
    static void addCatalogFields(const QVariantMap& fields, const QStringList& textKeys, QJsonObject* manifest)
    {
        if (fields.contains(QStringLiteral("name")))
            manifest->insert(QStringLiteral("displayName"), fields.value(QStringLiteral("name")).toString());
        if (fields.contains(QStringLiteral("order")))
            manifest->insert(QStringLiteral("order"), fields.value(QStringLiteral("order")).toInt());
        for (const QString& key : textKeys) {
            if (fields.contains(key))
                manifest->insert(key, fields.value(key).toString());
        }
    }

    // Effect packages in place of the installed ones, one per map {id, name, category, order, colour,
    // compositor, thumbnail}, each field but the id written only when given: a GPU package whose one
    // pass paints the clip in `colour` ("#rrggbb", default white), or a compositor package when
    // `compositor` is true; `thumbnail` (a colour) adds a 16 × 16 "thumbnail.png" of it. The effect
    // catalog is reloaded from this run's folder; false when a file cannot be written.
    Q_INVOKABLE bool installEffects(const QVariantList& packages) const
    {
        if (!temporaryDir_.isValid())
            return false;
        const QString root = temporaryDir_.filePath(QStringLiteral("effects"));
        for (const QVariant& entry : packages) {
            const QVariantMap fields = entry.toMap();
            const QString id = fields.value(QStringLiteral("id")).toString();
            const QString folder = QDir(root).filePath(id);
            QJsonObject manifest{{"id", id}};
            if (fields.value(QStringLiteral("compositor")).toBool()) {
                manifest.insert(QStringLiteral("backend"), QStringLiteral("compositor"));
            } else {
                const QColor colour(fields.value(QStringLiteral("colour"), QStringLiteral("#ffffff")).toString());
                const QString shader = QStringLiteral("#version 330 core\nin vec2 v_texCoord;\nuniform sampler2D u_currentTexture;\n"
                                                      "out vec4 fragColor;\nvoid main() { fragColor = vec4(%1, %2, %3, 1.0); }\n")
                                           .arg(colour.redF()).arg(colour.greenF()).arg(colour.blueF());
                if (!ornik::test::writeFile(QDir(folder).filePath(QStringLiteral("main.frag")), shader.toUtf8()))
                    return false;
                const QJsonObject pass{{"fragmentShader", "main.frag"},
                                       {"inputs", QJsonArray{QJsonObject{{"type", "source_texture"}}}}};
                manifest.insert(QStringLiteral("backend"), QStringLiteral("gpu"));
                manifest.insert(QStringLiteral("pipeline"), QJsonObject{{"passes", QJsonArray{pass}}});
            }
            addCatalogFields(fields, {QStringLiteral("category")}, &manifest);
            if (!ornik::test::writeEffectManifest(root, id, manifest))
                return false;
            if (fields.contains(QStringLiteral("thumbnail"))) {
                QImage thumbnail(16, 16, QImage::Format_RGB32);
                thumbnail.fill(QColor(fields.value(QStringLiteral("thumbnail")).toString()));
                if (!thumbnail.save(QDir(folder).filePath(QStringLiteral("thumbnail.png"))))
                    return false;
            }
        }
        ornik::reloadEffectCatalog({root});
        return true;
    }

    // Audio-effect packages in place of the installed ones, one per map {id, name, category, order,
    // icon}, each on the echo processor with its "delay" parameter (ms, 1 to 2000, default 250). The
    // audio-effect catalog is reloaded from this run's folder; false when a file cannot be written.
    Q_INVOKABLE bool installAudioEffects(const QVariantList& packages) const
    {
        if (!temporaryDir_.isValid())
            return false;
        const QString root = temporaryDir_.filePath(QStringLiteral("audio-effects"));
        const QJsonObject delay{{"key", "delay"}, {"label", "Delay"}, {"type", "float"},
                                {"min", 1}, {"max", 2000}, {"default", 250}};
        for (const QVariant& entry : packages) {
            const QVariantMap fields = entry.toMap();
            const QString id = fields.value(QStringLiteral("id")).toString();
            QJsonObject manifest{{"backend", "juce"}, {"id", id}, {"processor", "echo"}, {"parameters", QJsonArray{delay}}};
            addCatalogFields(fields, {QStringLiteral("category"), QStringLiteral("icon")}, &manifest);
            if (!ornik::test::writeAudioEffectManifest(root, id, manifest))
                return false;
        }
        ornik::reloadAudioEffectCatalog({root});
        return true;
    }

    // Effect-template packages in place of the installed ones, one per map {id, name, category, order,
    // sync, layers (effect ids), requiresSegmentation}, each field but the id and layers written only
    // when given. The template catalog is reloaded from this run's folder (after installEffects, so the
    // layers are known); false when a file cannot be written.
    Q_INVOKABLE bool installEffectTemplates(const QVariantList& packages) const
    {
        if (!temporaryDir_.isValid())
            return false;
        const QString root = temporaryDir_.filePath(QStringLiteral("effect-templates"));
        for (const QVariant& entry : packages) {
            const QVariantMap fields = entry.toMap();
            QJsonObject manifest{{"layers", ornik::test::templateLayers(fields.value(QStringLiteral("layers")).toStringList())}};
            addCatalogFields(fields, {QStringLiteral("category"), QStringLiteral("sync")}, &manifest);
            if (fields.contains(QStringLiteral("requiresSegmentation")))
                manifest.insert(QStringLiteral("requiresSegmentation"), fields.value(QStringLiteral("requiresSegmentation")).toBool());
            if (!ornik::test::writeTemplatePackage(root, fields.value(QStringLiteral("id")).toString(), manifest))
                return false;
        }
        ornik::reloadEffectTemplateCatalog({root});
        return true;
    }

    // The effect and audio-effect catalogs of the inspectors' tests, written to this run's folder: the
    // GPU effect "tint" ("Tint": the numeric "amount", 0 to 1, default 0, mixes the frame towards pure
    // blue; the switch "invert", default off, which the shader ignores) and the audio effect "muffle"
    // ("Muffle", processor "muffled": "cutoff" 100 to 8000 Hz, default 8000; "gain" 0 to 2, default 1;
    // the switch "sync", default off). Both catalogs are reloaded from these folders; false when a file
    // cannot be written.
    Q_INVOKABLE bool installInspectorEffects() const
    {
        if (!temporaryDir_.isValid())
            return false;
        const auto parameter = [](const char* key, const char* label, double min, double max, double value) {
            return QJsonObject{{"key", key}, {"label", label}, {"min", min}, {"max", max}, {"default", value}};
        };
        QJsonObject invert = parameter("invert", "Invert", 0, 1, 0);
        invert.insert(QStringLiteral("type"), QStringLiteral("bool"));
        const QString effects = temporaryDir_.filePath(QStringLiteral("effects"));
        const QJsonObject pass{{"fragmentShader", "main.frag"}, {"inputs", QJsonArray{QJsonObject{{"type", "source_texture"}}}}};
        const QJsonObject tint{{"backend", "gpu"},
                               {"id", "tint"},
                               {"displayName", "Tint"},
                               {"parameters", QJsonArray{parameter("amount", "Amount", 0, 1, 0), invert}},
                               {"pipeline", QJsonObject{{"passes", QJsonArray{pass}}}}};
        const QByteArray shader = "#version 330 core\nin vec2 v_texCoord;\nuniform sampler2D u_currentTexture;\n"
                                  "uniform float amount;\nout vec4 fragColor;\nvoid main() {\n"
                                  "    vec4 c = texture(u_currentTexture, v_texCoord);\n"
                                  "    fragColor = mix(c, vec4(0.0, 0.0, 1.0, c.a), clamp(amount, 0.0, 1.0));\n}\n";
        QJsonObject sync = parameter("sync", "Sync", 0, 1, 0);
        sync.insert(QStringLiteral("type"), QStringLiteral("bool"));
        const QString audioEffects = temporaryDir_.filePath(QStringLiteral("audio-effects"));
        const QJsonObject muffle{{"backend", "juce"},
                                 {"id", "muffle"},
                                 {"processor", "muffled"},
                                 {"displayName", "Muffle"},
                                 {"parameters", QJsonArray{parameter("cutoff", "Cutoff", 100, 8000, 8000),
                                                           parameter("gain", "Gain", 0, 2, 1), sync}}};
        if (!ornik::test::writeFile(QDir(effects).filePath(QStringLiteral("tint/main.frag")), shader)
            || !ornik::test::writeEffectManifest(effects, QStringLiteral("tint"), tint)
            || !ornik::test::writeAudioEffectManifest(audioEffects, QStringLiteral("muffle"), muffle))
            return false;
        ornik::reloadEffectCatalog({effects});
        ornik::reloadAudioEffectCatalog({audioEffects});
        return true;
    }

    // A real add-on manager ("Addons" of every engine made afterwards) on a loopback HTTPS add-on
    // service, whose certificate this process trusts: "/v1/index" lists one entry per map {id, name,
    // version ("1.0.0"), kind ("misc"), description, details, license, files, serve}, each with a package
    // signed with the test key that provides its kind: the map `files` (path below the kind's folder to
    // text) when given, else a real sticker pack for "stickers" and one file for other kinds.
    // `serve` is "" (the package), "stall" (the download never answers) or "missing" (404). Installed
    // add-ons and downloads of earlier runs are removed first. False when the service cannot start.
    Q_INVOKABLE bool serveAddonStore(const QVariantList& addons)
    {
        dropAddonStore();
        QDir(ornik::addon::addonsDir()).removeRecursively();
        ornik::addon::reloadAddonRegistry();
        if (storeIdentity_.certificate.isNull()) {
            const QString folder = temporaryPath(QStringLiteral("tls"));
            QString error;
            if (folder.isEmpty() || !QDir().mkpath(folder))
                return false;
            storeIdentity_ = TestTlsCertificate::make(folder, &error);
            if (storeIdentity_.certificate.isNull()) {
                qWarning("add-on store certificate: %s", qPrintable(error));
                return false;
            }
            TestTlsCertificate::trustInThisProcess(storeIdentity_.certificate);
        }
        storePeer_ = std::make_unique<TestHttpPeer>();
        if (!storePeer_->listen(storeIdentity_.certificate, storeIdentity_.key))
            return false;
        QJsonArray entries;
        for (const QVariant& value : addons) {
            const QVariantMap fields = value.toMap();
            const QString id = fields.value(QStringLiteral("id")).toString();
            const QString kind = fields.value(QStringLiteral("kind"), QStringLiteral("misc")).toString();
            const QString version = fields.value(QStringLiteral("version"), QStringLiteral("1.0.0")).toString();
            const QString name = fields.value(QStringLiteral("name"), id).toString();
            TestPackageWriter writer;
            writer.metadata.insert(QStringLiteral("id"), id);
            writer.metadata.insert(QStringLiteral("version"), version);
            writer.metadata.insert(QStringLiteral("name"), name);
            writer.metadata.insert(QStringLiteral("provides"),
                                   QJsonArray{QJsonObject{{"kind", kind}, {"root", kind}, {"items", 1}}});
            const QVariantMap files = fields.value(QStringLiteral("files")).toMap();
            if (!files.isEmpty()) {
                for (auto file = files.cbegin(); file != files.cend(); ++file)
                    writer.add(kind + QLatin1Char('/') + file.key(), file.value().toString().toUtf8());
            } else if (kind == QLatin1String("stickers")) {
                writer.add(QStringLiteral("stickers/pack/pack.json"),
                           QJsonDocument(QJsonObject{{"id", id + QStringLiteral("-stickers")},
                                                     {"stickers", QJsonArray{QJsonObject{{"id", "a"}, {"file", "a.png"}}}}})
                               .toJson());
                QImage sticker(8, 8, QImage::Format_ARGB32);
                sticker.fill(Qt::red);
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                sticker.save(&buffer, "PNG");
                writer.add(QStringLiteral("stickers/pack/a.png"), png);
            } else {
                writer.add(kind + QStringLiteral("/readme.txt"), id.toUtf8());
            }
            const QByteArray package = writer.build();
            const QByteArray path = "/packages/" + id.toUtf8() + ".ornikpkg";
            TestHttpPeer::Response response;
            response.body = package;
            response.honourRanges = true;
            const QString serve = fields.value(QStringLiteral("serve")).toString();
            if (serve == QLatin1String("stall")) {
                response.stall = true;
            } else if (serve == QLatin1String("missing")) {
                response.status = 404;
                response.body = "not here";
            }
            storePeer_->setResponse(path, response);
            entries.append(QJsonObject{{"id", id},
                                       {"name", name},
                                       {"version", version},
                                       {"kind", kind},
                                       {"description", fields.value(QStringLiteral("description")).toString()},
                                       {"details", fields.value(QStringLiteral("details")).toString()},
                                       {"license", fields.value(QStringLiteral("license")).toString()},
                                       {"downloadSize", double(package.size())},
                                       {"url", storePeer_->url(QString::fromUtf8(path)).toString()},
                                       {"provides", QJsonArray{QJsonObject{{"kind", kind}, {"items", 1}}}}});
        }
        TestHttpPeer::Response index;
        index.body = QJsonDocument(QJsonObject{{"schema", 1}, {"addons", entries}}).toJson();
        storePeer_->setResponse("/v1/index", index);
        addonStore_ = std::make_unique<AddonManager>(storePeer_->url(QStringLiteral("/v1/index")).toString(),
                                                     QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef"));
        return true;
    }

    // A real add-on manager of a build without downloads answers "Addons" for the engines made after this.
    Q_INVOKABLE void useAddonsWithoutDownloads()
    {
        dropAddonStore();
        addonStore_ = std::make_unique<AddonManager>(QString(), QString());
    }

    // Where the data folder keeps the runtime ("onnxruntime") or the model of `kind`.
    Q_INVOKABLE QString placementFolder(const QString& kind) const
    {
        return ornik::ModelPlacement::placementFolder(kind);
    }

    // Puts the real runtime into the data folder as the installer lays it out (the library linked, a
    // runtime.json of variant and version), the runtime and model folders of earlier runs removed first;
    // false when the runtime is missing or a folder cannot be removed.
    Q_INVOKABLE bool placeRuntimeInDataFolder() const
    {
        QStringList kinds = ornik::ModelPlacement::modelKinds();
        kinds.append(QStringLiteral("onnxruntime"));
        for (const QString& kind : kinds) {
            if (!QDir(placementFolder(kind)).removeRecursively())
                return false;
        }
        const QString library = OrtTestKit::realLibrary();
        return !library.isEmpty()
            && OrtTestKit::makeRuntimeFolder(placementFolder(QStringLiteral("onnxruntime")), library,
                QStringLiteral("lib/libonnxruntime.so.1"), R"({ "variant": "cpu", "ortVersion": "1.27.0" })");
    }

    // Puts the engine tests' speech model, saying "hello" up to 20 s, into the data folder's speech-model
    // folder. "" when done, else what failed.
    Q_INVOKABLE QString placeSpeechModelInDataFolder() const
    {
        return WhisperTestKit::makeHelloModelFolder(placementFolder(QStringLiteral("whisper-model")), 20.0);
    }

    // The add-on manager of serveAddonStore, null before it.
    QObject* addonStore() const { return addonStore_.get(); }
    // Requests the add-on service has read for `path` ("/v1/index", "/packages/<id>.ornikpkg").
    Q_INVOKABLE int addonStoreRequests(const QString& path) const
    {
        return storePeer_ ? storePeer_->requestCount(path.toUtf8()) : 0;
    }
    // The folder an installed add-on `id` occupies.
    Q_INVOKABLE QString addonFolder(const QString& id) const { return ornik::addon::addonInstallDir(id); }

    // Writes a project bundle of an empty project named `name` whose manifest names `addons`, maps {id,
    // version, name, kinds}; false when it cannot be written.
    Q_INVOKABLE bool writeBundleNamingAddons(const QString& path, const QString& name, const QVariantList& addons) const
    {
        ornik::Project project;
        project.id = ornik::newModelId();
        project.projectName = name;
        ornik::bundle::WriteRequest request;
        request.document = project.toJson();
        request.projectId = project.id;
        request.title = name;
        for (const QVariant& value : addons) {
            const QVariantMap fields = value.toMap();
            request.addons.append(ornik::bundle::AddonRef{fields.value(QStringLiteral("id")).toString(),
                                                          fields.value(QStringLiteral("version")).toString(),
                                                          fields.value(QStringLiteral("name")).toString(),
                                                          fields.value(QStringLiteral("kinds")).toStringList()});
        }
        return ornik::bundle::write(path, request, {}, nullptr);
    }

    // Writes a project bundle of `clipCount` clips over six tracks (ManyClipsProject) whose media clips
    // show the file at `mediaUrl`, `mediaSeconds` long; false when it cannot be written.
    Q_INVOKABLE bool writeManyClipsBundle(const QString& path, int clipCount, const QUrl& mediaUrl,
                                          double mediaSeconds) const
    {
        return ManyClipsProject::writeBundle(
            path, ManyClipsProject::make(clipCount, mediaUrl.toLocalFile(), ornik::TimeUs(mediaSeconds * 1e6)));
    }

    // Before an engine loads its test file: the previous engine is gone.
    void engineAvailable()
    {
        if (rebuildPending_) {
            rebuildPending_ = false;
            buildController(nextStandIns_);
        }
    }

    // Stops the add-on service and its manager (the mock answers "Addons" again).
    void dropAddonStore()
    {
        addonStore_.reset();
        // An install job still running writes into the add-ons folder. At exit the pool is gone.
        if (QThreadPool* pool = QThreadPool::globalInstance())
            pool->waitForDone();
        storePeer_.reset();
    }

private:
    // The folder `name` of this run's temporary folder, made empty; "" when that fails.
    QString emptiedTemporaryFolder(const QString& name) const
    {
        if (!temporaryDir_.isValid())
            return QString();
        const QString folder = temporaryDir_.filePath(name);
        return QDir(folder).removeRecursively() && QDir().mkpath(folder) ? folder : QString();
    }

    void dropController()
    {
        // A held stand-in, a scripted export or a held speech run still waiting would hold the pool below.
        if (toolStandIns_)
            toolStandIns_->hold = false;
        if (scriptedExport_)
            scriptedExport_->end(false);
        releaseSpeech();
        speechReleased_.reset();
        scriptedExport_.reset();
        // The controller neither cancels nor waits for its background jobs. At exit the pool is gone
        // with the application object, which waited for them.
        if (QThreadPool* pool = QThreadPool::globalInstance())
            pool->waitForDone();
        services_.controller = nullptr;
        controller_.reset();
        fixture_.reset();
    }

    void buildController(bool standIns)
    {
        dropController();
        if (standIns) {
            fixture_ = std::make_unique<ControllerFixture>();
            controller_ = fixture_->make<EditorState>(&library_);
        } else {
            controller_ = std::make_unique<EditorState>(&library_);
        }
        services_.assetLibrary = &library_;
        services_.controller = controller_.get();
        ++generation_;
    }

    // Named after this process, so a later run removes it when this one is killed or crashes.
    OwnedTemporaryDir temporaryDir_ { QStringLiteral("ornik-qml-real") };
    TestTlsCertificate::Identity storeIdentity_;
    std::unique_ptr<TestHttpPeer> storePeer_;
    std::unique_ptr<AddonManager> addonStore_;
    AssetLibrary library_;
    std::unique_ptr<ControllerFixture> fixture_;
    std::unique_ptr<EditorState> controller_;
    std::shared_ptr<ScriptedExport> scriptedExport_;
    std::shared_ptr<std::atomic<bool>> speechReleased_;
    std::shared_ptr<ToolStandIns> toolStandIns_;
    AppStartup::PublishedServices services_;
    int generation_ = 0;
    bool rebuildPending_ = false;
    bool nextStandIns_ = false;
};

class RealSetup : public QuickTestSetup
{
    Q_OBJECT

public slots:
    // After the last test file, while the application object still exists: the add-on manager's
    // network objects must go before it.
    void cleanupTestCase() { realMode_->dropAddonStore(); }

protected:
    void registerServices() override
    {
        realMode_ = std::make_unique<RealMode>();
        AppStartup::publishServices(realMode_->services());
        RealMode* realMode = realMode_.get();
        MockServices::registerWindowServiceMocks([realMode] { return realMode->addonStore(); });
        qmlRegisterSingletonType<RealMode>("OrnikTest", 1, 0, "RealMode", [realMode](QQmlEngine*, QJSEngine*) {
            QQmlEngine::setObjectOwnership(realMode, QQmlEngine::CppOwnership);
            return realMode;
        });
    }

    void engineAvailable(QQmlEngine* engine) override
    {
        realMode_->engineAvailable();
        AppStartup::addImageProviders(engine);
        // A real session logs no QML warning: each one fails the test that was running (or the run).
        failOnWarnings(engine);
    }

private:
    std::unique_ptr<RealMode> realMode_;
};

QUICK_TEST_MAIN_WITH_SETUP(ornik_qml_real, RealSetup)

#include "main.moc"
