#pragma once

#include "model/TimeUs.h"

#include <QColor>
#include <QString>

// How the words of a text or subtitle clip look and move. Lengths are output-frame pixels at render
// scale 1, opacities 0..1, colours opaque RGB unless an alpha is given. The records enforce no ranges:
// the JSON reader and the editing commands clamp what they take in.
namespace ornik {

enum class TextAlign : int { Left = 0, Center = 1, Right = 2 };
enum class TextVAlign : int { Top = 0, Middle = 1, Bottom = 2 };
enum class TextAnimKind : int {
    None = 0,
    Fade = 1,
    SlideUp = 2,
    SlideDown = 3,
    SlideLeft = 4,
    SlideRight = 5,
    Pop = 6,
    Blur = 7,
    Typewriter = 8,
    Rise = 9,
    Bounce = 10,
    Wave = 11
};
enum class TextEase : int { Linear = 0, EaseOut = 1, EaseInOut = 2, Back = 3 };
enum class TextAnimUnit : int { Block = 0, Word = 1, Character = 2, Line = 3 };
enum class TextAnimOrder : int { Forward = 0, Backward = 1, CenterOut = 2, Random = 3 };
// Picks accented words by their index in the text (0 = first word).
enum class WordAccentRule : int {
    None = 0,
    FirstWord = 1,
    LastWord = 2,
    EveryOther = 3,   // phase, phase + 2, ...
    EveryNth = 4,     // phase, phase + n, ...; n below 2 accents every word from phase on
    LongestWord = 5,
    RandomStable = 6, // stable pseudo-random choice per word index
    Karaoke = 7       // the word being spoken at the current time
};

// Rounded pill drawn behind a word.
struct TextHighlight
{
    bool enabled = false;
    QColor color = QColor(0xE6, 0x28, 0x28);
    double padding = 6.0; // how far the pill extends past the word on every side
    double radius = 4.0;

    bool operator==(const TextHighlight&) const = default;
};

// Words picked by `rule` and drawn with the options below; the others follow the rest of the style.
struct WordAccent
{
    WordAccentRule rule = WordAccentRule::None;
    int n = 2;     // step of the every-n-th rule
    int phase = 0; // first word index the every-other and every-n-th rules may accent
    bool colorEnabled = false;
    QColor color = QColor(0xFF, 0xD6, 0x40);
    double sizeScale = 1.0; // font size as a multiple of the style's pixelSize
    bool outlineEnabled = false;
    double outlineWidth = 0.0;
    QColor outlineColor = QColor(0, 0, 0);
    TextHighlight highlight;

    bool operator==(const WordAccent&) const = default;
};

// One entrance or exit animation. Runs only when kind is not None and durationUs > 0; units other
// than Block start one after another, staggerUs apart, in the given order.
struct TextAnimation
{
    TextAnimKind kind = TextAnimKind::None;
    TimeUs durationUs = 400000; // motion of one unit
    TextEase ease = TextEase::EaseOut;
    TextAnimUnit unit = TextAnimUnit::Block;
    TimeUs staggerUs = 60000;
    TextAnimOrder order = TextAnimOrder::Forward;

    bool operator==(const TextAnimation&) const = default;
};

// Style of a text or subtitle clip; a plain value (the strings are implicitly shared).
struct TextStyle
{
    QString packId; // id of the built-in preset this style was taken from, or empty
    QString fontFamily = QStringLiteral("Inter");
    int pixelSize = 64;
    int fontWeight = 700; // 100 (thin) to 900 (black)
    bool italic = false;
    QColor color = QColor(0xFF, 0xFF, 0xFF);
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wordWrap = true;
    double lineHeight = 1.2; // multiple of the font size
    double letterSpacing = 0.0;
    double outlineWidth = 0.0; // 0 draws no outline
    QColor outlineColor = QColor(0, 0, 0);
    bool shadowEnabled = false;
    double shadowOffsetX = 0.0;
    double shadowOffsetY = 4.0;
    double shadowBlur = 8.0;
    double shadowOpacity = 0.6;
    QColor shadowColor = QColor(0, 0, 0);
    bool glowEnabled = false;
    QColor glowColor = QColor(0xFF, 0xFF, 0xFF);
    double glowRadius = 18.0;
    double glowOpacity = 0.8;
    bool boxEnabled = false; // filled box behind the whole text block
    QColor boxColor = QColor(0, 0, 0, 128);
    double boxPadding = 8.0;
    double boxRadius = 0.0;
    TextHighlight wordHighlight; // pill behind every word
    bool underlineEnabled = false;
    QColor underlineColor = QColor(0xE6, 0x28, 0x28);
    double underlineWidth = 6.0;
    double underlineOffset = 4.0; // gap below the baseline; may be negative
    WordAccent accent;
    TextAnimation animIn;
    TextAnimation animOut;

    bool operator==(const TextStyle&) const = default;
};

// Text forms. To-text maps a value outside the table to the fallback; from-text compares exactly and
// case-sensitively and maps any other text to the fallback, which is also the fields' default.
QString textAlignToString(TextAlign align); // fallback "center"
TextAlign textAlignFromString(const QString& text);
QString textVAlignToString(TextVAlign valign); // fallback "middle"
TextVAlign textVAlignFromString(const QString& text);
QString textAnimKindToString(TextAnimKind kind); // fallback "none"
TextAnimKind textAnimKindFromString(const QString& text);
QString textEaseToString(TextEase ease); // fallback "easeOut"
TextEase textEaseFromString(const QString& text);
QString textAnimUnitToString(TextAnimUnit unit); // fallback "block"
TextAnimUnit textAnimUnitFromString(const QString& text);
QString textAnimOrderToString(TextAnimOrder order); // fallback "forward"
TextAnimOrder textAnimOrderFromString(const QString& text);
QString wordAccentRuleToString(WordAccentRule rule); // fallback "none"
WordAccentRule wordAccentRuleFromString(const QString& text);

} // namespace ornik
