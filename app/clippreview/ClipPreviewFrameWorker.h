#pragma once

#include "model/TimeUs.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// Decodes the clip preview's pictures on "ClipPreviewDecode", one request at a time; a request whose
// token is older than the newest one asked for is skipped before decoding, so requests never pile up.
class ClipPreviewFrameWorker : public QObject
{
    Q_OBJECT

public:
    // The frame at a source time fitted into a box, null when none could be decoded; may block.
    using FrameReader = std::function<QImage(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)>;

    // An empty reader reads through ClipReaderPool::readVideoFrame.
    explicit ClipPreviewFrameWorker(FrameReader reader = {});

    // The newest token asked for. Written by the requesting thread before it queues decode().
    std::atomic<quint64> latestToken{0};

public slots:
    // Decodes unless `token` is obsolete; a non-null picture is emitted with its token.
    void decode(const QString& path, qint64 sourceUs, int maxWidth, int maxHeight, quint64 token);

signals:
    void decoded(const QImage& image, quint64 token);

private:
    FrameReader reader; // set at construction, read-only after
};
