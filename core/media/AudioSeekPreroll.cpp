#include "media/AudioSeekPreroll.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>

namespace ornik {

namespace {

constexpr ornik::TimeUs kTransformCodecPrerollUs = 100000;
// Opus's own pre-roll (80 ms) leaves FFmpeg's decoder audibly off after landing on a page start;
// it settles within this.
constexpr ornik::TimeUs kOpusPrerollUs = 300000;

bool isTransformCodec(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_AAC_LATM:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_VORBIS:
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_EAC3:
        return true;
    default:
        return false;
    }
}

} // namespace

ornik::TimeUs audioSeekPrerollUs(const AVCodecParameters* parameters)
{
    if (!parameters)
        return 0;
    ornik::TimeUs preroll = 0;
    if (parameters->codec_id == AV_CODEC_ID_OPUS)
        preroll = kOpusPrerollUs;
    else if (isTransformCodec(parameters->codec_id))
        preroll = kTransformCodecPrerollUs;
    // Both are counted in samples at the stream's rate; numbers from the file are bounded first.
    const int rate = parameters->sample_rate;
    if (rate > 0) {
        const std::int64_t samples
            = std::clamp<std::int64_t>(std::max(parameters->seek_preroll, parameters->initial_padding), 0, 10 * std::int64_t(rate));
        preroll = std::max(preroll, ornik::TimeUs(av_rescale(samples, 1000000, rate)));
    }
    return preroll;
}

} // namespace ornik
