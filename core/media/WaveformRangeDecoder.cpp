/*
 * Holds two replaceable functions, one that decodes peaks and one that tells a file's audio
 * length. Each sits in a function-local static that starts out empty, and the getters return a
 * copy of it, or the built-in function while it is empty. A copy already handed out is unaffected
 * by a later install.
 */
#include "media/WaveformRangeDecoder.h"

#include "media/MediaProbe.h"
#include "media/MediaWaveform.h"

#include <QFileInfo>

namespace ornik {

namespace WaveformRangeDecoder {

namespace {
Function& installed()
{
    static Function decoder;
    return decoder;
}
} // namespace

Function current()
{
    const Function& decoder = installed();
    return decoder ? decoder : Function(&MediaWaveform::peaksForRange);
}

void setForTesting(Function decoder)
{
    installed() = std::move(decoder);
}

namespace {
LengthFunction& installedLength()
{
    static LengthFunction length;
    return length;
}

double probedLength(const QString& path)
{
    if (path.isEmpty())
        return -1.0;
    const MediaInfo info = MediaProbe::probe(QFileInfo(path).absoluteFilePath());
    if (!info.ok)
        return -1.0;
    // The first audio stream decides alone: 2500000 us gives 2.5, a duration of 0 gives -1 even if
    // a later stream has one.
    for (const StreamInfo& stream : info.streams) {
        if (stream.kind == StreamInfo::Kind::Audio)
            return stream.durationUs > 0 ? double(stream.durationUs) / 1e6 : -1.0;
    }
    return 0.0;
}
} // namespace

LengthFunction currentLength()
{
    const LengthFunction& length = installedLength();
    return length ? length : LengthFunction(&probedLength);
}

void setLengthForTesting(LengthFunction length)
{
    installedLength() = std::move(length);
}

} // namespace WaveformRangeDecoder

} // namespace ornik
