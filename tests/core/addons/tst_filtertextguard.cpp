/*
 * Runs filter texts through FilterTextGuard::isProjectFilterText and compares its verdict with
 * tables of expected results. The first pair of functions covers syntax, the filters and options
 * let through, and the filter name handed back. The second passes a canvas area as well and
 * compares the exact refusal text for oversized output. The guard is called statically and the
 * tests keep nothing between rows, so a new case is just a new row.
 */
#include "addons/FilterTextGuard.h"

#include <QtTest>

using namespace ornik;

// The check a project's filter text passes before it joins a graph, whoever built it.
class TestFilterTextGuard : public QObject
{
    Q_OBJECT

private slots:
    // Accepted rows carry the filter name the guard must report; refused rows carry an empty name.
    // Most refusals break a single rule, so a failing row points at the rule that changed.
    void projectFilterText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("name");
        QTest::newRow("name alone") << "hflip" << true << "hflip";
        QTest::newRow("options") << "eq=brightness=0.1:contrast=1.2" << true << "eq";
        // A leading minus is part of a plain value, and the keys may come in an order other than
        // width first.
        QTest::newRow("negative value") << "scale=h=-1:w=320" << true << "scale";
        QTest::newRow("empty") << "" << false << "";
        // A comma, a semicolon or a bracketed label would let one text hold more than a single
        // filter, so these three rows are refused whatever filters they name.
        QTest::newRow("two filters") << "hflip,vflip" << false << "";
        QTest::newRow("second chain") << "hflip;movie=x" << false << "";
        QTest::newRow("label") << "hflip[x]" << false << "";
        // Values need a key: the same size written as w=320:h=240 has the accepted form.
        QTest::newRow("positional value") << "scale=320:240" << false << "";
        QTest::newRow("empty value") << "eq=brightness=" << false << "";
        // Quoting would hide the colon from a plain split on ':' while FFmpeg takes it as part of
        // the value. This row and the backslash row below expect such text to be refused outright
        // instead of being unescaped.
        QTest::newRow("quoted value") << "eq=brightness='1:enable=0'" << false << "";
        QTest::newRow("escaped value") << "eq=brightness=1\\:enable=0" << false << "";
        QTest::newRow("key with punctuation") << "eq=bright-ness=1" << false << "";
        QTest::newRow("file key") << "drawtext=fontfile=x" << false << "";
        QTest::newRow("refused filter") << "movie=filename=x" << false << "";
        QTest::newRow("refused plug-in loader") << "frei0r" << false << "";
        // testsrc has no input and nullsink no output, so neither can sit in the middle of a
        // chain.
        QTest::newRow("source") << "testsrc" << false << "";
        QTest::newRow("sink") << "nullsink" << false << "";
        QTest::newRow("control character") << "eq=brightness=1\n" << false << "";

        // Allowed filters take options FFmpeg types as numbers, booleans, colours, sizes and constants.
        QTest::newRow("float option") << "gblur=sigma=2.5" << true << "gblur";
        QTest::newRow("number with exponent") << "gblur=sigma=1e-1" << true << "gblur";
        QTest::newRow("bool option") << "negate=negate_alpha=true" << true << "negate";
        // Constants of a flags option may be joined with a plus sign.
        QTest::newRow("flags of constants") << "negate=components=r+g" << true << "negate";
        QTest::newRow("named constant") << "transpose=dir=clock" << true << "transpose";
        QTest::newRow("colour option") << "pad=w=64:h=64:color=red" << true << "pad";
        // Some options are text to FFmpeg even when they usually hold a number, because they
        // accept expressions. The "listed" rows show that such an option passes with a number or
        // with certain words, while an expression such as sin(t) is refused.
        QTest::newRow("listed text option, number") << "hue=h=30:s=0.5" << true << "hue";
        QTest::newRow("listed text option, word") << "scale=w=64:h=32:flags=lanczos" << true << "scale";
        QTest::newRow("curves preset") << "curves=preset=vintage" << true << "curves";
        QTest::newRow("listed text option, not a number") << "eq=brightness=sin(t)" << false << "";
        // The same option takes lanczos three rows up, so it is the word that is refused here and
        // not the option.
        QTest::newRow("listed text option, other word") << "scale=w=64:h=32:flags=print_info" << false << "";
        QTest::newRow("number option, word") << "gblur=sigma=wide" << false << "";
        QTest::newRow("bad colour") << "pad=w=64:h=64:color=nocolour" << false << "";
        QTest::newRow("unknown option") << "hflip=size=1" << false << "";
        // FFmpeg offers enable on filters with timeline support, apart from their own options; it
        // is refused here like an unknown one.
        QTest::newRow("generic timeline option") << "hflip=enable=1" << false << "";
        QTest::newRow("unlisted text option") << "scale=w=64:h=32:in_color_matrix=bt709" << false << "";
        QTest::newRow("leftover placeholder") << "hue=h={{angle}}" << false << "";
        QTest::newRow("unknown filter") << "nosuchfilter" << false << "";
        // A real FFmpeg filter, unlike the one in the row before: existing is not enough to pass.
        QTest::newRow("filter off the list") << "reverse" << false << "";

        // Filters and options that reach files, sockets or plug-ins.
        QTest::newRow("vidstabdetect result") << "vidstabdetect=result=x.trf" << false << "";
        // Refused with no options at all, so the filter itself is barred and not just its result
        // option.
        QTest::newRow("vidstabdetect alone") << "vidstabdetect" << false << "";
        QTest::newRow("removelogo f") << "removelogo=f=logo.png" << false << "";
        QTest::newRow("removelogo filename") << "removelogo=filename=logo.png" << false << "";
        QTest::newRow("movie") << "movie=filename=clip.mp4" << false << "";
        QTest::newRow("amovie") << "amovie=filename=clip.mp4" << false << "";
        QTest::newRow("sendcmd") << "sendcmd=f=commands.txt" << false << "";
        QTest::newRow("zmq") << "zmq=bind_address=tcp" << false << "";
        QTest::newRow("lut3d file") << "lut3d=file=grade.cube" << false << "";
        QTest::newRow("haldclutsrc") << "haldclutsrc=level=8" << false << "";
        // curves passes above with a preset, so this row and the next pin the refusal to the
        // options that name files.
        QTest::newRow("curves psfile") << "curves=psfile=curves.acv" << false << "";
        QTest::newRow("curves plot") << "curves=plot=curves.plt" << false << "";
        QTest::newRow("subtitles filename") << "subtitles=filename=cues.srt" << false << "";
        QTest::newRow("ass filename") << "ass=filename=cues.ass" << false << "";
        QTest::newRow("drawtext textfile") << "drawtext=textfile=passwd" << false << "";
        QTest::newRow("drawtext fontfile") << "drawtext=fontfile=font.ttf" << false << "";
        QTest::newRow("frei0r") << "frei0r=filter_name=distort0r" << false << "";
        QTest::newRow("ladspa") << "ladspa=file=amp" << false << "";
        QTest::newRow("lv2") << "lv2=plugin=urn" << false << "";
        // Filter and option names must match in letter case; hflip and sigma pass above.
        QTest::newRow("other letter case") << "HFlip" << false << "";
        QTest::newRow("other letter case, option") << "gblur=Sigma=2" << false << "";
    }
    void projectFilterText()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QFETCH(QString, name);
        QString found;
        QString reason;
        // The canvas argument is left to its default in this test.
        QCOMPARE(FilterTextGuard::isProjectFilterText(text, &found, &reason), allowed);
        QCOMPARE(found, name);
        // A refusal must come with a reason, and an accepted text must leave it empty.
        QCOMPARE(reason.isEmpty(), allowed);
    }

    // Sizes: at most 8192 per side whatever the canvas, and a width and height given together within four
    // times the canvas area (0: no canvas known, the side bound alone).
    void sizeBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("canvasPixels");
        QTest::addColumn<QString>("reason");
        // 2,073,600 pixels, which puts the area limit at 8,294,400.
        const qint64 hd = 1920 * 1080;
        QTest::newRow("canvas size") << "scale=w=1920:h=1080" << hd << "";
        // 3840 x 2160 is exactly 8,294,400, so the limit itself still passes.
        QTest::newRow("four times the canvas") << "scale=w=3840:h=2160" << hd << "";
        QTest::newRow("largest side, no canvas") << "scale=w=8192:h=8192" << qint64(0) << "";
        // With -1, scale works the height out from the aspect ratio, so the text gives no area to
        // compare. The width sits exactly on the side bound.
        QTest::newRow("keep aspect") << "scale=w=8192:h=-1" << hd << "";
        // Both the side and the area are too large; the message expected is the one about the
        // side, and it names the first option.
        QTest::newRow("16000 per side") << "scale=w=16000:h=16000" << hd
                                        << "option 'w' asks for 16000 pixels, more than 8192 per side";
        QTest::newRow("16000, no canvas") << "scale=width=16000" << qint64(0)
                                          << "option 'width' asks for 16000 pixels, more than 8192 per side";
        // The value is compared as a number, 100000, but the message quotes it as it was written.
        QTest::newRow("100000 as exponent") << "scale=h=1e5" << hd
                                            << "option 'h' asks for 1e5 pixels, more than 8192 per side";
        // The side bound goes by magnitude, so a large negative value fails although -1 passes.
        QTest::newRow("negative past the side") << "pad=w=-9000" << hd
                                                << "option 'w' asks for -9000 pixels, more than 8192 per side";
        // Both sides are just within bounds, but 67,108,864 pixels exceed 8,294,400.
        QTest::newRow("pad") << "pad=width=8192:height=8192" << hd
                             << "size 8192 x 8192 is more than 4 times the canvas area";
        QTest::newRow("rotate output") << "rotate=ow=5000:oh=5000" << hd
                                       << "size 5000 x 5000 is more than 4 times the canvas area";
        QTest::newRow("crop") << "crop=out_w=9000" << hd
                              << "option 'out_w' asks for 9000 pixels, more than 8192 per side";
        // The canvas has 230,400 pixels and so allows 921,600; 1920 x 1080 passes above on the
        // larger canvas.
        QTest::newRow("a small canvas") << "scale=w=1920:h=1080" << qint64(640 * 360)
                                        << "size 1920 x 1080 is more than 4 times the canvas area";
        // x places the picture inside the padding, so 50000 is not held to the side bound.
        QTest::newRow("offsets are no sizes") << "pad=w=100:h=100:x=50000" << hd << "";
    }
    void sizeBounds()
    {
        QFETCH(QString, text);
        QFETCH(qint64, canvasPixels);
        QFETCH(QString, reason);
        QString why;
        // An empty expected reason stands for acceptance, so the table needs no separate verdict
        // column. The name output is passed as null here.
        QCOMPARE(FilterTextGuard::isProjectFilterText(text, nullptr, &why, canvasPixels), reason.isEmpty());
        QCOMPARE(why, reason);
    }
};

QTEST_GUILESS_MAIN(TestFilterTextGuard)
#include "tst_filtertextguard.moc"
