#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <vector>

// What the speech engine reads from the model's "generation_config.json" (one JSON object), and the
// language list it offers the interface.
namespace ornik::WhisperGenerationConfig {

// Resets `mask` to kVocabularySize zero bytes with the no-timestamps token set and empties `firstStep`,
// then sets every id of "suppress_tokens" in the mask and appends every id of "begin_suppress_tokens"
// to `firstStep`, in array order. Ids outside 0 to 51864 and elements that are not whole numbers are
// ignored; a missing key or a value that is not an array counts as an empty array.
void readSuppression(const QJsonObject& config, std::vector<uint8_t>* mask, std::vector<int>* firstStep);

// Replaces `map` (language code to language token) and `tokens` (the ids in key order) with the entries
// of the "lang_to_id" object: keys "<|code|>" give the bare code, other keys are taken as they are;
// entries with an empty code or without a whole-number id are skipped; a later equal code wins in the map.
void readLanguages(const QJsonObject& config, QHash<QString, int>* map, std::vector<int>* tokens);

// One QVariantMap {"code", "label"} per code of `map`, labelled with the language's English name ("jw"
// Javanese, "haw" Hawaiian, a code Qt does not know by itself), sorted by label (locale-aware).
QVariantList languageList(const QHash<QString, int>& map);

} // namespace ornik::WhisperGenerationConfig
