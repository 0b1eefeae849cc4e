/*
 * Turns a codec table row and the export settings into the fields and private options of an
 * encoder context. Both configure functions expect a context allocated for its codec and not yet
 * opened, because they read the codec from it and the encoder takes these values when it opens.
 * The audio side picks its sample format from the codec's own list.
 */
#include "render/ExportEncoderSetup.h"

#include "render/ExportCodecs.h"
#include "render/ExportSettings.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>

namespace ornik {

namespace {

// Case-sensitive. Codec families are told apart by the start of the row id, so "vp9" also covers a
// longer id that begins with it.
bool startsWithAny(const char* id, std::initializer_list<const char*> prefixes)
{
    const QLatin1String text(id);
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* prefix) { return text.startsWith(QLatin1String(prefix)); });
}

} // namespace

void ExportEncoderSetup::configureVideo(AVCodecContext* context, const VideoCodecDef& row,
                                        const ExportSettings& settings, int fps, QSize size, bool globalHeader)
{
    // One tick is one frame, so the exporter's frame index serves directly as the pts.
    context->time_base = AVRational{1, fps};
    context->framerate = AVRational{fps, 1};
    context->pix_fmt = row.pixelFormat;
    context->width = size.width();
    context->height = size.height();
    // Frames are converted to BT.709 limited range, and the stream says so.
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_BT709;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_range = AVCOL_RANGE_MPEG;
    context->gop_size = 2 * fps;
    context->max_b_frames = 2;
    if (globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // Null when the encoder declares no private options; the public fields are then still set and
    // the private ones skipped.
    void* priv = context->codec && context->codec->priv_class ? context->priv_data : nullptr;
    const bool isVpx = startsWithAny(row.id, {"vp8", "vp9"});

    const bool crfMode = settings.rateControl == QLatin1String("crf") && row.rateMode == 0;
    // rateMode 1 takes the bit rate even when the settings ask for crf; rateMode 0 follows the
    // settings.
    if (row.rateMode == 2) {
        // Quality fixed by the encoder.
    } else if (settings.rateControl == QLatin1String("bitrate") || row.rateMode == 1) {
        // Kilobits to bits, at least 100,000; widened before the multiplication so a large setting
        // cannot overflow int.
        context->bit_rate = qint64(std::max(100, settings.videoBitrateKbps)) * 1000;
    } else if (crfMode) {
        context->bit_rate = 0;
        if (priv) {
            if (startsWithAny(row.id, {"av1"})) {
                av_opt_set_int(priv, "crf", settings.crf, 0);
            } else if (isVpx) {
                av_opt_set_int(priv, "crf", settings.crf, 0);
                // The "b" option is the context's bit rate: libvpx reads crf with a nonzero rate
                // as constrained quality, with zero as constant quality.
                av_opt_set_int(context, "b", 0, 0);
            } else {
                av_opt_set(priv, "crf", QByteArray::number(settings.crf).constData(), 0);
            }
        }
    }

    // DNxHR: the dnxhd encoder takes any size and rate only with a DNxHR profile.
    if (priv && QLatin1String(row.id) == QLatin1String("dnxhr"))
        av_opt_set(priv, "profile", "dnxhr_hq", 0);
    else if (priv && QLatin1String(row.id) == QLatin1String("dnxhr_10"))
        av_opt_set(priv, "profile", "dnxhr_hqx", 0);

    if (row.supportsPreset && priv) {
        const QByteArray preset = settings.videoPreset.isEmpty() ? QByteArray(row.defaultPreset ? row.defaultPreset : "")
                                                                 : settings.videoPreset.toUtf8();
        // libvpx takes its speed as cpu-used instead of a preset name.
        if (isVpx) {
            av_opt_set(priv, "cpu-used", preset.constData(), 0);
            av_opt_set(priv, "deadline", "good", 0);
        } else {
            av_opt_set(priv, "preset", preset.constData(), 0);
        }
    }
}

void ExportEncoderSetup::configureAudio(AVCodecContext* context, const AudioCodecDef& row,
                                        const ExportSettings& settings, int sampleRate, bool globalHeader)
{
    context->sample_fmt = sampleFormatFor(context->codec);
    context->sample_rate = sampleRate;
    // A layout may own a channel map, so it is released before being overwritten.
    av_channel_layout_uninit(&context->ch_layout);
    av_channel_layout_default(&context->ch_layout, 2);
    if (!row.lossless)
        context->bit_rate = qint64(std::max(32, settings.audioBitrateKbps)) * 1000;
    context->time_base = AVRational{1, sampleRate};
    if (globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

AVSampleFormat ExportEncoderSetup::sampleFormatFor(const AVCodec* codec)
{
    const AVSampleFormat* formats = codec ? codec->sample_fmts : nullptr;
    if (!formats || *formats == AV_SAMPLE_FMT_NONE)
        return AV_SAMPLE_FMT_FLTP;
    // Two passes let preference win over list order: {S16P, FLTP} gives FLTP.
    for (const AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLTP)
            return AV_SAMPLE_FMT_FLTP;
    }
    for (const AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_S16P)
            return AV_SAMPLE_FMT_S16P;
    }
    return formats[0];
}

} // namespace ornik
