/*
 * Decides which clips a track may hold from the track's type alone, with shape tracks the one case
 * that accepts two clip types.
 */
#include "model/Track.h"

namespace ornik {

bool Track::allowsClipType(ClipType clipType) const
{
    switch (type) {
    case TrackType::Video:
        return clipType == ClipType::Video;
    case TrackType::Audio:
        return clipType == ClipType::Audio;
    case TrackType::Text:
        return clipType == ClipType::Text;
    case TrackType::Subtitle:
        return clipType == ClipType::Subtitle;
    case TrackType::Shape:
        return clipType == ClipType::Image || clipType == ClipType::Shape;
    }
    // Reached only when type holds none of the listed values.
    return false;
}

} // namespace ornik
