#pragma once

#include "library/AssetLibrary.h"

// The asset library's job bookkeeping, for the library tests.
class AssetLibraryTestAccess
{
public:
    static int importJobsStarted(const AssetLibrary& library) { return library.importJobsStarted_; }
    static int thumbJobsStarted(const AssetLibrary& library) { return library.thumbJobsStarted_; }
    static int audioProbeJobsStarted(const AssetLibrary& library) { return library.audioProbeJobsStarted_; }
    static int jobsStarted(const AssetLibrary& library)
    {
        return importJobsStarted(library) + thumbJobsStarted(library) + audioProbeJobsStarted(library);
    }

    // No job of the library's current project is in flight.
    static bool isIdle(const AssetLibrary& library)
    {
        return library.importInFlight_.isEmpty() && library.thumbInFlight_.isEmpty()
               && library.audioProbeInFlight_.isEmpty();
    }
};
