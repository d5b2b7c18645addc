#pragma once

#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKUtils.h"

namespace testing_host {

/// The framework's process-wide services as at process start: the bridge, the sound manager and the
/// click gates forgotten, and no user-defaults store loaded (the next use reads the writable folder).
inline void resetFrameworkServices() {
    ZKUtils::resetState();
    engine::UserDefaults::destroyInstance();
}

}  // namespace testing_host
