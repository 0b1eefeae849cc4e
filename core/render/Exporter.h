#pragma once

#include "render/ExportScalePreset.h"
#include "render/ExportSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

struct AVCodec;

namespace ornik {

class ExportSource;

struct Project;

// Export: the codec tables and size choices of the export dialog, and the run that writes a project
// into a video file. Every member is static; nothing keeps state but the size preset list.
class Exporter
{
public:
    // Maps of the codec table rows, in table order, for QML ("id", "label", "available", ...).
    // Availability is looked up on every call.
    static QVariantList videoCodecs();
    static QVariantMap videoCodecById(const QString& id); // exact id; empty map when unknown
    static QVariantList audioCodecs();
    static QVariantMap audioCodecById(const QString& id);

    // The first available of h264, h265, vp9, av1_svt with its default CRF and preset; aac, else the
    // first available audio codec; rate control "crf".
    static ExportSettings defaultSettings();
    // defaultSettings() with each key present in `map` overriding its field; values are not checked.
    static ExportSettings settingsFromMap(const QVariantMap& map);

    static const QList<ExportScalePreset>& scalePresets();
    static const ExportScalePreset* scalePresetById(const QString& id); // null when unknown
    // The presets that fit a project of that size (none above it), as maps with "id", "label",
    // "targetHeight", "width", "height", "videoBitrateKbps". Empty for a size below 1.
    static QVariantList scaleOptions(int projectWidth, int projectHeight);

    static QString preferredContainer(const QString& videoCodecId, const QString& audioCodecId);
    static QString defaultSuffix(const QString& container); // case-sensitive: "webm", "mkv", else "mp4"
    static QStringList saveFilters(const QString& container);

    // Encoder lookup by name, avcodec_find_encoder_by_name unless replaced. Thread-safe.
    using EncoderLookup = const AVCodec* (*)(const char* name);
    // Replaces the lookup for every table lookup and run; null restores FFmpeg's. For tests.
    static void setEncoderLookup(EncoderLookup lookup);
    // The first encoder of a null-terminated name list that the lookup finds, or null.
    static const AVCodec* findEncoder(const char* const* names);

    // Writes the whole project into `outputPath`: every frame composed by a frame compositor of its
    // own, the sound mixed in step by an audio mixer of its own. As the run below otherwise.
    static bool run(const ornik::Project& project, const ExportSettings& settings, const QString& outputPath,
                    QString* error, const std::function<bool(double)>& progress);

    // Writes the whole project into `outputPath` with the frames and sound of `source`, through
    // "<outputPath>.part", which replaces the output only once complete; while a run (of any process)
    // writes it, another run to the same output fails at once with "Another export is writing to that
    // file". `progress`, when set, is called
    // before each frame with the fraction done (never 1.0) and cancels the export by returning false.
    // On failure returns false with a fixed message in `error` (may be null); an existing file at
    // `outputPath` is left as it was. Runs on the calling thread, but for the pictures and the sound:
    // the next frames are composed on a thread of the run's own while the current one is converted
    // and encoded, and the sound is mixed and encoded on another.
    static bool run(const ornik::Project& project, const ExportSettings& settings, const QString& outputPath,
                    QString* error, const std::function<bool(double)>& progress, ExportSource& source);
};

} // namespace ornik
