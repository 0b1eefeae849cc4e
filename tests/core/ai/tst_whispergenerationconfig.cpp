// Suppression data and the language map read from "generation_config.json", and the language list.
#include "ai/WhisperGenerationConfig.h"

#include <QJsonDocument>
#include <QtTest>

#include <vector>

using namespace ornik;

// Lets the vector type travel in a QVariant, as test table columns do. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Text that does not parse, or whose top level is not an object, yields an empty object instead of
// an error.
QJsonObject config(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// Lists the indexes of the non-zero bytes in ascending order, so a failed comparison involves a
// few ids and not a mask of 51865 entries.
std::vector<int> setIds(const std::vector<uint8_t>& mask)
{
    std::vector<int> ids;
    for (size_t id = 0; id < mask.size(); ++id) {
        if (mask[id] != 0)
            ids.push_back(int(id));
    }
    return ids;
}

} // namespace

class TestWhisperGenerationConfig : public QObject
{
    Q_OBJECT

private slots:
    void suppression_data();
    void suppression();
    void languages_data();
    void languages();
};

void TestWhisperGenerationConfig::suppression_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::vector<int>>("suppressed");
    QTest::addColumn<std::vector<int>>("firstStep");
    // The mask has 51865 entries, so 51864 is the last valid id; 51865, 99999 and -4 fall outside.
    // 3.5 and "x" are not whole numbers and are skipped too. 50363 is set although the JSON does
    // not name it.
    QTest::newRow("ids in range only")
        << QByteArray(R"({"suppress_tokens": [220, 99999, -4, 3.5, "x", 51865, 51864],
                          "begin_suppress_tokens": [220, 50257]})")
        << std::vector<int> { 220, 50363, 51864 } << std::vector<int> { 220, 50257 };
    // Without any keys, 50363 is still suppressed and the first-step list is empty.
    QTest::newRow("keys missing") << QByteArray("{}") << std::vector<int> { 50363 } << std::vector<int> {};
    // A string in place of an array counts as a missing key, and the digits in it are not read.
    QTest::newRow("strings") << QByteArray(R"({"suppress_tokens": "1", "begin_suppress_tokens": "2"})")
                             << std::vector<int> { 50363 } << std::vector<int> {};
    // The first-step ids stay a plain list: 9 appears twice and nothing is sorted.
    QTest::newRow("first-step order and repeats") << QByteArray(R"({"begin_suppress_tokens": [9, 2, 9, 0]})")
                                                  << std::vector<int> { 50363 } << std::vector<int> { 9, 2, 9, 0 };
}

void TestWhisperGenerationConfig::suppression()
{
    QFETCH(QByteArray, json);
    QFETCH(std::vector<int>, suppressed);
    QFETCH(std::vector<int>, firstStep);
    // Both outputs start with old content. The reader has to replace it: leftovers would show as
    // ids 0, 1 and 2 in the mask and as 5 in the list.
    std::vector<uint8_t> mask { 1, 1, 1 };
    std::vector<int> first { 5 };
    WhisperGenerationConfig::readSuppression(config(json), &mask, &first);
    QCOMPARE(mask.size(), size_t(51865));
    QCOMPARE(setIds(mask), suppressed);
    QCOMPARE(first, firstStep);
}

void TestWhisperGenerationConfig::languages_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<std::vector<int>>("tokens");
    QTest::addColumn<int>("english");
    // The "<|" and "|>" marks are stripped, and the bare "de" is accepted as well. The list is
    // ordered by label, so English comes before German although "de" sorts before "en". "zz" has
    // no known name and is shown by its code.
    QTest::newRow("codes and labels")
        << QByteArray(R"({"lang_to_id": {"<|en|>": 50259, "de": 50261, "<||>": 50300, "<|jw|>": 50350,
                          "<|haw|>": 50340, "<|zz|>": 50351}})")
        << QStringList { "en", "de", "haw", "jw", "zz" }
        << QStringList { "English", "German", "Hawaiian", "Javanese", "zz" }
        // Key order: "<|en|>", "<|haw|>", "<|jw|>", "<|zz|>", "<||>" (skipped), "de".
        << std::vector<int> { 50259, 50340, 50350, 50351, 50261 } << 50259;
    // A negative number, a string and a fraction are all refused as ids. With "en" among them, its
    // lookup falls back to -1.
    QTest::newRow("unusable ids skipped")
        << QByteArray(R"({"lang_to_id": {"<|en|>": -1, "<|fr|>": "50265", "<|it|>": 1.5, "<|es|>": 50262}})")
        << QStringList { "es" } << QStringList { "Spanish" } << std::vector<int> { 50262 } << -1;
    // Both keys reduce to "en". "<|en|>" is read first, so the map ends with 2, while the token
    // list keeps both 1 and 2.
    QTest::newRow("later equal code wins")
        << QByteArray(R"({"lang_to_id": {"<|en|>": 1, "en": 2}})") << QStringList { "en" }
        << QStringList { "English" } << std::vector<int> { 1, 2 } << 2;
    QTest::newRow("not an object") << QByteArray(R"({"lang_to_id": ["<|en|>"]})") << QStringList {} << QStringList {}
                                   << std::vector<int> {} << -1;
}

void TestWhisperGenerationConfig::languages()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, labels);
    QFETCH(std::vector<int>, tokens);
    QFETCH(int, english);
    // As in the suppression test, the outputs are filled beforehand to show that they are
    // replaced: neither "old" nor 7 may survive.
    QHash<QString, int> map { { QStringLiteral("old"), 1 } };
    std::vector<int> languageTokens { 7 };
    WhisperGenerationConfig::readLanguages(config(json), &map, &languageTokens);
    QCOMPARE(languageTokens, tokens);
    QCOMPARE(map.size(), codes.size());
    QStringList listedCodes;
    QStringList listedLabels;
    for (const QVariant& entry : WhisperGenerationConfig::languageList(map)) {
        const QVariantMap language = entry.toMap();
        QCOMPARE(language.size(), 2);
        // A listed code must be a key of the map, so that a choice from the list can be turned
        // back into its token.
        QVERIFY(map.contains(language.value(QStringLiteral("code")).toString()));
        listedCodes.append(language.value(QStringLiteral("code")).toString());
        listedLabels.append(language.value(QStringLiteral("label")).toString());
    }
    // Lists are compared whole, so the order matters as well as the content.
    QCOMPARE(listedCodes, codes);
    QCOMPARE(listedLabels, labels);
    QCOMPARE(map.value(QStringLiteral("en"), -1), english);
}

QTEST_GUILESS_MAIN(TestWhisperGenerationConfig)
#include "tst_whispergenerationconfig.moc"
