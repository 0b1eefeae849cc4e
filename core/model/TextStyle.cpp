/*
 * Converts the text style enumerations to their words and back. Each pair of functions passes its
 * argument to one constexpr table, so both directions share a single list of words and a single
 * fallback. The tables never change, so the calls depend on no order.
 */
#include "model/TextStyle.h"

#include "model/EnumText.h"

namespace ornik {

namespace {
using detail::EnumText;

// In these tables a word's position is its enumerator's numeric value: Right is 2 and "right"
// stands at index 2. A new enumerator needs its word at the matching position and a larger count
// in the template argument; swapping two words would change what already written text means.
constexpr EnumText<TextAlign, 3> kAligns{{u"left", u"center", u"right"}, TextAlign::Center};
constexpr EnumText<TextVAlign, 3> kVAligns{{u"top", u"middle", u"bottom"}, TextVAlign::Middle};
constexpr EnumText<TextAnimKind, 12> kAnimKinds{{u"none", u"fade", u"slideUp", u"slideDown", u"slideLeft",
                                                 u"slideRight", u"pop", u"blur", u"typewriter", u"rise",
                                                 u"bounce", u"wave"},
                                                TextAnimKind::None};
// The fallback is the second entry, not the first, so unknown text reads as EaseOut rather than
// Linear.
constexpr EnumText<TextEase, 4> kEases{{u"linear", u"easeOut", u"easeInOut", u"back"}, TextEase::EaseOut};
constexpr EnumText<TextAnimUnit, 4> kAnimUnits{{u"block", u"word", u"character", u"line"}, TextAnimUnit::Block};
constexpr EnumText<TextAnimOrder, 4> kAnimOrders{{u"forward", u"backward", u"centerOut", u"random"},
                                                 TextAnimOrder::Forward};
constexpr EnumText<WordAccentRule, 8> kAccentRules{{u"none", u"firstWord", u"lastWord", u"everyOther", u"everyNth",
                                                    u"longestWord", u"randomStable", u"karaoke"},
                                                   WordAccentRule::None};
} // namespace

QString textAlignToString(TextAlign align) { return kAligns.toString(align); }
// "Left" with a capital gives Center, and the caller cannot tell this from a real "center".
TextAlign textAlignFromString(const QString& text) { return kAligns.fromString(text); }
QString textVAlignToString(TextVAlign valign) { return kVAligns.toString(valign); }
TextVAlign textVAlignFromString(const QString& text) { return kVAligns.fromString(text); }
QString textAnimKindToString(TextAnimKind kind) { return kAnimKinds.toString(kind); }
TextAnimKind textAnimKindFromString(const QString& text) { return kAnimKinds.fromString(text); }
QString textEaseToString(TextEase ease) { return kEases.toString(ease); }
TextEase textEaseFromString(const QString& text) { return kEases.fromString(text); }
QString textAnimUnitToString(TextAnimUnit unit) { return kAnimUnits.toString(unit); }
TextAnimUnit textAnimUnitFromString(const QString& text) { return kAnimUnits.fromString(text); }
QString textAnimOrderToString(TextAnimOrder order) { return kAnimOrders.toString(order); }
TextAnimOrder textAnimOrderFromString(const QString& text) { return kAnimOrders.fromString(text); }
QString wordAccentRuleToString(WordAccentRule rule) { return kAccentRules.toString(rule); }
WordAccentRule wordAccentRuleFromString(const QString& text) { return kAccentRules.fromString(text); }

} // namespace ornik
