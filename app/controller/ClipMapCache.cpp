/*
 * Keeps two generations of clip maps: mapFor() moves reused entries from previous_ to current_,
 * and endRead() turns current_ into the next read's previous_, dropping entries that were not
 * asked for.
 */
#include "controller/ClipMapCache.h"

void ClipMapCache::beginRead(const void* effectCatalog, const void* audioCatalog)
{
    if (effectCatalog != effectCatalog_ || audioCatalog != audioCatalog_)
        previous_.clear();
    effectCatalog_ = effectCatalog;
    audioCatalog_ = audioCatalog;
    current_.clear();
    current_.reserve(previous_.size());
}

void ClipMapCache::endRead()
{
    previous_ = std::move(current_);
    current_ = {};
}
