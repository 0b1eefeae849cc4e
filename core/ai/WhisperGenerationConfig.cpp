/*
 * Reads the suppressed tokens and the language tokens from the model's generation settings, and
 * turns the languages into a labelled list for display. Ids go through WhisperJson::tokenId, which
 * gives -1 for malformed values, so a bad entry is skipped and the rest still count. The functions
 * keep no state; languageList() takes a map of the form readLanguages() fills.
 */
#include "ai/WhisperGenerationConfig.h"

#include "ai/WhisperJson.h"
#include "ai/WhisperTokens.h"

#include <QJsonArray>
#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace ornik::WhisperGenerationConfig {

namespace {

// The ids of array `key` that name a row of the logits; none when the key is missing or not an array.
std::vector<int> vocabularyIds(const QJsonObject& config, const QString& key)
{
    std::vector<int> ids;
    for (const QJsonValue& element : config.value(key).toArray()) {
        const int id = WhisperJson::tokenId(element);
        // The ids from "suppress_tokens" index the mask directly, so anything outside its
        // kVocabularySize entries must be dropped here.
        if (id >= 0 && id < WhisperTokens::kVocabularySize)
            ids.push_back(id);
    }
    return ids;
}

QString languageLabel(const QString& code)
{
    // Whisper uses "jw" for Javanese, where ISO 639-1 has "jv", so it is labelled before Qt is
    // asked.
    if (code == QLatin1String("jw"))
        return QStringLiteral("Javanese");
    if (code == QLatin1String("haw"))
        return QStringLiteral("Hawaiian");
    const QLocale::Language language = QLocale::codeToLanguage(code, QLocale::AnyLanguageCode);
    // AnyLanguage is what Qt returns for a code it does not know; the bare code then serves as the
    // label.
    return language == QLocale::AnyLanguage ? code : QLocale::languageToString(language);
}

} // namespace

void readSuppression(const QJsonObject& config, std::vector<uint8_t>* mask, std::vector<int>* firstStep)
{
    mask->assign(WhisperTokens::kVocabularySize, 0);
    (*mask)[WhisperTokens::kNoTimestamps] = 1;
    for (const int id : vocabularyIds(config, QStringLiteral("suppress_tokens")))
        (*mask)[id] = 1;
    *firstStep = vocabularyIds(config, QStringLiteral("begin_suppress_tokens"));
}

void readLanguages(const QJsonObject& config, QHash<QString, int>* map, std::vector<int>* tokens)
{
    map->clear();
    tokens->clear();
    const QJsonObject languages = config.value(QLatin1String("lang_to_id")).toObject();
    for (auto it = languages.begin(); it != languages.end(); ++it) {
        const int id = WhisperJson::tokenId(it.value());
        if (id < 0)
            continue;
        QString code = it.key();
        // "<|en|>" has six characters and gives the two in the middle. The length check excludes
        // "<|>", where both markers match but share the bar.
        if (code.startsWith(QLatin1String("<|")) && code.endsWith(QLatin1String("|>")) && code.size() >= 4)
            code = code.mid(2, code.size() - 4);
        if (code.isEmpty())
            continue;
        map->insert(code, id);
        // Two keys that reduce to the same code, such as "en" and "<|en|>", leave one map entry
        // but both ids here.
        tokens->push_back(id);
    }
}

QVariantList languageList(const QHash<QString, int>& map)
{
    // A QHash has no useful order, so the entries are copied out to be sorted by label.
    std::vector<std::pair<QString, QString>> entries; // code, label
    entries.reserve(map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries.emplace_back(it.key(), languageLabel(it.key()));
    std::sort(entries.begin(), entries.end(),
        [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.second, b.second) < 0; });
    QVariantList list;
    list.reserve(qsizetype(entries.size()));
    for (const auto& [code, label] : entries)
        list.append(QVariantMap { { QStringLiteral("code"), code }, { QStringLiteral("label"), label } });
    return list;
}

} // namespace ornik::WhisperGenerationConfig
