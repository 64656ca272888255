/*
 * Looks up the backend on each call, so replacing it takes effect immediately.
 */
#include "console/system_clock.h"

#include <ctime>

#include "console/backend.h"
#include "console/screen.h"

int64_t SystemUtcSeconds() {
  return Console.backend ? Console.backend->SystemUtcSeconds() : static_cast<int64_t>(::time(nullptr));
}
