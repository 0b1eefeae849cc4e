#pragma once

#include "ai/Sam2SegmenterImpl.h"

// The cut-out engine's private record, for the engine tests.
class Sam2SegmenterTestAccess
{
public:
    static ornik::Sam2Segmenter::Impl& impl() { return *ornik::Sam2Segmenter::instance()->impl_; }
};
