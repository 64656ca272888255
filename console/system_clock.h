// The system's UTC clock as the terminal backend gives it (a test's headless
// backend sets its own), or the system's own when no backend is installed.
#pragma once

#include <cstdint>

int64_t SystemUtcSeconds();
