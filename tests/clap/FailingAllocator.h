// The CLAP test process's operator new and delete, which the loaded module uses as well: counted, and able to fail on demand.
#pragma once

// Allocations made since the process started.
long AllocationCount();
// Blocks allocated and not yet freed.
long LiveBlocks();
// The n-th allocation from now on (0: the next one) throws std::bad_alloc; -1 disarms.
void FailAllocation(long n);
