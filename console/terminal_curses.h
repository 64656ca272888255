// The ncursesw terminal backend.
#pragma once

#include <memory>

#include "console/backend.h"

std::unique_ptr<Backend> MakeCursesBackend();
