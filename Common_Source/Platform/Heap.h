#pragma once
#include <cstddef>

// Lets the process keep up to `bytes` of freed heap memory instead of handing it back to the
// system at once. A GL driver that renews a streamed vertex buffer's storage every frame would
// otherwise make the system map and zero those pages again each time.
void KeepFreedHeapMemory(size_t bytes);
