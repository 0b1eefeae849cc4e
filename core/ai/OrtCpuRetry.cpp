/*
 * Creates a session through the caller's function, first with the requested execution provider
 * and, if that choice was automatic, once more on the CPU.
 */
#include "ai/OrtCpuRetry.h"

#include "ai/OrtRuntime.h"
#include "ai/OrtSessionOptions.h"

#include <QDebug>
#include <QThread>

#include <algorithm>

namespace ornik::ort {

namespace {

SessionOptions threadedOptions()
{
    SessionOptions options;
    options.setIntraOpNumThreads(std::max(1, QThread::idealThreadCount()));
    return options;
}

} // namespace

void createWithCpuRetry(Env& env, const char* tag, const std::function<void(const SessionOptions& options)>& create)
{
    const bool explicitPreference = variantExplicit();
    try {
        SessionOptions options = threadedOptions();
        appendRequestedProvider(options, env, tag, false);
        create(options);
    } catch (const Exception& e) {
        // An explicitly chosen provider is not replaced by the CPU; its error goes to the caller.
        if (explicitPreference)
            throw;
        qInfo().noquote() << QStringLiteral(
            "[%1] the auto-selected execution provider could not create a session (%2); retrying on CPU.")
                                 .arg(QLatin1String(tag), e.message());
        // Starts from new options because the first set may already carry the provider that
        // failed.
        create(threadedOptions());
    }
}

} // namespace ornik::ort
