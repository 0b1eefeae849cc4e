#pragma once

namespace ornik::emoji {

// One emoji of the built-in table.
struct EmojiRow
{
    const char* utf8;     // the full sequence as UTF-8 (variation selectors, joiners, keycaps, tags)
    const char* name;     // short English name, e.g. "grinning face"
    const char* subgroup; // e.g. "face smiling"
    int group;            // index into kGroups
};

} // namespace ornik::emoji
