#pragma once
// Gives the heap's free pages back to the system. glibc returns only the free space at the top of
// the heap by itself; pages freed between live blocks (a compiler's discarded work, a finished
// loader's buffers) stay resident until this is called. Takes about a millisecond; call it after
// a large release, not per frame.
void ReturnFreeHeapPages();
