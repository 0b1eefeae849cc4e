#pragma once

#include "model/TimeUs.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <memory>

namespace ornik {

// One face slot of a frame. Points are fractions of the frame (origin top-left); rx, ry and eyeRadius
// are in units of the frame width; angle is the roll of the eye line in radians. The field order is
// the order of the 24 numbers of a slot in a face-track file.
struct FaceAnchors
{
    bool valid = false;
    QPointF leftEye;
    QPointF rightEye;
    QPointF nose;
    QPointF mouth;
    QPointF mouthLeft;
    QPointF mouthRight;
    QPointF chin;
    QPointF forehead;
    QPointF center;
    double rx = 0.0;
    double ry = 0.0;
    double angle = 0.0;
    double eyeRadius = 0.0;
    double presence = 0.0;

    bool operator==(const FaceAnchors&) const = default;
};

// One scanned frame; slot i of every frame is the same face.
struct FaceTrackFrame
{
    QList<FaceAnchors> faces;

    bool operator==(const FaceTrackFrame&) const = default;
};

// Face slots per scanned frame of a clip; frame k lies k / fps seconds after frame 0.
struct FaceTrack
{
    int fps = 0;
    TimeUs startSrcUs = 0; // informative: sampling does not use it
    QList<FaceTrackFrame> frames;

    bool operator==(const FaceTrack&) const = default;

    // Slot `slot` at timeUs after frame 0, blended between neighbouring frames; a face lost on either
    // side gives the all-zero invalid slot. Before frame 0 and after the last frame: the stored slot.
    FaceAnchors sample(TimeUs timeUs, int slot) const;
    // Every slot (the largest slot count of any frame) at that time.
    QList<FaceAnchors> sampleAll(TimeUs timeUs) const;
};

// "facetracks" under the application data folder, made on demand; empty when it cannot be made.
QString faceTrackCacheDir();
// A fresh "face-<ms>-<5 digits>.json" path in that folder; empty when there is none.
QString newFaceTrackPath();
// Writes the version 1 file through "<path>.part", then renames it over `path`; an old file stays
// untouched on failure.
bool writeFaceTrack(const QString& path, const FaceTrack& track, QString* error);
bool readFaceTrack(const QString& path, FaceTrack* track, QString* error);
// The shared track of a file, read again only when its modification time or size changes; null for a
// missing or unreadable file. Thread-safe.
std::shared_ptr<const FaceTrack> loadFaceTrackCached(const QString& path);
// Replaces "faceIndex" in resolved effect parameters by the face uniforms of that face.
void applyFaceUniforms(QMap<QString, QVariant>* parameters, const QList<FaceAnchors>& faces);

} // namespace ornik
