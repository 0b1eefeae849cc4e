/*
 * Maps effect ids to builder functions and runs the matching one on an empty chain. A builder adds
 * stages in the order the audio passes through them, since the chain processes them in that order,
 * and binds parameter names to setters of those stages. The bindings hold plain stage pointers,
 * which stay valid because the chain owns both the stages and the table. A setting whose name is
 * never set stays as the stage's construction or the builder left it. Nothing here prepares a
 * chain: the caller must do that before the first block.
 */
#include "AudioEffectFactory.h"

#include "stages/AutoPanProcessor.h"
#include "stages/BandFilterProcessor.h"
#include "stages/BitCrusherProcessor.h"
#include "stages/ChorusProcessor.h"
#include "stages/CompressorProcessor.h"
#include "stages/CrystalizerProcessor.h"
#include "stages/Decibels.h"
#include "stages/DeEsserProcessor.h"
#include "stages/EchoProcessor.h"
#include "stages/FlangerProcessor.h"
#include "stages/GainProcessor.h"
#include "stages/GateProcessor.h"
#include "stages/LevelerProcessor.h"
#include "stages/LimiterProcessor.h"
#include "stages/PhaserProcessor.h"
#include "stages/SoundTouchPitchProcessor.h"
#include "stages/StereoWidenProcessor.h"
#include "stages/ThreeBandEqProcessor.h"
#include "stages/TremoloProcessor.h"
#include "stages/VibratoProcessor.h"

#include <QHash>

#include <functional>
#include <utility>

namespace ornik::audiofx {

namespace {

using Builder = std::function<void(ChainProcessor&)>;
using Mode = BandFilterProcessor::Mode;

// Gives the exact, case-sensitive key that setParameter later looks up; the literals passed in are
// ASCII, so the Latin-1 conversion keeps them character for character.
QString name(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

void buildEq3(ChainProcessor& chain)
{
    auto* eq = chain.addStage<ThreeBandEqProcessor>();
    chain.bind(name("low"), eq, &ThreeBandEqProcessor::setLowGainDb);
    chain.bind(name("mid"), eq, &ThreeBandEqProcessor::setMidGainDb);
    chain.bind(name("high"), eq, &ThreeBandEqProcessor::setHighGainDb);
}

void buildCompressor(ChainProcessor& chain)
{
    auto* compressor = chain.addStage<CompressorProcessor>();
    // The threshold goes in as decibels while makeup is a linear factor. buildTape takes its
    // threshold as a linear amplitude, so parameter values can't be moved between the two ids
    // unchanged.
    chain.bind(name("threshold"), compressor, &CompressorProcessor::setThresholdDb);
    chain.bind(name("ratio"), compressor, &CompressorProcessor::setRatio);
    chain.bind(name("attack"), compressor, &CompressorProcessor::setAttackMs);
    chain.bind(name("release"), compressor, &CompressorProcessor::setReleaseMs);
    chain.bind(name("makeup"), compressor, &CompressorProcessor::setMakeupLinear);
}

// A compressor whose threshold is a linear amplitude, and without makeup.
void buildTape(ChainProcessor& chain)
{
    auto* compressor = chain.addStage<CompressorProcessor>();
    // Uses the general bind overload because the value must be converted before the setter sees
    // it: an amplitude of 1.0 is 0 dB, 0.5 about -6 dB. The lambda copies the stage pointer; a
    // reference to the local variable would dangle once the builder returns.
    chain.bind(name("threshold"), [compressor](float linear) { compressor->setThresholdDb(linearToDecibels(linear)); });
    chain.bind(name("ratio"), compressor, &CompressorProcessor::setRatio);
    chain.bind(name("attack"), compressor, &CompressorProcessor::setAttackMs);
    chain.bind(name("release"), compressor, &CompressorProcessor::setReleaseMs);
}

void buildLimiter(ChainProcessor& chain)
{
    auto* limiter = chain.addStage<LimiterProcessor>();
    chain.bind(name("drive"), limiter, &LimiterProcessor::setDriveLinear);
    chain.bind(name("ceiling"), limiter, &LimiterProcessor::setCeilingLinear);
}

void buildGate(ChainProcessor& chain)
{
    auto* gate = chain.addStage<GateProcessor>();
    // Linear, where the compressor binds the same name to a decibel setter: the unit follows from
    // the effect id, not from the parameter name.
    chain.bind(name("threshold"), gate, &GateProcessor::setThresholdLinear);
    chain.bind(name("ratio"), gate, &GateProcessor::setRatio);
    chain.bind(name("attack"), gate, &GateProcessor::setAttackMs);
    chain.bind(name("release"), gate, &GateProcessor::setReleaseMs);
}

void buildDeEsser(ChainProcessor& chain)
{
    auto* deEsser = chain.addStage<DeEsserProcessor>();
    chain.bind(name("intensity"), deEsser, &DeEsserProcessor::setIntensity);
    chain.bind(name("amount"), deEsser, &DeEsserProcessor::setAmount);
    chain.bind(name("frequency"), deEsser, &DeEsserProcessor::setFrequency);
}

void buildLeveler(ChainProcessor& chain)
{
    auto* leveler = chain.addStage<LevelerProcessor>();
    chain.bind(name("strength"), leveler, &LevelerProcessor::setStrength);
    chain.bind(name("peak"), leveler, &LevelerProcessor::setPeak);
}

void buildPitch(ChainProcessor& chain)
{
    auto* pitch = chain.addStage<SoundTouchPitchProcessor>();
    // Same name and setter as in buildDarkLord, so a pitch value means the same in both effects.
    chain.bind(name("pitch"), pitch, &SoundTouchPitchProcessor::setRatio);
}

void buildDarkLord(ChainProcessor& chain)
{
    // The order shapes the sound: the echo repeats the already shifted signal, and the crusher
    // comes last so that it works on the repeats as well as on the direct sound.
    auto* pitch = chain.addStage<SoundTouchPitchProcessor>();
    auto* echo = chain.addStage<EchoProcessor>();
    // No name is bound to either gain, so setParameter can't change them in this effect; buildEcho
    // exposes both.
    echo->setInGain(0.8f);
    echo->setOutGain(0.9f);
    auto* crusher = chain.addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 10.0f);
    chain.bind(name("pitch"), pitch, &SoundTouchPitchProcessor::setRatio);
    chain.bind(name("echo_delay"), echo, &EchoProcessor::setDelayMs);
    chain.bind(name("echo_decay"), echo, &EchoProcessor::setDecay);
    // Moves only the crusher's mix. The mode and the 10 given at construction have no name here
    // and stay as they are.
    chain.bind(name("grit"), crusher, &BitCrusherProcessor::setMix);
}

void buildTremolo(ChainProcessor& chain)
{
    auto* tremolo = chain.addStage<TremoloProcessor>();
    // Two names for one setter, so packages may use either. When both are set, the later call
    // decides: rate 4 followed by freq 6 ends at 6.
    chain.bind(name("rate"), tremolo, &TremoloProcessor::setRate);
    chain.bind(name("freq"), tremolo, &TremoloProcessor::setRate);
    chain.bind(name("depth"), tremolo, &TremoloProcessor::setDepth);
}

void buildVibrato(ChainProcessor& chain)
{
    auto* vibrato = chain.addStage<VibratoProcessor>();
    chain.bind(name("rate"), vibrato, &VibratoProcessor::setRate);
    chain.bind(name("depth"), vibrato, &VibratoProcessor::setDepth);
}

void buildFlanger(ChainProcessor& chain)
{
    auto* flanger = chain.addStage<FlangerProcessor>();
    // As in buildTremolo, both names reach the same setter and the last one set wins.
    chain.bind(name("speed"), flanger, &FlangerProcessor::setRate);
    chain.bind(name("rate"), flanger, &FlangerProcessor::setRate);
    chain.bind(name("delay"), flanger, &FlangerProcessor::setDelayMs);
    chain.bind(name("depth"), flanger, &FlangerProcessor::setDepthMs);
    chain.bind(name("regen"), flanger, &FlangerProcessor::setRegenPercent);
    // Bound to a percent setter, and the chain passes values on unscaled: half is 50, not 0.5.
    chain.bind(name("mix"), flanger, &FlangerProcessor::setWidthPercent);
    chain.bind(name("phase"), flanger, &FlangerProcessor::setPhaseDegrees);
    // The bind template accepts only setters that take a float, so this switch travels as a number
    // like the other parameters.
    chain.bind(name("invert"), flanger, &FlangerProcessor::setInvertRight);
}

void buildBandLimit(ChainProcessor& chain)
{
    // Two filters in series leave the band between their cutoffs, 300 to 3400 Hz to begin with.
    // Each cutoff is set on its own and nothing here compares them, so the caller keeps low_cut
    // below high_cut.
    auto* highPass = chain.addStage<BandFilterProcessor>(Mode::HighPass, 300.0f);
    auto* lowPass = chain.addStage<BandFilterProcessor>(Mode::LowPass, 3400.0f);
    chain.bind(name("low_cut"), highPass, &BandFilterProcessor::setFrequency);
    chain.bind(name("high_cut"), lowPass, &BandFilterProcessor::setFrequency);
}

void buildWalkie(ChainProcessor& chain)
{
    // Starts with a narrower band than buildBandLimit, 400 to 3000 Hz. The crusher follows the
    // filters, so the harmonics it adds are not filtered away again.
    auto* highPass = chain.addStage<BandFilterProcessor>(Mode::HighPass, 400.0f);
    auto* lowPass = chain.addStage<BandFilterProcessor>(Mode::LowPass, 3000.0f);
    auto* crusher = chain.addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 6.0f);
    chain.bind(name("low_cut"), highPass, &BandFilterProcessor::setFrequency);
    chain.bind(name("high_cut"), lowPass, &BandFilterProcessor::setFrequency);
    chain.bind(name("grit"), crusher, &BitCrusherProcessor::setMix);
}

void buildMegaphone(ChainProcessor& chain)
{
    // One band-pass takes the place of a high-pass and low-pass pair, so the band is steered by
    // its centre and width instead of its two edges. The width gets no value here and keeps the
    // stage's own until the parameter is set.
    auto* bandPass = chain.addStage<BandFilterProcessor>(Mode::BandPass, 1500.0f);
    auto* crusher = chain.addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 8.0f);
    chain.bind(name("center"), bandPass, &BandFilterProcessor::setFrequency);
    chain.bind(name("width"), bandPass, &BandFilterProcessor::setWidthHz);
    chain.bind(name("grit"), crusher, &BitCrusherProcessor::setMix);
}

void buildUnderwater(ChainProcessor& chain)
{
    auto* lowPass = chain.addStage<BandFilterProcessor>(Mode::LowPass, 500.0f);
    auto* chorus = chain.addStage<ChorusProcessor>();
    // These four settings have no bound name and stay fixed for this effect. Input gain and rate
    // are not touched, so they keep the stage's defaults until wet and motion are set.
    chorus->setOutGain(0.9f);
    chorus->setDelayMs(50.0f);
    chorus->setDecay(0.4f);
    chorus->setDepthMs(2.0f);
    chain.bind(name("cutoff"), lowPass, &BandFilterProcessor::setFrequency);
    // Bound to the chorus's input gain, not to a mix control.
    chain.bind(name("wet"), chorus, &ChorusProcessor::setInGain);
    chain.bind(name("motion"), chorus, &ChorusProcessor::setRate);
}

void buildMuffled(ChainProcessor& chain)
{
    auto* lowPass = chain.addStage<BandFilterProcessor>(Mode::LowPass, 800.0f);
    // Starts at a factor of 1, which leaves the filtered level unchanged until the parameter is
    // set.
    auto* gain = chain.addStage<GainProcessor>(1.0f);
    chain.bind(name("cutoff"), lowPass, &BandFilterProcessor::setFrequency);
    chain.bind(name("gain"), gain, &GainProcessor::setGain);
}

// Returns a builder instead of being one, because the two bit-crush ids differ only in the mode.
// The mode is captured by value, since the closure lives on in the registry after this call has
// returned. Each run of the closure adds a new crusher to the chain it is given, so chains share
// no state.
Builder makeBitCrushBuilder(BitCrusherProcessor::Mode mode)
{
    return [mode](ChainProcessor& chain) {
        auto* crusher = chain.addStage<BitCrusherProcessor>(mode, 8.0f);
        chain.bind(name("bits"), crusher, &BitCrusherProcessor::setBits);
        chain.bind(name("samples"), crusher, &BitCrusherProcessor::setSampleReduction);
        chain.bind(name("mix"), crusher, &BitCrusherProcessor::setMix);
    };
}

void buildVinyl(ChainProcessor& chain)
{
    auto* highPass = chain.addStage<BandFilterProcessor>(Mode::HighPass, 200.0f);
    auto* lowPass = chain.addStage<BandFilterProcessor>(Mode::LowPass, 6000.0f);
    auto* vibrato = chain.addStage<VibratoProcessor>();
    chain.bind(name("highpass"), highPass, &BandFilterProcessor::setFrequency);
    chain.bind(name("lowpass"), lowPass, &BandFilterProcessor::setFrequency);
    // Both names steer the one vibrato stage: wobble its rate, flutter its depth.
    chain.bind(name("wobble"), vibrato, &VibratoProcessor::setRate);
    chain.bind(name("flutter"), vibrato, &VibratoProcessor::setDepth);
}

void buildCrystalizer(ChainProcessor& chain)
{
    // Construction defaults: 8 colours, intensity 0.
    auto* crystalizer = chain.addStage<CrystalizerProcessor>();
    chain.bind(name("intensity"), crystalizer, &CrystalizerProcessor::setIntensity);
    chain.bind(name("colors"), crystalizer, &CrystalizerProcessor::setColors);
}

void buildEcho(ChainProcessor& chain)
{
    auto* echo = chain.addStage<EchoProcessor>();
    chain.bind(name("delay"), echo, &EchoProcessor::setDelayMs);
    chain.bind(name("decay"), echo, &EchoProcessor::setDecay);
    chain.bind(name("in_gain"), echo, &EchoProcessor::setInGain);
    chain.bind(name("out_gain"), echo, &EchoProcessor::setOutGain);
}

void buildChorus(ChainProcessor& chain)
{
    auto* chorus = chain.addStage<ChorusProcessor>();
    // The six setters are the ones buildUnderwater uses; there four are fixed and the other two go
    // by the names wet and motion.
    chain.bind(name("in_gain"), chorus, &ChorusProcessor::setInGain);
    chain.bind(name("out_gain"), chorus, &ChorusProcessor::setOutGain);
    chain.bind(name("delay"), chorus, &ChorusProcessor::setDelayMs);
    chain.bind(name("decay"), chorus, &ChorusProcessor::setDecay);
    chain.bind(name("speed"), chorus, &ChorusProcessor::setRate);
    chain.bind(name("depth"), chorus, &ChorusProcessor::setDepthMs);
}

void buildPhaser(ChainProcessor& chain)
{
    auto* phaser = chain.addStage<PhaserProcessor>();
    chain.bind(name("in_gain"), phaser, &PhaserProcessor::setInGain);
    chain.bind(name("out_gain"), phaser, &PhaserProcessor::setOutGain);
    chain.bind(name("delay"), phaser, &PhaserProcessor::setDelayMs);
    chain.bind(name("decay"), phaser, &PhaserProcessor::setDecay);
    // Called speed as in the chorus, while the tremolo, vibrato and auto-pan bind their rate
    // setter as rate. Names match exactly, so setting rate on this chain does nothing.
    chain.bind(name("speed"), phaser, &PhaserProcessor::setRate);
}

void buildAutoPan(ChainProcessor& chain)
{
    auto* autoPan = chain.addStage<AutoPanProcessor>();
    chain.bind(name("rate"), autoPan, &AutoPanProcessor::setRate);
    chain.bind(name("amount"), autoPan, &AutoPanProcessor::setAmount);
    chain.bind(name("level_in"), autoPan, &AutoPanProcessor::setLevelIn);
    chain.bind(name("level_out"), autoPan, &AutoPanProcessor::setLevelOut);
}

void buildStereoWiden(ChainProcessor& chain)
{
    auto* widener = chain.addStage<StereoWidenProcessor>();
    chain.bind(name("delay"), widener, &StereoWidenProcessor::setDelayMs);
    chain.bind(name("feedback"), widener, &StereoWidenProcessor::setFeedback);
    chain.bind(name("crossfeed"), widener, &StereoWidenProcessor::setCrossfeed);
    chain.bind(name("drymix"), widener, &StereoWidenProcessor::setDryMix);
}

// Built once; a function-local static is initialised once even when threads race to it.
const QHash<QString, Builder>& registry()
{
    // Filling the table inside a lambda lets the finished hash be const. If filling it throws, the
    // static stays uninitialised and the next call tries again.
    static const QHash<QString, Builder> table = [] {
        // The explicit pair type turns plain functions and the closures from makeBitCrushBuilder
        // into the same Builder type. Ids must be unique: for a repeated id, insert would keep the
        // later builder without a warning.
        const std::pair<const char*, Builder> builders[] = {
            {"eq3", buildEq3},
            {"compressor", buildCompressor},
            {"tape", buildTape},
            {"limiter", buildLimiter},
            {"gate", buildGate},
            {"deesser", buildDeEsser},
            {"leveler", buildLeveler},
            {"pitch", buildPitch},
            {"darklord", buildDarkLord},
            {"tremolo", buildTremolo},
            {"vibrato", buildVibrato},
            {"flanger", buildFlanger},
            {"bandlimit", buildBandLimit},
            {"walkie", buildWalkie},
            {"megaphone", buildMegaphone},
            {"underwater", buildUnderwater},
            {"muffled", buildMuffled},
            {"bitcrush", makeBitCrushBuilder(BitCrusherProcessor::Linear)},
            {"bitcrush_log", makeBitCrushBuilder(BitCrusherProcessor::Logarithmic)},
            {"vinyl", buildVinyl},
            {"crystalizer", buildCrystalizer},
            {"echo", buildEcho},
            {"chorus", buildChorus},
            {"phaser", buildPhaser},
            {"autopan", buildAutoPan},
            {"stereowiden", buildStereoWiden},
        };
        QHash<QString, Builder> hash;
        // Makes room for all entries at once, so the hash need not grow while it is filled.
        hash.reserve(int(std::size(builders)));
        for (const auto& [id, builder] : builders)
            hash.insert(QString::fromLatin1(id), builder);
        return hash;
    }();
    return table;
}

} // namespace

std::unique_ptr<ChainProcessor> createProcessor(const QString& id)
{
    const auto& table = registry();
    // One lookup serves both the test for an unknown id and the call of the builder.
    const auto it = table.constFind(id);
    if (it == table.cend())
        return {};
    // The smart pointer owns the chain before the builder runs, so a throwing stage constructor
    // frees the chain and the stages already added. For "walkie" the builder leaves three stages
    // (high-pass, low-pass, crusher) and three names (low_cut, high_cut, grit).
    auto chain = std::make_unique<ChainProcessor>();
    (*it)(*chain);
    return chain;
}

bool hasProcessor(const QString& id)
{
    // Builds no chain. Since the table never changes, true means that createProcessor finds a
    // builder for the same id.
    return registry().contains(id);
}

QStringList processorIds()
{
    QStringList ids = registry().keys();
    // A hash returns its keys in no defined order; sorting makes the list repeatable. A prefix
    // sorts first, so "bitcrush" comes before "bitcrush_log".
    ids.sort(Qt::CaseSensitive);
    return ids;
}

} // namespace ornik::audiofx
