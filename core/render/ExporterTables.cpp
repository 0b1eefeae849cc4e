/*
 * Answers the export dialog's questions from fixed tables: which codecs can be encoded, which
 * settings to start from, which output sizes fit a project and which container suits a codec pair.
 * Codec rows become maps whose "available" entry is found by probing the encoder lookup at that
 * moment. The default settings are read back from those same maps, so the list shown and the
 * defaults judge availability alike. The one thing that changes at run time is the atomic lookup
 * pointer, which decides the result of every probe started after it is replaced.
 */
#include "render/Exporter.h"

#include "render/ExportCodecs.h"
#include "render/ExportRunPlan.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <atomic>

namespace ornik {

namespace {

std::atomic<Exporter::EncoderLookup> gEncoderLookup{nullptr};

QStringList textList(const char* const* values)
{
    // A null array and an array that starts with null both give an empty list, so a row without
    // presets needs no special case.
    QStringList list;
    for (const char* const* v = values; v && *v; ++v)
        list.append(QString::fromLatin1(*v));
    return list;
}

QVariantMap videoMap(const VideoCodecDef& row)
{
    // rateMode decides three entries together: 0 offers CRF and bitrate, 2 offers neither and
    // marks the codec lossless, and other values offer bitrate alone. A row without a default
    // preset gives empty text, which defaultSettings() turns into "medium".
    return {
        {QStringLiteral("id"), QString::fromLatin1(row.id)},
        {QStringLiteral("label"), QString::fromLatin1(row.label)},
        {QStringLiteral("available"), Exporter::findEncoder(row.encoders) != nullptr},
        {QStringLiteral("supportsCrf"), row.rateMode == 0},
        {QStringLiteral("supportsBitrate"), row.rateMode != 2},
        {QStringLiteral("lossless"), row.rateMode == 2},
        {QStringLiteral("supportsPreset"), row.supportsPreset},
        {QStringLiteral("presets"), textList(row.presets)},
        {QStringLiteral("defaultPreset"), QString::fromLatin1(row.defaultPreset ? row.defaultPreset : "")},
        {QStringLiteral("defaultCrf"), row.defaultCrf},
        {QStringLiteral("container"), QString::fromLatin1(row.container)},
    };
}

QVariantMap audioMap(const AudioCodecDef& row)
{
    return {
        {QStringLiteral("id"), QString::fromLatin1(row.id)},
        {QStringLiteral("label"), QString::fromLatin1(row.label)},
        {QStringLiteral("available"), Exporter::findEncoder(row.encoders) != nullptr},
        {QStringLiteral("lossless"), row.lossless},
        {QStringLiteral("container"), QString::fromLatin1(row.container)},
    };
}

} // namespace

void Exporter::setEncoderLookup(EncoderLookup lookup)
{
    gEncoderLookup.store(lookup);
}

const AVCodec* Exporter::findEncoder(const char* const* names)
{
    // Loaded once, so a whole search uses the same lookup even if another thread replaces it
    // halfway. The order of the names is the order of preference, and a null list finds nothing.
    const EncoderLookup lookup = gEncoderLookup.load();
    for (const char* const* name = names; name && *name; ++name) {
        if (const AVCodec* codec = lookup ? lookup(*name) : avcodec_find_encoder_by_name(*name))
            return codec;
    }
    return nullptr;
}

QVariantList Exporter::videoCodecs()
{
    QVariantList list;
    for (const VideoCodecDef& row : kVideoCodecs)
        list.append(videoMap(row));
    return list;
}

QVariantMap Exporter::videoCodecById(const QString& id)
{
    const VideoCodecDef* row = findVideoCodecDef(id);
    return row ? videoMap(*row) : QVariantMap();
}

QVariantList Exporter::audioCodecs()
{
    QVariantList list;
    for (const AudioCodecDef& row : kAudioCodecs)
        list.append(audioMap(row));
    return list;
}

QVariantMap Exporter::audioCodecById(const QString& id)
{
    const AudioCodecDef* row = findAudioCodecDef(id);
    return row ? audioMap(*row) : QVariantMap();
}

ExportSettings Exporter::defaultSettings()
{
    ExportSettings settings;
    // The order is the preference. If none of the four has an encoder, the codec, CRF and preset
    // stay as ExportSettings initialises them.
    for (const char* id : {"h264", "h265", "vp9", "av1_svt"}) {
        const QVariantMap map = videoCodecById(QString::fromLatin1(id));
        // An id missing from the table gives an empty map, which reads as false here, so it is
        // skipped just like a codec without an encoder.
        if (!map.value(QStringLiteral("available")).toBool())
            continue;
        settings.videoCodecId = map.value(QStringLiteral("id")).toString();
        settings.crf = map.value(QStringLiteral("defaultCrf"), 23).toInt();
        const QString preset = map.value(QStringLiteral("defaultPreset")).toString();
        settings.videoPreset = preset.isEmpty() ? QStringLiteral("medium") : preset;
        break;
    }
    // The audio id is written only when aac has no encoder. Otherwise, or when no audio codec is
    // available at all, the initial value from ExportSettings stands.
    if (!audioCodecById(QStringLiteral("aac")).value(QStringLiteral("available")).toBool()) {
        for (const QVariant& entry : audioCodecs()) {
            const QVariantMap map = entry.toMap();
            if (map.value(QStringLiteral("available")).toBool()) {
                settings.audioCodecId = map.value(QStringLiteral("id")).toString();
                break;
            }
        }
    }
    settings.rateControl = QStringLiteral("crf");
    return settings;
}

ExportSettings Exporter::settingsFromMap(const QVariantMap& map)
{
    ExportSettings settings = defaultSettings();
    // The presence of a key decides, not its value: text that is no number still overwrites the
    // field, with 0.
    const auto readInt = [&](const char* key, int& field) {
        const auto it = map.constFind(QLatin1String(key));
        if (it != map.constEnd())
            field = it->toInt();
    };
    const auto readText = [&](const char* key, QString& field) {
        const auto it = map.constFind(QLatin1String(key));
        if (it != map.constEnd())
            field = it->toString();
    };
    // The fields are independent of each other. A map holding only "videoCodecId" keeps the CRF
    // and preset picked for the default codec, so a caller that switches codec has to send those
    // too.
    readInt("targetHeight", settings.targetHeight);
    readInt("crf", settings.crf);
    readInt("videoBitrateKbps", settings.videoBitrateKbps);
    readInt("audioBitrateKbps", settings.audioBitrateKbps);
    readText("videoCodecId", settings.videoCodecId);
    readText("rateControl", settings.rateControl);
    readText("videoPreset", settings.videoPreset);
    readText("audioCodecId", settings.audioCodecId);
    return settings;
}

const QList<ExportScalePreset>& Exporter::scalePresets()
{
    // A height of 0 stands for the project's own size. The list is built once and never changed,
    // which keeps the pointers returned by scalePresetById() valid.
    static const QList<ExportScalePreset> kPresets = {
        {QStringLiteral("source"), QStringLiteral("Same as project"), 0, 16000},
        {QStringLiteral("1080p"), QStringLiteral("1080p"), 1080, 12000},
        {QStringLiteral("720p"), QStringLiteral("720p"), 720, 8000},
        {QStringLiteral("480p"), QStringLiteral("480p"), 480, 4000},
    };
    return kPresets;
}

const ExportScalePreset* Exporter::scalePresetById(const QString& id)
{
    for (const ExportScalePreset& preset : scalePresets()) {
        if (preset.id == id)
            return &preset;
    }
    return nullptr;
}

QVariantList Exporter::scaleOptions(int projectWidth, int projectHeight)
{
    QVariantList options;
    if (projectWidth <= 0 || projectHeight <= 0)
        return options;
    for (const ExportScalePreset& preset : scalePresets()) {
        // The zero height of "source" skips this test, so that entry is offered for every valid
        // size. An equal height is dropped because it would repeat "source": a 1920×1080 project
        // gets "source", "720p" and "480p".
        if (preset.targetHeight > 0 && preset.targetHeight >= projectHeight)
            continue;
        const QSize size = ExportRunPlan::outputSizeFor(projectWidth, projectHeight, preset.targetHeight);
        options.append(QVariantMap{
            {QStringLiteral("id"), preset.id},
            {QStringLiteral("label"),
             QStringLiteral("%1 \u00B7 %2\u00D7%3").arg(preset.label).arg(size.width()).arg(size.height())},
            {QStringLiteral("targetHeight"), preset.targetHeight},
            {QStringLiteral("width"), size.width()},
            {QStringLiteral("height"), size.height()},
            {QStringLiteral("videoBitrateKbps"), preset.videoBitrateKbps},
        });
    }
    return options;
}

QString Exporter::preferredContainer(const QString& videoCodecId, const QString& audioCodecId)
{
    // Unknown ids count as "mkv", the fallback for every pair that does not agree on a container.
    // A row marked "mp4" with an audio row marked "webm" therefore ends up in "mkv".
    const VideoCodecDef* video = findVideoCodecDef(videoCodecId);
    const AudioCodecDef* audio = findAudioCodecDef(audioCodecId);
    const QLatin1String v(video ? video->container : "mkv");
    const QLatin1String a(audio ? audio->container : "mkv");
    const QString mkv = QStringLiteral("mkv");
    if (v == QLatin1String("webm")) {
        // Opus and Vorbis are accepted by id as well, so they keep a WebM video in WebM whatever
        // container their own rows name.
        const bool webmAudio = a == QLatin1String("webm") || audioCodecId == QLatin1String("opus")
            || audioCodecId == QLatin1String("vorbis");
        return webmAudio ? QStringLiteral("webm") : mkv;
    }
    if (v == QLatin1String("mp4"))
        return a == QLatin1String("mp4") ? QStringLiteral("mp4") : mkv;
    return mkv;
}

QString Exporter::defaultSuffix(const QString& container)
{
    if (container == QLatin1String("webm"))
        return QStringLiteral("webm");
    if (container == QLatin1String("mkv"))
        return QStringLiteral("mkv");
    return QStringLiteral("mp4");
}

QStringList Exporter::saveFilters(const QString& container)
{
    const QString webm = QStringLiteral("WebM video (*.webm)");
    const QString mkv = QStringLiteral("Matroska video (*.mkv)");
    const QString mp4 = QStringLiteral("MP4 video (*.mp4)");
    if (container == QLatin1String("webm"))
        return {webm};
    // The container's own filter comes first. Matroska and MP4 each offer the other as second
    // choice, WebM offers only itself, and unknown text is treated as MP4.
    if (container == QLatin1String("mkv"))
        return {mkv, mp4};
    return {mp4, mkv};
}

} // namespace ornik
