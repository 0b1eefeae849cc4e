/*
 * Tells whether an asset has sound, and builds the audio clip that takes over a video clip's
 * sound.
 */
#include "model/AudioSeparation.h"

#include "model/ModelId.h"

namespace ornik {

AudioPresence audioPresenceOf(const MediaAsset& asset)
{
    if (asset.hasAudioKnown)
        return asset.hasAudio ? AudioPresence::Present : AudioPresence::Absent;
    // Without a rate or channel count nothing is proven, so the answer is Unknown rather than
    // Absent.
    return asset.sampleRate > 0 || asset.channels > 0 ? AudioPresence::Present : AudioPresence::Unknown;
}

Clip separatedAudioClip(const Clip& video, const QString& linkId)
{
    // Starts from a default clip, not a copy, so picture properties and effects stay out unless a
    // line below names them.
    Clip audio;
    audio.id = newModelId();
    audio.linkId = linkId;
    audio.assetId = video.assetId;
    audio.type = ClipType::Audio;
    audio.name = video.name;
    audio.path = video.path;
    audio.timelineStartUs = video.timelineStartUs;
    audio.timelineDurationUs = video.timelineDurationUs;
    audio.srcInUs = video.srcInUs;
    audio.srcOutUs = video.srcOutUs;
    audio.speed = video.speed;
    audio.reverse = video.reverse;
    audio.fadeInUs = video.fadeInUs;
    audio.fadeOutUs = video.fadeOutUs;
    audio.fadeCurve = video.fadeCurve;
    audio.volume = video.volume;
    return audio;
}

} // namespace ornik
