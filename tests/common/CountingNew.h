#pragma once
// Counts every operator new of the binary that links CountingNew.cpp: allocation checks on hot paths.
long& CountedAllocations();
