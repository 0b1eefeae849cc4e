#include "library/AssetMediaJobs.h"

#include "library/AssetDurationText.h"
#include "media/MediaProbe.h"
#include "media/MediaThumbnail.h"

#include <QImageReader>

namespace AssetMediaJobs {

namespace {

bool isPictureStream(const ornik::StreamInfo& stream)
{
    return stream.kind == ornik::StreamInfo::Kind::Video && !stream.attachedPicture;
}

ornik::MediaAsset importImage(const QString& path, const QString& fileName)
{
    ornik::MediaAsset record;
    const QString thumbnail = ornik::MediaThumbnail::generate(path, QStringLiteral("image"));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid())
        size = QSize(-1, -1);
    else if (reader.transformation() & QImageIOHandler::TransformationRotate90)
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

ImportResult importMedia(const QString& path, const QString& fileName, bool isImage)
{
    ImportResult result;
    if (isImage) {
        result.record = importImage(path, fileName);
        result.ok = true;
        return result;
    }
    const ornik::MediaInfo info = ornik::MediaProbe::probe(path);
    if (!info.ok)
        return result;
    result.ok = true;
    ornik::MediaAsset& record = result.record;
    record.name = fileName;
    record.path = path;

    bool hasPicture = false;
    for (const ornik::StreamInfo& stream : info.streams) {
        if (!isPictureStream(stream))
            continue;
        hasPicture = true;
        record.width = stream.width;
        record.height = stream.height;
        record.fps = stream.fps;
        record.rotationDegrees = stream.rotationDegrees;
        record.codecName = stream.codecName;
    }
    for (const ornik::StreamInfo& stream : info.streams) {
        if (stream.kind != ornik::StreamInfo::Kind::Audio)
            continue;
        record.hasAudio = true;
        record.sampleRate = stream.sampleRate;
        record.channels = stream.channels;
        if (record.codecName.isEmpty())
            record.codecName = stream.codecName;
    }
    record.hasAudioKnown = true;
    record.kind = hasPicture ? ornik::MediaKind::Video
                             : (record.hasAudio ? ornik::MediaKind::Audio : ornik::MediaKind::Other);
    record.durationUs = info.durationUs;
    record.duration = assetDurationText(info.durationUs);

    record.thumbnailPath = ornik::MediaThumbnail::generate(path, ornik::mediaKindToString(record.kind));
    record.filmstripPath = record.kind == ornik::MediaKind::Video
                               ? ornik::MediaThumbnail::generateFilmstrip(path, QStringLiteral("video"))
                               : record.thumbnailPath;
    return result;
}

Pictures makePictures(const QString& path, ornik::MediaKind kind, bool wantThumbnail, bool wantFilmstrip)
{
    const QString kindText = ornik::mediaKindToString(kind);
    Pictures pictures;
    if (wantThumbnail) {
        pictures.thumbnailPath = ornik::MediaThumbnail::generate(path, kindText);
        if (wantFilmstrip)
            pictures.filmstripPath = ornik::MediaThumbnail::generateFilmstrip(path, kindText);
        else if (!pictures.thumbnailPath.isEmpty() && kind != ornik::MediaKind::Video)
            pictures.filmstripPath = pictures.thumbnailPath;
    } else if (wantFilmstrip) {
        pictures.filmstripPath = ornik::MediaThumbnail::generateFilmstrip(path, kindText);
    }
    return pictures;
}

AudioPresence probeAudioPresence(const QString& path)
{
    const ornik::MediaInfo info = ornik::MediaProbe::probe(path);
    if (!info.ok)
        return {};
    for (const ornik::StreamInfo& stream : info.streams) {
        if (stream.kind == ornik::StreamInfo::Kind::Audio)
            return AudioPresence{true, stream.sampleRate, stream.channels};
    }
    return {};
}

} // namespace AssetMediaJobs
