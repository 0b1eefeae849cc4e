/*
 * Both answers are worked out from the face list on each call, so nothing cached can go stale when
 * a face is added or removed.
 */
#include "addons/FontFamilyEntry.h"

#include <algorithm>

namespace ornik {

QList<int> FontFamilyEntry::weights() const
{
    QList<int> result;
    for (const FontFace& face : faces) {
        if (!face.italic && !result.contains(face.weight))
            result.append(face.weight);
    }
    std::sort(result.begin(), result.end());
    return result;
}

bool FontFamilyEntry::hasItalic() const
{
    return std::any_of(faces.cbegin(), faces.cend(), [](const FontFace& face) { return face.italic; });
}

} // namespace ornik
