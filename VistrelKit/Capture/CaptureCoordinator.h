#pragma once

#include "VistrelKit/Settings/CaptureAction.h"

namespace orbel::vistrel {

// Starts what a capture action asks for. Until captures exist it only notes the request.
class CaptureCoordinator {
public:
    void start(CaptureAction action);
};

} // namespace orbel::vistrel
