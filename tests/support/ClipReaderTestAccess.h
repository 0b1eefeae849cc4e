#pragma once

#include "media/ClipReader.h"

// Read access to a ClipReader's state and internal steps for the media tests.
class ClipReaderTestAccess
{
public:
    explicit ClipReaderTestAccess(ClipReader& reader) : reader_(reader) {}

    int seekCount() const { return reader_.videoSeekCount; }
    int framesDecoded() const { return reader_.videoFramesDecoded; }
    ornik::TimeUs frameDurationUs() const { return reader_.frameDurationUs; }
    ornik::TimeUs frameToleranceUs() const { return reader_.frameToleranceUs(); }
    ornik::TimeUs lastVideoPtsUs() const { return reader_.lastVideoPtsUs; }
    bool videoPositioned() const { return reader_.videoPositioned; }
    QSize decodeSize() const { return reader_.decodeSize; }
    int videoStreamIndex() const { return reader_.videoStreamIndex; }
    int audioStreamIndex() const { return reader_.audioStreamIndex; }
    bool hasVideoDecoder() const { return bool(reader_.videoCodecContext); }
    const QList<ClipReader::CachedFrame>& rgbaCache() const { return reader_.rgbaCache; }

    void storeCachedFrame(ornik::TimeUs ptsUs, const QImage& image) { reader_.storeCachedFrame(ptsUs, image); }
    bool lookupCachedFrame(ornik::TimeUs t, QImage& out) const { return reader_.lookupCachedFrame(t, out); }

private:
    ClipReader& reader_;
};
