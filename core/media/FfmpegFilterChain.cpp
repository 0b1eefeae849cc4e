/*
 * Joins a source and a sink filter through a textual chain and configures the resulting graph.
 */
#include "media/FfmpegFilterChain.h"

#include "media/FfmpegPtr.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/mem.h>
}

namespace ornik {

bool linkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const char* chain)
{
    FfmpegPtr<AVFilterInOut> outputs(avfilter_inout_alloc());
    FfmpegPtr<AVFilterInOut> inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        return false;
    // The names are seen from outside the chain: the source's output feeds its "in". They are
    // duplicated because avfilter_inout_free frees them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    outputs->pad_idx = 0;
    outputs->next = nullptr;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    if (!outputs->name || !inputs->name)
        return false;
    // The parser takes over what it links and hands back what is left open.
    AVFilterInOut* openInputs = inputs.release();
    AVFilterInOut* openOutputs = outputs.release();
    const int parsed = avfilter_graph_parse_ptr(graph, chain, &openInputs, &openOutputs, nullptr);
    // Taken back before the result is checked, so leftover links are freed on failure as well.
    inputs.reset(openInputs);
    outputs.reset(openOutputs);
    return parsed >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
}

} // namespace ornik
