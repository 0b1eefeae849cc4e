#pragma once

#include <QString>

namespace ornik {

// One emoji of the emoji catalog.
struct EmojiEntry
{
    QString emoji;    // the sequence as text
    QString glyphs;   // the sequence as the font draws it as one emoji (see emojiGlyphText)
    QString name;     // e.g. "grinning face"
    QString group;    // group name, e.g. "Smileys & Emotion"
    QString keywords; // the subgroup name, searched together with the name
};

} // namespace ornik
