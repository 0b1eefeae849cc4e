/*
 * Passes each call on to the stages in the order they were added, so in process each stage works
 * on the output of the one before it. Parameter changes go through the name table straight to one
 * setter instead.
 */
#include "ChainProcessor.h"

namespace ornik {

ChainProcessor::~ChainProcessor()
{
    // Setters hold plain pointers into `stages`: drop them first.
    setters.clear();
    // Released one by one because a vector does not promise the order in which it destroys its
    // elements.
    for (auto& stage : stages)
        stage.reset();
}

void ChainProcessor::bind(const QString& name, std::function<void(float)> setter)
{
    setters.insert(name, std::move(setter));
}

void ChainProcessor::setParameter(const QString& name, float value)
{
    const auto it = setters.constFind(name);
    // Calling an empty std::function throws, so a name bound to one counts as unbound.
    if (it != setters.cend() && *it)
        (*it)(value);
}

void ChainProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    for (auto& stage : stages)
        stage->prepare(spec);
}

void ChainProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    for (auto& stage : stages)
        stage->process(block);
}

void ChainProcessor::reset()
{
    for (auto& stage : stages)
        stage->reset();
}

int ChainProcessor::latencySamples() const
{
    int total = 0;
    // Stages run in series, so delays add up: 0, 512 and 64 give 576, and an empty chain gives 0.
    for (const auto& stage : stages)
        total += stage->latencySamples();
    return total;
}

void ChainProcessor::seekTo(long long frame)
{
    for (auto& stage : stages)
        stage->seekTo(frame);
}

} // namespace ornik
