#include "library/AssetMediaJobs.h"

#include "library/AssetDurationText.h"
#include "media/MediaInput.h"
#include "media/MediaProbe.h"
#include "media/MediaThumbnail.h"
#include "media/MediaWaveform.h"
#include "media/StillImage.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace AssetMediaJobs {

namespace {

bool isPictureStream(const ornik::StreamInfo& stream)
{
    return stream.kind == ornik::StreamInfo::Kind::Video && !stream.attachedPicture;
}

// The rate the picture is made at: the average, unless the stream's usual frame step gives a rate well
// above it, as in a variable-rate screen or phone recording that holds still for stretches.
double pictureRate(const ornik::StreamInfo& stream)
{
    constexpr double kMaxUsualFps = 240.0;
    constexpr double kAverageShortfall = 1.05;
    if (stream.usualFps >= 1.0 && stream.usualFps <= kMaxUsualFps && stream.usualFps > stream.fps * kAverageShortfall)
        return stream.usualFps;
    return stream.fps;
}

ornik::MediaAsset importImage(const QString& path, const QString& fileName, const ornik::JobToken* cancel)
{
    ornik::MediaAsset record;
    const QString thumbnail = ornik::MediaThumbnail::generate(path, QStringLiteral("image"), cancel);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    record.name = fileName;
    record.path = path;
    record.kind = ornik::MediaKind::Image;
    record.width = size.width();
    record.height = size.height();
    record.thumbnailPath = thumbnail;
    record.filmstripPath = thumbnail;
    record.hasAudio = false;
    record.hasAudioKnown = true;
    return record;
}

} // namespace

ImportResult importMedia(const QString& path, const QString& fileName, bool isImage, const ornik::JobToken* cancel)
{
    ImportResult result;
    if (isImage) {
        result.refusal = pictureRefusal(path);
        if (!result.refusal.isEmpty())
            return result;
        result.record = importImage(path, fileName, cancel);
        result.ok = true;
        return result;
    }
    const ornik::MediaInfo info = ornik::MediaProbe::probe(path, cancel);
    if (!info.ok) {
        result.refusal = mediaRefusal(path, info.errorText);
        return result;
    }
    result.ok = true;
    ornik::MediaAsset& record = result.record;
    record.name = fileName;
    record.path = path;

    // The facts are those of the streams that play: the first picture stream and the first sound stream.
    const auto picture = std::find_if(info.streams.cbegin(), info.streams.cend(), isPictureStream);
    const bool hasPicture = picture != info.streams.cend();
    if (hasPicture) {
        // Non-square pixels are shown stretched: the picture takes its display width.
        record.width = picture->displayWidth > 0 ? picture->displayWidth : picture->width;
        record.height = picture->height;
        record.fps = pictureRate(*picture);
        record.rotationDegrees = picture->rotationDegrees;
        record.codecName = picture->codecName;
    }
    const auto sound = std::find_if(info.streams.cbegin(), info.streams.cend(), [](const ornik::StreamInfo& stream) {
        return stream.kind == ornik::StreamInfo::Kind::Audio;
    });
    if (sound != info.streams.cend()) {
        record.hasAudio = true;
        record.sampleRate = sound->sampleRate;
        record.channels = sound->channels;
        if (record.codecName.isEmpty())
            record.codecName = sound->codecName;
    }
    // Subtitles, data or attachments alone give nothing to show or hear: such a row would be hidden.
    if (!hasPicture && !record.hasAudio) {
        result.ok = false;
        result.record = ornik::MediaAsset();
        result.refusal = QStringLiteral("the file holds neither video nor sound");
        return result;
    }
    record.hasAudioKnown = true;
    record.kind = hasPicture ? ornik::MediaKind::Video : ornik::MediaKind::Audio;
    record.durationUs = info.durationUs;
    record.duration = assetDurationText(info.durationUs);
    // A sound file whose length is not known is kept when its start decodes; one that holds no samples
    // at all (a recording stopped before its first) would only give a silent clip of the default length.
    if (record.kind == ornik::MediaKind::Audio && info.durationUs <= 0
        && ornik::MediaWaveform::peaksForRange(path, 0.0, 1.0, 10).isEmpty()) {
        result.ok = false;
        result.record = ornik::MediaAsset();
        result.refusal = QStringLiteral("the file holds no sound");
        return result;
    }

    record.thumbnailPath = ornik::MediaThumbnail::generate(path, ornik::mediaKindToString(record.kind), cancel);
    record.filmstripPath = record.kind == ornik::MediaKind::Video
                               ? ornik::MediaThumbnail::generateFilmstrip(path, QStringLiteral("video"), cancel)
                               : record.thumbnailPath;
    return result;
}

Pictures makePictures(const QString& path, ornik::MediaKind kind, bool wantThumbnail, bool wantFilmstrip,
                      const ornik::JobToken* cancel)
{
    const QString kindText = ornik::mediaKindToString(kind);
    Pictures pictures;
    if (wantThumbnail) {
        pictures.thumbnailPath = ornik::MediaThumbnail::generate(path, kindText, cancel);
        if (wantFilmstrip)
            pictures.filmstripPath = ornik::MediaThumbnail::generateFilmstrip(path, kindText, cancel);
        else if (!pictures.thumbnailPath.isEmpty() && kind != ornik::MediaKind::Video)
            pictures.filmstripPath = pictures.thumbnailPath;
    } else if (wantFilmstrip) {
        pictures.filmstripPath = ornik::MediaThumbnail::generateFilmstrip(path, kindText, cancel);
    }
    return pictures;
}

QString mediaRefusal(const QString& path, const QString& probeError)
{
    if (probeError == QLatin1String(ornik::kNotMediaFileText))
        return probeError;
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("the file is empty");
    return QStringLiteral("not a video or sound file that can be read; it may be damaged or incomplete");
}

QString pictureRefusal(const QString& path)
{
    if (!ornik::isRegularMediaFile(path))
        return QString::fromLatin1(ornik::kNotMediaFileText);
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return QStringLiteral("not a picture that can be read");
    // A photo too large for the allocation limit is still shown when its format reduces it while
    // decoding (JPEG, PNG); others are refused.
    const qint64 limitMb = QImageReader::allocationLimit();
    if (!ornik::StillImage::fitsMemory(reader))
        return QStringLiteral("%1 \u00d7 %2 pixels is larger than the %3 MB a picture may take")
            .arg(size.width())
            .arg(size.height())
            .arg(limitMb);
    return {};
}

AudioPresence probeAudioPresence(const QString& path, const ornik::JobToken* cancel)
{
    const ornik::MediaInfo info = ornik::MediaProbe::probe(path, cancel);
    if (!info.ok)
        return {};
    for (const ornik::StreamInfo& stream : info.streams) {
        if (stream.kind == ornik::StreamInfo::Kind::Audio)
            return AudioPresence{true, stream.sampleRate, stream.channels};
    }
    return {};
}

} // namespace AssetMediaJobs
