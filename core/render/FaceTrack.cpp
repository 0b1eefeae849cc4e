/*
 * Keeps scanned face positions in JSON files and turns them into effect parameters for a given
 * time. A track is written by writeFaceTrack(), read back through loadFaceTrackCached(), which
 * shares one read-only copy per file state, then blended between frames by sample() and handed on
 * by applyFaceUniforms(). Writer, reader and blending all rely on the one field order given by
 * numbersOf(). The cache is the only shared state and sits behind a single mutex.
 */
#include "render/FaceTrack.h"
#include "fs/AppFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace ornik {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Largest magnitude of a stored face number.
constexpr double kMaxFaceTrackNumber = 1e6;

// The 23 numbers after `valid`, in file order.
std::array<double*, 23> numbersOf(FaceAnchors& f)
{
    // The pointers lead into `f`, so it must outlive the array and be writable, which is why
    // callers holding const faces copy them first. Entry k is number k + 1 of a slot in the file,
    // after the valid flag. Reordering entries would change the meaning of files already written.
    return {&f.leftEye.rx(),   &f.leftEye.ry(),   &f.rightEye.rx(),   &f.rightEye.ry(),   &f.nose.rx(),
            &f.nose.ry(),      &f.mouth.rx(),     &f.mouth.ry(),      &f.mouthLeft.rx(),  &f.mouthLeft.ry(),
            &f.mouthRight.rx(), &f.mouthRight.ry(), &f.chin.rx(),     &f.chin.ry(),       &f.forehead.rx(),
            &f.forehead.ry(),  &f.center.rx(),    &f.center.ry(),     &f.rx,              &f.ry,
            &f.angle,          &f.eyeRadius,      &f.presence};
}

FaceAnchors slotOf(const FaceTrackFrame& frame, int slot)
{
    // A slot the frame does not have reads as an invalid face. Only the upper bound is tested, so
    // callers must rule out negative slots.
    return slot < frame.faces.size() ? frame.faces.at(slot) : FaceAnchors{};
}

double round5(double v)
{
    // Five decimals keep the file small: 0.1234567 becomes 12345.67, rounds to 12346 and is stored
    // as 0.12346. A track read back can thus differ slightly from the one written.
    return std::round(v * 100000.0) / 100000.0;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

struct CacheEntry
{
    QDateTime modified;
    qint64 size = 0;
    // Null when the file could not be read, so failures are remembered as well.
    std::shared_ptr<const FaceTrack> track;
};

std::mutex g_cacheMutex;
QHash<QString, CacheEntry> g_cache; // guarded by g_cacheMutex

} // namespace

FaceAnchors FaceTrack::sample(TimeUs timeUs, int slot) const
{
    if (frames.isEmpty() || slot < 0 || fps < 1)
        return {};
    // The position counted in frames: at 10 fps, 250000 µs is 250000 / 100000 = 2.5, halfway
    // between frames 2 and 3.
    const double c = double(timeUs) / (1000000.0 / double(fps));
    if (c <= 0.0)
        return slotOf(frames.first(), slot);
    // Also catches a track with a single frame. Past this point i + 1 is a valid index.
    if (c >= double(frames.size() - 1))
        return slotOf(frames.last(), slot);
    const qsizetype i = qsizetype(c);
    const double f = c - double(i);
    const FaceTrackFrame& fa = frames.at(i);
    const FaceTrackFrame& fb = frames.at(i + 1);
    if (slot >= fa.faces.size() || slot >= fb.faces.size())
        return {};
    FaceAnchors a = fa.faces.at(slot);
    FaceAnchors b = fb.faces.at(slot);
    // The numbers of an invalid slot are no position, so blending with them would drag the face
    // somewhere it never was.
    if (!a.valid || !b.valid)
        return {};
    FaceAnchors out;
    out.valid = true;
    const auto na = numbersOf(a);
    const auto nb = numbersOf(b);
    const auto no = numbersOf(out);
    // This blends the angle too, but plain blending is wrong across the ±π seam, so that field is
    // overwritten below.
    for (std::size_t k = 0; k < no.size(); ++k)
        *no[k] = *na[k] + (*nb[k] - *na[k]) * f;
    // Turns the short way round. From 3.0 to -3.0 the difference is -6.0, which becomes about
    // 0.283, so halfway gives 3.14 instead of 0. fmod brings the difference within one turn, so a
    // single correction is enough. The result is not wrapped back and may slightly exceed π.
    double d = std::fmod(b.angle - a.angle, kTwoPi);
    if (d > M_PI)
        d -= kTwoPi;
    else if (d < -M_PI)
        d += kTwoPi;
    out.angle = a.angle + d * f;
    return out;
}

QList<FaceAnchors> FaceTrack::sampleAll(TimeUs timeUs) const
{
    // The largest count over all frames keeps list index and slot number equal at any time, with
    // invalid faces where a frame has fewer slots.
    qsizetype slotCount = 0;
    for (const FaceTrackFrame& frame : frames)
        slotCount = std::max(slotCount, frame.faces.size());
    QList<FaceAnchors> out;
    out.reserve(slotCount);
    for (qsizetype i = 0; i < slotCount; ++i)
        out.append(sample(timeUs, int(i)));
    return out;
}

QString faceTrackCacheDir()
{
    return fs::ensureAppFolder(fs::AppFolder::FaceTracks);
}

QString newFaceTrackPath()
{
    const QString dir = faceTrackCacheDir();
    if (dir.isEmpty())
        return {};
    // The bound is exclusive, so the random number is at most 99999 and fits the five padded
    // digits; 42 becomes 00042.
    const QString name = QStringLiteral("face-%1-%2.json")
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QRandomGenerator::global()->bounded(100000), 5, 10, QLatin1Char('0'));
    return QDir(dir).filePath(name);
}

bool writeFaceTrack(const QString& path, const FaceTrack& track, QString* error)
{
    QJsonArray frames;
    for (const FaceTrackFrame& frame : track.frames) {
        QJsonArray frameSlots;
        // Taken by value because numbersOf() needs a writable face. Invalid faces are written too,
        // otherwise later slots would move up and change identity.
        for (FaceAnchors face : frame.faces) {
            QJsonArray numbers{face.valid ? 1 : 0};
            for (const double* v : numbersOf(face))
                numbers.append(round5(*v));
            frameSlots.append(numbers);
        }
        frames.append(frameSlots);
    }
    const QJsonObject root{{QStringLiteral("version"), 1},
                           {QStringLiteral("fps"), track.fps},
                           {QStringLiteral("startSrcUs"), qint64(track.startSrcUs)},
                           {QStringLiteral("frames"), frames}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);

    const QString partPath = path + QStringLiteral(".part");
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, QStringLiteral("Could not write %1").arg(partPath));
    // Flushing here brings out errors such as a full disk while the old track is still in place.
    const bool written = part.write(bytes) == bytes.size() && part.flush();
    part.close();
    // Checked after close(), since closing can report an error of its own.
    if (!written || part.error() != QFileDevice::NoError) {
        QFile::remove(partPath);
        return fail(error, QStringLiteral("Could not write %1").arg(partPath));
    }
    // rename(2) replaces the target in one step, so the old track survives any failure before it.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partPath);
        return fail(error, QStringLiteral("Could not finalize %1").arg(path));
    }
    return true;
}

bool readFaceTrack(const QString& path, FaceTrack* track, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Could not read %1").arg(path));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return fail(error, QStringLiteral("Face track %1 is not valid JSON").arg(path));
    const QJsonObject root = doc.object();
    // A missing or non-numeric version reads as 0 and is refused.
    if (root.value(QLatin1String("version")).toInt(0) != 1)
        return fail(error, QStringLiteral("Face track %1 has an unsupported format version").arg(path));
    FaceTrack scratch;
    // With a null `track` the file is still fully checked, into a scratch object. Otherwise the
    // caller's track is filled during parsing, so after a failure it may hold part of the file and
    // must be discarded.
    FaceTrack& out = track ? *track : scratch;
    out.fps = root.value(QLatin1String("fps")).toInt(0);
    out.startSrcUs = root.value(QLatin1String("startSrcUs")).toInteger(0);
    out.frames.clear();
    // A missing "frames" entry reads as an empty array, giving a valid track whose samples are all
    // invalid faces.
    for (const QJsonValue& frameValue : root.value(QLatin1String("frames")).toArray()) {
        FaceTrackFrame frame;
        for (const QJsonValue& slotValue : frameValue.toArray()) {
            const QJsonArray numbers = slotValue.toArray();
            // The valid flag plus the 23 numbers of numbersOf().
            if (numbers.size() != 24)
                return fail(error, QStringLiteral("Face track %1 has a malformed entry").arg(path));
            FaceAnchors face;
            face.valid = numbers.at(0).toInt(0) != 0;
            const auto fields = numbersOf(face);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                // Fractions of the frame and radians: 1e308 next to -1e308 would sample as no number.
                *fields[k] = numbers.at(qsizetype(k) + 1).toDouble(0.0);
                if (!(std::abs(*fields[k]) <= kMaxFaceTrackNumber))
                    return fail(error, QStringLiteral("Face track %1 has a malformed entry").arg(path));
            }
            frame.faces.append(face);
        }
        out.frames.append(frame);
    }
    if (out.fps < 1)
        return fail(error, QStringLiteral("Face track %1 has no frame rate").arg(path));
    return true;
}

std::shared_ptr<const FaceTrack> loadFaceTrackCached(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    if (!info.exists())
        return nullptr;
    // Held during the read as well, so threads asking for the same file parse it once, while
    // requests for other files wait too.
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    // Time and size are taken before reading. If the file is replaced in between, the entry
    // carries the old stamp and the next call reads again.
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    const auto it = g_cache.constFind(path);
    if (it != g_cache.cend() && it->modified == modified && it->size == size)
        return it->track;
    auto track = std::make_shared<FaceTrack>();
    std::shared_ptr<const FaceTrack> result;
    if (readFaceTrack(path, track.get(), nullptr))
        result = std::move(track);
    // A null result is stored too, so a broken file is not parsed again until it changes.
    // Replacing an entry leaves callers' older tracks alive through their own shared pointers.
    g_cache.insert(path, CacheEntry{modified, size, result});
    return result;
}

void applyFaceUniforms(QMap<QString, QVariant>* parameters, const QList<FaceAnchors>& faces)
{
    if (!parameters)
        return;
    // Removes the key, so it does not travel on with the uniforms. A missing index reads as 0 and
    // selects the first face.
    const int index = parameters->take(QStringLiteral("faceIndex")).toInt();
    const FaceAnchors face = (index >= 0 && index < faces.size()) ? faces.at(index) : FaceAnchors{};
    // Written in either case. Without a valid face the other uniforms are left untouched, so this
    // value tells whether they mean anything.
    parameters->insert(QStringLiteral("u_faceValid"), face.valid ? 1.0 : 0.0);
    if (!face.valid)
        return;
    const std::pair<const char*, QPointF> points[] = {
        {"u_faceLeftEye", face.leftEye},     {"u_faceRightEye", face.rightEye}, {"u_faceNose", face.nose},
        {"u_faceMouth", face.mouth},         {"u_faceMouthLeft", face.mouthLeft},
        {"u_faceMouthRight", face.mouthRight}, {"u_faceChin", face.chin},      {"u_faceForehead", face.forehead},
        {"u_faceCenter", face.center}};
    // Each point becomes two scalars: "u_faceNose" gives "u_faceNoseX" and "u_faceNoseY".
    for (const auto& [name, point] : points) {
        const QString base = QLatin1String(name);
        parameters->insert(base + QLatin1Char('X'), point.x());
        parameters->insert(base + QLatin1Char('Y'), point.y());
    }
    parameters->insert(QStringLiteral("u_faceRx"), face.rx);
    parameters->insert(QStringLiteral("u_faceRy"), face.ry);
    parameters->insert(QStringLiteral("u_faceAngle"), face.angle);
    parameters->insert(QStringLiteral("u_faceEyeRadius"), face.eyeRadius);
}

} // namespace ornik
