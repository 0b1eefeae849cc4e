/*
 * Forwards the engine's public calls to one private record, which does the loading, locking and
 * encoding. The folder queries use its static functions and load nothing, while the other calls
 * may trigger the load.
 */
#include "ai/Sam2Segmenter.h"

#include "ai/Sam2SegmenterImpl.h"

namespace ornik {

Sam2Segmenter* Sam2Segmenter::instance()
{
    static Sam2Segmenter* const engine = new Sam2Segmenter;
    return engine;
}

Sam2Segmenter::Sam2Segmenter()
    : impl_(std::make_unique<Impl>())
{
}

Sam2Segmenter::~Sam2Segmenter() = default;

QString Sam2Segmenter::lastError() const
{
    return impl_->lastErrorText();
}

bool Sam2Segmenter::available()
{
    return impl_->ensureLoaded();
}

bool Sam2Segmenter::modelPresent()
{
    return !Impl::resolveModelFolder().isEmpty();
}

QString Sam2Segmenter::modelFolder()
{
    return Impl::resolveModelFolder();
}

QString Sam2Segmenter::modelVariant()
{
    // The result is ignored because the constants can be accepted and the variant known even when
    // the sessions then fail.
    impl_->ensureLoaded();
    return impl_->variantText();
}

QString Sam2Segmenter::installedVariant()
{
    const QString folder = Impl::resolveModelFolder();
    return folder.isEmpty() ? QString() : Sam2Constants::variantInFolder(folder);
}

Sam2Embedding Sam2Segmenter::encode(const QImage& frame)
{
    return impl_->encode(frame);
}

} // namespace ornik
