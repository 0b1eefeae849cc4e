/*
 * Converts a project to its JSON document and back. Writing uses one format; reading splits on the
 * version number, with separate paths for version 1 assets, clips and bookmarks. The reader starts
 * from a default project and replaces what the document supplies, clamping the frame rate, picture
 * size and sample rate. Its order matters: picture size and assets are read before the tracks,
 * because the clip readers take them as input, and the id and times come after the tracks, because
 * resetting the timeline overwrites them.
 */
#include "model/JsonRead.h"
#include "model/Project.h"
#include "model/ProjectLimits.h"
#include "model/ProjectJsonInternal.h"
#include "model/TrackHeightScale.h"

#include <QJsonArray>

#include <algorithm>

namespace ornik {

namespace {

using L1 = QLatin1StringView;
using namespace detail;

QString dateText(const QDateTime& t)
{
    // ISODate has whole seconds only, so a time loses its fraction when saved: 12:00:05.750 UTC
    // ends in "12:00:05Z". A project read back can therefore differ from the one written in its
    // time stamps alone.
    return t.toString(Qt::ISODate);
}

QJsonObject assetToJson(const MediaAsset& a)
{
    // Times go out as doubles, the number type of JSON. Whole microseconds stay exact up to 2^53,
    // about 285 years.
    QJsonObject o{{QStringLiteral("id"), a.id},
                  {QStringLiteral("name"), a.name},
                  {QStringLiteral("kind"), mediaKindToString(a.kind)},
                  {QStringLiteral("durationUs"), double(a.durationUs)},
                  {QStringLiteral("duration"), a.duration},
                  {QStringLiteral("path"), a.path},
                  {QStringLiteral("width"), a.width},
                  {QStringLiteral("height"), a.height},
                  {QStringLiteral("fps"), a.fps},
                  {QStringLiteral("rotationDegrees"), a.rotationDegrees},
                  {QStringLiteral("sampleRate"), a.sampleRate},
                  {QStringLiteral("channels"), a.channels},
                  {QStringLiteral("codecName"), a.codecName},
                  {QStringLiteral("thumbnailPath"), a.thumbnailPath},
                  {QStringLiteral("filmstripPath"), a.filmstripPath}};
    // Leaving the key out is how "not known" is stored; writing false would turn it into a known
    // answer when read back.
    if (a.hasAudioKnown)
        o.insert(QStringLiteral("hasAudio"), a.hasAudio);
    return o;
}

MediaAsset assetFromJson(const QJsonObject& o, bool version1)
{
    MediaAsset a;
    a.name = json::string(o, L1("name"));
    a.kind = mediaKindFromString(json::string(o, L1("kind")));
    a.duration = json::string(o, L1("duration"));
    a.path = json::string(o, L1("path"));
    a.thumbnailPath = json::string(o, L1("thumbnailPath"));
    a.filmstripPath = json::string(o, L1("filmstripPath"));
    // Version 1 assets take neither an id nor stream details from the document. The id stays
    // empty, so addAsset gives each one a new id, and the other fields keep their defaults, with
    // hasAudioKnown false.
    if (version1) {
        // Seconds become microseconds before the usual time reading: 2.5 gives 2500000.
        a.durationUs = json::time(QJsonValue(json::number(o, L1("durationSeconds"), 0.0) * 1000000.0), 0);
        return a;
    }
    a.id = json::string(o, L1("id"));
    a.durationUs = json::time(o, L1("durationUs"), 0);
    a.width = json::integer(o, L1("width"), 0);
    a.height = json::integer(o, L1("height"), 0);
    a.fps = json::number(o, L1("fps"), 0.0);
    a.rotationDegrees = json::integer(o, L1("rotationDegrees"), 0);
    a.sampleRate = json::integer(o, L1("sampleRate"), 0);
    a.channels = json::integer(o, L1("channels"), 0);
    a.codecName = json::string(o, L1("codecName"));
    // The key's presence alone makes the answer known, even when it says false. Without it, a
    // positive channel count or sample rate is taken as proof of sound; with neither, the answer
    // stays unknown.
    if (o.contains(L1("hasAudio"))) {
        a.hasAudioKnown = true;
        a.hasAudio = json::boolean(o, L1("hasAudio"), false);
    } else if (a.channels > 0 || a.sampleRate > 0) {
        a.hasAudioKnown = true;
        a.hasAudio = true;
    }
    return a;
}

QJsonObject transitionToJson(const Transition& t)
{
    QJsonObject parameters;
    // Parameter values are variants, so only what fromVariant can express in JSON survives saving.
    for (auto it = t.parameters.cbegin(); it != t.parameters.cend(); ++it)
        parameters.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return QJsonObject{{QStringLiteral("id"), t.id},
                       {QStringLiteral("fromClipId"), t.fromClipId},
                       {QStringLiteral("toClipId"), t.toClipId},
                       {QStringLiteral("kind"), t.kind},
                       {QStringLiteral("parameters"), parameters},
                       {QStringLiteral("durationUs"), double(t.durationUs)}};
}

QJsonObject trackToJson(const Track& track)
{
    QJsonArray clips;
    for (const Clip& clip : track.clips)
        clips.append(clipToJson(clip));
    QJsonArray transitions;
    for (const Transition& t : track.transitions)
        transitions.append(transitionToJson(t));
    return QJsonObject{{QStringLiteral("type"), trackTypeToString(track.type)},
                       {QStringLiteral("muted"), track.muted},
                       {QStringLiteral("hidden"), track.hidden},
                       {QStringLiteral("locked"), track.locked},
                       {QStringLiteral("showWaveform"), track.showWaveform},
                       {QStringLiteral("heightScale"), track.heightScale},
                       {QStringLiteral("clips"), clips},
                       {QStringLiteral("transitions"), transitions}};
}

ProjectBackground backgroundFromJson(const QJsonObject& o)
{
    ProjectBackground b;
    // A missing background arrives as an empty object and gives the defaults: black, kind 0,
    // strength 20.
    if (o.isEmpty())
        return b;
    // Text other than "blur", including none, falls back to the plain colour.
    b.kind = json::string(o, L1("kind")) == QLatin1String("blur") ? 1 : 0;
    b.color = json::color(o, L1("color"), b.color);
    // Clamped on reading, so a strength of -5 becomes 0.
    b.blurStrength = std::clamp(json::number(o, L1("blurStrength"), b.blurStrength), 0.0, kMaxBackgroundBlurStrength);
    return b;
}

} // namespace

QJsonObject Project::toJson() const
{
    QJsonArray assetArray;
    // Walks the order list, not the hash, whose iteration order is arbitrary; the reader adds
    // assets in array order and so restores the library order. An id without a table entry is
    // skipped.
    for (const QString& assetId : assetOrder) {
        const auto it = assets.constFind(assetId);
        if (it != assets.cend())
            assetArray.append(assetToJson(it.value()));
    }
    QJsonArray trackArray;
    for (const Track& track : tracks)
        trackArray.append(trackToJson(track));
    QJsonArray bookmarkArray;
    for (const Bookmark& b : bookmarks)
        bookmarkArray.append(QJsonObject{{QStringLiteral("timeUs"), double(b.timeUs)}, {QStringLiteral("label"), b.label}});
    // Only kind 1 is written as "blur"; other numbers are saved as "color".
    const QJsonObject backgroundObject{{QStringLiteral("kind"), background.kind == 1 ? QStringLiteral("blur") : QStringLiteral("color")},
                                       {QStringLiteral("color"), json::colorText(background.color)},
                                       {QStringLiteral("blurStrength"), background.blurStrength}};
    return QJsonObject{{QStringLiteral("version"), kCurrentVersion},
                       {QStringLiteral("projectName"), projectName},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("author"), author},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("createdAt"), dateText(createdAt)},
                       {QStringLiteral("modifiedAt"), dateText(modifiedAt)},
                       {QStringLiteral("fps"), fps},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height},
                       {QStringLiteral("sampleRate"), sampleRate},
                       {QStringLiteral("assets"), assetArray},
                       {QStringLiteral("tracks"), trackArray},
                       {QStringLiteral("bookmarks"), bookmarkArray},
                       {QStringLiteral("background"), backgroundObject}};
}

Project Project::fromJson(const QJsonObject& o, QString* error)
{
    // The constructor has already set a new id, the current time and a default name, which stand
    // in for what the document lacks.
    Project p;
    // A document without a version counts as version 1. Versions 2 and 3 take the same path here,
    // as would a higher number.
    const bool version1 = json::integer(o, L1("version"), 1) < 2;

    p.projectName = json::string(o, L1("projectName"), p.projectName);
    // A missing rate gives 30, while one out of range moves to the nearest limit: 0 becomes 1 and
    // 1000 becomes 240.
    p.fps = std::clamp(json::integer(o, L1("fps"), 30), kMinProjectFps, kMaxProjectFps);
    p.height = std::clamp(json::integer(o, L1("height"), 1080), kMinProjectSide, kMaxProjectHeight);
    p.width = std::clamp(json::integer(o, L1("width"), 1920), kMinProjectSide, kMaxProjectWidth);
    p.sampleRate = std::clamp(json::integer(o, L1("sampleRate"), 48000), kMinProjectSampleRate, kMaxProjectSampleRate);
    p.background = backgroundFromJson(json::object(o, L1("background")));

    // Must run before the tracks, since version 1 clips are read against assetOrder. There each
    // asset gets a new id, so entry n of assetOrder is the document's asset n. In later versions a
    // repeated id replaces the earlier asset but keeps its place in the order.
    for (const QJsonValue& element : o.value(L1("assets")).toArray())
        p.addAsset(assetFromJson(element.toObject(), version1));

    // Removes the constructor's default track, which would otherwise sit above the tracks read
    // from the document.
    p.tracks.clear();
    const QJsonArray trackArray = o.value(L1("tracks")).toArray();
    if (trackArray.isEmpty()) {
        // Guarantees at least one track. This also renews the id and both times, so the document's
        // own values have to be applied after it.
        p.resetToDefaultTimeline();
    } else {
        for (const QJsonValue& element : trackArray) {
            // An element that is not an object turns into an empty one and still adds a track, so
            // the positions of the following tracks do not shift.
            const QJsonObject t = element.toObject();
            Track track;
            track.type = trackTypeFromString(json::string(t, L1("type")));
            track.muted = json::boolean(t, L1("muted"), false);
            track.hidden = json::boolean(t, L1("hidden"), false);
            track.locked = json::boolean(t, L1("locked"), false);
            track.showWaveform = json::boolean(t, L1("showWaveform"), false);
            track.heightScale = std::clamp(json::number(t, L1("heightScale"), 1.0), kMinTrackHeightScale, kMaxTrackHeightScale);
            for (const QJsonValue& clip : t.value(L1("clips")).toArray()) {
                // Later versions need the picture size, so p.width and p.height must already hold
                // their clamped values here.
                track.clips.append(version1 ? clipFromJsonV1(clip.toObject(), p.assetOrder)
                                            : clipFromJsonV2(clip.toObject(), p.width, p.height));
            }
            for (const QJsonValue& transition : t.value(L1("transitions")).toArray())
                track.transitions.append(transitionFromJson(transition.toObject()));
            p.tracks.append(track);
        }
    }

    for (const QJsonValue& element : o.value(L1("bookmarks")).toArray()) {
        const QJsonObject b = element.toObject();
        Bookmark bookmark;
        // Version 1 bookmarks hold seconds under "seconds": 1.5 becomes 1500000 microseconds.
        // Later ones hold microseconds under "timeUs".
        bookmark.timeUs = version1 ? json::time(QJsonValue(json::number(b, L1("seconds"), 0.0) * 1000000.0), 0)
                                   : json::time(b, L1("timeUs"), 0);
        bookmark.label = json::string(b, L1("label"));
        p.bookmarks.append(bookmark);
    }

    const QString projectId = json::string(o, L1("id"));
    // Without an id in the document the generated one stays, so a project read here never has an
    // empty id.
    if (!projectId.isEmpty())
        p.id = projectId;
    p.author = json::string(o, L1("author"));
    p.description = json::string(o, L1("description"));
    const QDateTime created = QDateTime::fromString(json::string(o, L1("createdAt")), Qt::ISODate);
    // A missing or unreadable date leaves the time of reading in place.
    if (created.isValid())
        p.createdAt = created;
    const QDateTime modified = QDateTime::fromString(json::string(o, L1("modifiedAt")), Qt::ISODate);
    // Falls back to the creation time just settled, not to the clock, so a document with only
    // "createdAt" gets two equal stamps. This is why createdAt has to be decided first.
    p.modifiedAt = modified.isValid() ? modified : p.createdAt;

    // Cleared on each call, so text from an earlier use of the same string does not linger.
    if (error)
        *error = QString();
    return p;
}

} // namespace ornik
