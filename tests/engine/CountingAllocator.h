// Global operator new and delete of the engine tests, counting every allocation the process makes.
#pragma once

#include <cstddef>

// Allocations made since the process started, on any thread.
size_t AllocationCount();
