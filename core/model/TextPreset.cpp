/*
 * Builds a fixed list of text styles and looks one up by its id. An entry begins with preset(),
 * which fills in id, label, font family, size and weight; its block then changes just the style
 * fields that set it apart, and the rest keep the defaults of TextStyle. textPresets() builds the
 * list on its first call and shares it afterwards, and textStyleForPresetId() hands out pointers
 * into that same list.
 */
#include "model/TextPreset.h"

namespace ornik {

namespace {

// The strings are read as Latin-1, so a character outside ASCII in a UTF-8 source literal would
// come out as several wrong ones.
TextPreset preset(const char* id, const char* label, const char* fontFamily, int pixelSize, int fontWeight)
{
    TextPreset p;
    p.id = QString::fromLatin1(id);
    p.label = QString::fromLatin1(label);
    p.style.fontFamily = QString::fromLatin1(fontFamily);
    p.style.pixelSize = pixelSize;
    p.style.fontWeight = fontWeight;
    return p;
}

// The order of the blocks is the order callers see in textPresets(). Each block has a scope of its
// own, so the name p can be reused and no setting leaks from one preset into the next.
QList<TextPreset> buildPresets()
{
    QList<TextPreset> list;
    // Only sets aside room for the 19 entries below; a further append would still work and at
    // worst reallocate.
    list.reserve(19);
    const QColor white(0xFF, 0xFF, 0xFF);

    {
        TextPreset p = preset("title", "Title", "Montserrat", 96, 800);
        p.style.outlineWidth = 2;
        p.style.animIn.kind = TextAnimKind::Fade;
        list.append(p);
    }
    {
        TextPreset p = preset("subtitle", "Subtitle", "Inter", 40, 500);
        p.style.valign = TextVAlign::Bottom;
        p.style.boxEnabled = true;
        // The fourth value is alpha: 140 of 255 makes the black box about 55% opaque.
        p.style.boxColor = QColor(0, 0, 0, 140);
        p.style.boxPadding = 10;
        p.style.boxRadius = 6;
        list.append(p);
    }
    {
        TextPreset p = preset("lower-third", "Lower third", "Poppins", 48, 700);
        p.style.align = TextAlign::Left;
        p.style.valign = TextVAlign::Bottom;
        p.style.boxEnabled = true;
        p.style.boxColor = QColor(0, 0, 0, 160);
        p.style.boxPadding = 12;
        p.style.animIn.kind = TextAnimKind::SlideRight;
        // Animation times are in microseconds, so the slide in takes 0.5 s. For the way out only
        // kind and ease are set, and its duration stays at the default.
        p.style.animIn.durationUs = 500000;
        p.style.animOut.kind = TextAnimKind::SlideLeft;
        p.style.animOut.ease = TextEase::EaseInOut;
        list.append(p);
    }
    {
        TextPreset p = preset("caption", "Caption", "Oswald", 44, 600);
        p.style.valign = TextVAlign::Bottom;
        p.style.outlineWidth = 3;
        p.style.shadowEnabled = true;
        list.append(p);
    }
    {
        TextPreset p = preset("quote", "Quote", "Playfair Display", 64, 500);
        p.style.italic = true;
        p.style.lineHeight = 1.4;
        p.style.animIn.kind = TextAnimKind::Blur;
        p.style.animIn.durationUs = 700000;
        list.append(p);
    }
    {
        TextPreset p = preset("impact", "Impact", "Anton", 120, 400);
        p.style.letterSpacing = 2;
        p.style.outlineWidth = 6;
        p.style.shadowEnabled = true;
        p.style.shadowOffsetY = 6;
        p.style.shadowBlur = 12;
        p.style.animIn.kind = TextAnimKind::Pop;
        p.style.animIn.durationUs = 350000;
        p.style.animIn.ease = TextEase::Back;
        list.append(p);
    }
    {
        TextPreset p = preset("pop", "Pop", "Fredoka", 80, 600);
        p.style.color = QColor(0xFF, 0xD6, 0x40);
        p.style.outlineWidth = 5;
        p.style.animIn.kind = TextAnimKind::Pop;
        p.style.animIn.durationUs = 450000;
        p.style.animIn.ease = TextEase::Back;
        p.style.animOut.kind = TextAnimKind::Pop;
        // The two directions are set independently: 0.45 s in with Back, 0.3 s out with EaseInOut.
        p.style.animOut.durationUs = 300000;
        p.style.animOut.ease = TextEase::EaseInOut;
        list.append(p);
    }
    {
        TextPreset p = preset("neon", "Neon", "Bebas Neue", 110, 400);
        p.style.color = QColor(0x78, 0xFF, 0xF5);
        p.style.letterSpacing = 4;
        p.style.outlineWidth = 2;
        p.style.outlineColor = QColor(0x00, 0x5A, 0x78);
        p.style.shadowEnabled = true;
        // With no vertical offset the cyan shadow is not pushed below the letters, so the wide
        // blur reads as a glow around them.
        p.style.shadowOffsetY = 0;
        p.style.shadowBlur = 24;
        p.style.shadowOpacity = 0.9;
        p.style.shadowColor = QColor(0x00, 0xDC, 0xFF);
        list.append(p);
    }
    {
        TextPreset p = preset("handwritten", "Handwritten", "Pacifico", 72, 400);
        p.style.lineHeight = 1.35;
        p.style.shadowEnabled = true;
        p.style.shadowBlur = 6;
        p.style.animIn.kind = TextAnimKind::SlideUp;
        p.style.animIn.durationUs = 550000;
        list.append(p);
    }
    {
        TextPreset p = preset("punchline", "Punchline", "Anton", 96, 400);
        p.style.outlineWidth = 5;
        p.style.shadowEnabled = true;
        p.style.shadowOffsetY = 6;
        p.style.shadowBlur = 10;
        p.style.accent.rule = WordAccentRule::FirstWord;
        // The accent colour has a switch of its own beside the rule, so rule, flag and colour are
        // set together.
        p.style.accent.colorEnabled = true;
        p.style.accent.color = QColor(0xFF, 0x2D, 0x2D);
        list.append(p);
    }
    {
        TextPreset p = preset("one-word-color", "One word colour", "Montserrat", 84, 800);
        p.style.outlineWidth = 3;
        p.style.shadowEnabled = true;
        p.style.accent.rule = WordAccentRule::EveryNth;
        // Goes with the EveryNth rule: 3 picks one word in three.
        p.style.accent.n = 3;
        p.style.accent.colorEnabled = true;
        p.style.accent.color = QColor(0xFF, 0x3B, 0x30);
        list.append(p);
    }
    {
        TextPreset p = preset("word-background", "Word background", "Inter", 80, 800);
        p.style.outlineWidth = 2;
        p.style.accent.rule = WordAccentRule::EveryOther;
        // This preset accents words with a box instead of a text colour: accent.colorEnabled is
        // left alone, and the highlight colour stays at its default.
        p.style.accent.highlight.enabled = true;
        p.style.accent.highlight.padding = 8;
        p.style.accent.highlight.radius = 6;
        list.append(p);
    }
    {
        TextPreset p = preset("sentence-background", "Sentence background", "Montserrat", 76, 800);
        // Near-black text, because the box behind it is a bright yellow; a QColor made from three
        // values is fully opaque.
        p.style.color = QColor(0x14, 0x14, 0x14);
        p.style.boxEnabled = true;
        p.style.boxColor = QColor(0xFF, 0xC4, 0x00);
        p.style.boxPadding = 14;
        p.style.boxRadius = 10;
        list.append(p);
    }
    {
        TextPreset p = preset("karaoke-pop", "Karaoke pop", "League Spartan", 88, 900);
        p.style.outlineWidth = 4;
        p.style.shadowEnabled = true;
        p.style.accent.rule = WordAccentRule::Karaoke;
        p.style.accent.colorEnabled = true;
        p.style.accent.color = QColor(0xFF, 0xD4, 0x00);
        p.style.accent.sizeScale = 1.12;
        list.append(p);
    }
    {
        TextPreset p = preset("karaoke-highlight", "Karaoke highlight", "Inter", 78, 800);
        p.style.outlineWidth = 2;
        p.style.accent.rule = WordAccentRule::Karaoke;
        p.style.accent.highlight.enabled = true;
        p.style.accent.highlight.color = QColor(0x22, 0xC5, 0x5E);
        p.style.accent.highlight.padding = 8;
        p.style.accent.highlight.radius = 8;
        list.append(p);
    }
    {
        TextPreset p = preset("mirage", "Mirage", "Montserrat", 76, 800);
        p.style.italic = true;
        p.style.glowEnabled = true;
        p.style.glowRadius = 20;
        p.style.glowOpacity = 0.9;
        list.append(p);
    }
    {
        TextPreset p = preset("underline", "Underline", "Archivo Black", 80, 400);
        p.style.outlineWidth = 2;
        p.style.underlineEnabled = true;
        p.style.underlineWidth = 8;
        p.style.underlineOffset = 8;
        list.append(p);
    }
    {
        TextPreset p = preset("bulky", "Bulky", "Archivo Black", 78, 400);
        p.style.align = TextAlign::Left;
        // wordHighlight belongs to the style itself and is separate from the accent.highlight used
        // in presets above; the accent here changes only the size of the first word.
        p.style.wordHighlight.enabled = true;
        p.style.wordHighlight.color = QColor(0, 0, 0, 235);
        p.style.wordHighlight.padding = 8;
        p.style.wordHighlight.radius = 2;
        p.style.accent.rule = WordAccentRule::FirstWord;
        p.style.accent.sizeScale = 1.35;
        list.append(p);
    }
    {
        // Plain words show only their white outline; every other word, from the first, is filled white.
        TextPreset p = preset("word-outline", "Word outline", "Montserrat", 82, 900);
        // Alpha 0 makes the fill fully transparent, so the outline width and colour set below are
        // what keeps the plain words visible.
        p.style.color = QColor(0xFF, 0xFF, 0xFF, 0);
        p.style.outlineWidth = 3;
        p.style.outlineColor = white;
        p.style.accent.rule = WordAccentRule::EveryOther;
        p.style.accent.colorEnabled = true;
        p.style.accent.color = white;
        list.append(p);
    }
    return list;
}

} // namespace

// The local static is built once, on the first call, and C++ guards that step against concurrent
// callers. The list is const and lives until the program ends, so callers may keep the reference.
const QList<TextPreset>& textPresets()
{
    static const QList<TextPreset> presets = buildPresets();
    return presets;
}

// Scans the list for an exact, case-sensitive match: "title" is found, "Title" gives null. The
// pointer leads into the shared static list, so it must not be freed and stays valid between
// calls; to vary a style, copy it first.
const TextStyle* textStyleForPresetId(const QString& id)
{
    for (const TextPreset& p : textPresets()) {
        if (p.id == id)
            return &p.style;
    }
    return nullptr;
}

} // namespace ornik
