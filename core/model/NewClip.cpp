/*
 * Fills in new clips and cuts text clip names at code point boundaries.
 */
#include "model/NewClip.h"

#include "model/ModelId.h"

namespace ornik {

namespace {

constexpr int kTextClipNameCodePoints = 32;

} // namespace

Clip newClipOfType(ClipType type, TimeUs durationUs)
{
    Clip clip;
    clip.id = newModelId();
    clip.type = type;
    clip.timelineDurationUs = durationUs;
    clip.srcInUs = 0;
    clip.srcOutUs = durationUs;
    return clip;
}

QString textClipName(const QString& content)
{
    qsizetype end = 0;
    for (int codePoints = 0; end < content.size() && codePoints < kTextClipNameCodePoints; ++codePoints) {
        // A lone surrogate, even at the very end, counts as one code point. 32 emoji that are
        // surrogate pairs give a name of 64 UTF-16 units.
        const bool pair = content.at(end).isHighSurrogate() && end + 1 < content.size()
                          && content.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return content.left(end);
}

} // namespace ornik
