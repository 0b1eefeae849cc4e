#pragma once

#include "AudioEffectProcessor.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ornik {

// An ordered list of stages run as one, and a table of named float parameters, each bound to a
// setter of one of its stages. A chain is itself a stage, so chains nest. Used through
// std::unique_ptr and never copied; no lock: one thread at a time, like every stage.
class ChainProcessor final : public AudioEffectProcessor
{
public:
    ChainProcessor() = default;
    // Destroys the parameter table, then the stages from the first to the last.
    ~ChainProcessor() override;

    // Creates a T from the arguments and appends it; the chain owns it. The returned pointer stays
    // valid as long as the chain. When construction or the append throws, nothing is added.
    template <typename T, typename... Args>
    T* addStage(Args&&... args)
    {
        auto stage = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = stage.get();
        stages.push_back(std::move(stage));
        return raw;
    }

    // Enters the setter under the name (exact, case-sensitive), replacing an earlier one.
    void bind(const QString& name, std::function<void(float)> setter);

    // Binds the name to `(stage->*setter)(value)`; the stage must belong to this chain.
    template <typename T>
    void bind(const QString& name, T* stage, void (T::*setter)(float))
    {
        bind(name, [stage, setter](float value) { (stage->*setter)(value); });
    }

    // Calls the setter bound to the name with the value, unchanged; an unbound name does nothing.
    void setParameter(const QString& name, float value);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    // Sum of the stages' latencies.
    int latencySamples() const override;
    // Every stage to the same frame.
    void seekTo(long long frame) override;

private:
    std::vector<std::unique_ptr<AudioEffectProcessor>> stages;
    QHash<QString, std::function<void(float)>> setters;
};

} // namespace ornik
