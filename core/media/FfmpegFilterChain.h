#pragma once

struct AVFilterContext;
struct AVFilterGraph;

namespace ornik {

// Parses the filter-graph text `chain` between `source` (linked as the label "in") and `sink` ("out") of
// `graph`, then configures the graph. False when linking, parsing or configuring fails; the graph then
// holds whatever was created and is only fit to be freed.
bool linkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const char* chain);

} // namespace ornik
