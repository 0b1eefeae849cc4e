/*
 * Tests how an effect becomes FFmpeg filter text and how its parameters are read at a given time.
 * The text is compared with literals first and then handed to FFmpeg's parser, which shows that
 * escaped values survive a real parse. Keyframe tracks take part through the value tests, where a
 * track overrides the static parameter unless it is empty. The last test covers copies that must
 * share no data with their source.
 */
#include "model/Effect.h"

#include <QtTest>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

using namespace ornik;
using Params = QMap<QString, QVariant>;

namespace {

Effect effect(const QString& name, const Params& parameters)
{
    Effect e;
    e.name = name;
    e.parameters = parameters;
    return e;
}

KeyframeTrack<double> track(std::initializer_list<std::pair<TimeUs, double>> keys)
{
    KeyframeTrack<double> t;
    for (const auto& [time, value] : keys)
        t.setKeyframe(time, value);
    return t;
}

} // namespace

class TestEffect : public QObject
{
    Q_OBJECT

private slots:
    void filterGraphString_data();
    void filterGraphString();
    void escapedTextParsesAsOneFilter();
    void valueAt();
    void resolvedAt();
    void detach();
};

void TestEffect::filterGraphString_data()
{
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<QString>("expected");

    QTest::newRow("eq") << effect("eq", {{"brightness", 0.1}, {"contrast", 1.2}}) << "eq=brightness=0.1:contrast=1.2";
    // The map sorts its keys, so a comes before b whatever the order of insertion. The same effect
    // therefore gives the same text every time, and whole doubles are written without a fraction.
    QTest::newRow("key order") << effect("x", {{"b", 1.0}, {"a", 2.0}}) << "x=a=2:b=1";
    QTest::newRow("bool and int") << effect("f", {{"on", true}, {"n", 3}}) << "f=n=3:on=true";
    QTest::newRow("no parameters") << effect("hflip", {}) << "hflip";
    QTest::newRow("empty name") << effect("", {{"a", 1.0}}) << "";
    QTest::newRow("empty and null left out") << effect("f", {{"a", QString()}, {"b", QVariant()}, {"c", 0.5}})
                                             << "f=c=0.5";
    // With no parameter left, the equals sign goes too, as for an effect that had none.
    QTest::newRow("all left out") << effect("f", {{"a", QString()}, {"b", QVariant()}}) << "f";
    // Project data cannot add filters or options.
    QTest::newRow("name with comma") << effect("eq,movie", {{"a", 1.0}}) << "";
    QTest::newRow("name with label") << effect("[in]eq", {}) << "";
    QTest::newRow("unsafe key left out") << effect("eq", {{"a:b", 1.0}, {"gamma", 2.0}}) << "eq=gamma=2";
    // The C++ literal holds a single backslash before the comma. Without it FFmpeg would end the
    // filter there and read movie as a second one.
    QTest::newRow("value escaped") << effect("eq", {{"brightness", "0.1,movie=x"}}) << "eq=brightness=0.1\\,movie=x";
}

void TestEffect::filterGraphString()
{
    QFETCH(Effect, effect);
    QFETCH(QString, expected);
    QCOMPARE(effect.filterGraphString(), expected);
}

// FFmpeg's own parser judges the escaping: the text must give one filter whose option reads back as written.
void TestEffect::escapedTextParsesAsOneFilter()
{
    const QString hostile = QStringLiteral("a,b;c[d]e:f'g\\h");
    for (const QString& value : {hostile, QStringLiteral("  padded  "), QStringLiteral("plain")}) {
        // The key option of the metadata filter takes free text, so any string can be put in and
        // read back unchanged.
        const Effect e = effect("metadata", {{"key", value}, {"mode", "select"}});
        const QByteArray text = e.filterGraphString().toUtf8();

        AVFilterGraph* graph = avfilter_graph_alloc();
        AVFilterInOut* inputs = nullptr;
        AVFilterInOut* outputs = nullptr;
        // The filter's unconnected pads come back in the two lists, which the caller owns and
        // frees below along with the graph.
        const int rc = avfilter_graph_parse2(graph, text.constData(), &inputs, &outputs);
        QVERIFY2(rc >= 0, text.constData());
        // An unescaped comma or semicolon would show up here as a further filter or as a parse
        // error above.
        QCOMPARE(int(graph->nb_filters), 1);
        QCOMPARE(QByteArray(graph->filters[0]->filter->name), QByteArray("metadata"));
        uint8_t* key = nullptr;
        // av_opt_get allocates the string it returns, hence the av_free after the comparison.
        QCOMPARE(av_opt_get(graph->filters[0]->priv, "key", 0, &key), 0);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(key)), value);
        av_free(key);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        avfilter_graph_free(&graph);
    }
}

void TestEffect::valueAt()
{
    Effect e = effect("f", {{"static", 7.0}, {"both", 9.0}});
    KeyframeTrack<double> off = track({{0, 3.0}, {1000, 5.0}});
    // A switched-off track still wins over the static value, but it yields its first key: 3, not
    // the 9 of the parameter nor the 4 halfway between its keys.
    off.enabled = false;
    e.paramKeyframes.insert("both", off);
    // An empty track counts as no track, so the static 7 must come through.
    e.paramKeyframes.insert("static", KeyframeTrack<double>{});
    e.paramKeyframes.insert("animated", track({{0, 0.0}, {1000, 10.0}}));

    QCOMPARE(e.valueAt("both", 500), QVariant(3.0));
    QCOMPARE(e.valueAt("static", 500), QVariant(7.0));
    QCOMPARE(e.valueAt("animated", 500), QVariant(5.0));
    QVERIFY(!e.valueAt("missing", 500).isValid());
    // Reading must not insert, which operator[] on a QMap would do for an absent key.
    QVERIFY(!e.parameters.contains("missing"));
}

void TestEffect::resolvedAt()
{
    Effect e = effect("f", {{"static", 7.0}, {"a", 1.0}});
    e.paramKeyframes.insert("static", KeyframeTrack<double>{});
    e.paramKeyframes.insert("a", track({{0, 2.0}}));
    e.paramKeyframes.insert("animatedOnly", track({{0, 0.0}, {1000, 10.0}}));
    const Effect before = e;

    const Effect r = e.resolvedAt(250);
    QCOMPARE(r.parameters.value("static"), QVariant(7.0));
    QCOMPARE(r.parameters.value("a"), QVariant(2.0));
    // A parameter known from its track alone is added to the result: 250 of 1000 us on the way
    // from 0 to 10 gives 2.5.
    QCOMPARE(r.parameters.value("animatedOnly"), QVariant(2.5));
    QCOMPARE(r.paramKeyframes, e.paramKeyframes);
    // The result is a separate effect; the one it was resolved from keeps its static values.
    QCOMPARE(e, before);
    QCOMPARE(r.filterGraphString(), QStringLiteral("f=a=2:animatedOnly=2.5:static=7"));
}

void TestEffect::detach()
{
    Effect source = effect("f", {{"a", 1.0}, {"s", QStringLiteral("text")}});
    source.paramKeyframes.insert("a", track({{0, 1.0}, {10, 2.0}}));
    source.catalogId = "pkg.fx";

    Effect copy = source;
    // The copy has to share its data at first, otherwise the checks after detachEffect would pass
    // without proving anything.
    QVERIFY(copy.parameters.isSharedWith(source.parameters));
    detachEffect(copy);
    QVERIFY(!copy.parameters.isSharedWith(source.parameters));
    QVERIFY(!copy.paramKeyframes.isSharedWith(source.paramKeyframes));
    // Detaching the outer map copies its tracks, but their inner key maps would still be shared.
    // They need a detach of their own.
    QVERIFY(!copy.paramKeyframes["a"].keyframes.isSharedWith(source.paramKeyframes["a"].keyframes));
    // toString hands out a QString that shares the stored buffer, so differing pointers show that
    // the characters themselves were copied.
    QVERIFY(copy.parameters["s"].toString().constData() != source.parameters["s"].toString().constData());
    QCOMPARE(copy, source);
}

QTEST_GUILESS_MAIN(TestEffect)
#include "tst_effect.moc"
