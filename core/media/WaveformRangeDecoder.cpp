#include "media/WaveformRangeDecoder.h"

#include "media/MediaWaveform.h"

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

} // namespace WaveformRangeDecoder

} // namespace ornik
