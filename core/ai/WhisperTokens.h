#pragma once

// Token ids with a fixed role in the multilingual speech model's vocabulary. Logit rows have
// kVocabularySize entries (ids 0 to 51864).
namespace ornik::WhisperTokens {

inline constexpr int kVocabularySize = 51865;
inline constexpr int kLastText = 50256; // 0 to 50256: byte-level text pieces
inline constexpr int kEndOfText = 50257;
inline constexpr int kStartOfTranscript = 50258;
inline constexpr int kEnglish = 50259; // when the language map has no "en"
inline constexpr int kTranscribe = 50359;
inline constexpr int kNoTimestamps = 50363; // always suppressed
inline constexpr int kFirstTimestamp = 50364; // 50364 + k: k x 0.02 s into the window

} // namespace ornik::WhisperTokens
