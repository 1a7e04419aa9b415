#pragma once
#include <cstddef>
#include <cstdint>

// Feeds one input through the tagged-text readers, the list parsers and the UTF converters.
// Aborts on a broken invariant; shared by the libFuzzer target and the robustness test.
void RunTextFuzzInput(const uint8_t* data, size_t size);
