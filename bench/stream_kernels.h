#pragma once
#include <cstddef>
#include <cstdint>

#include "granul/granul_grid.h"

// Reads and writes cells [b, e) of every per-cell array once (25 bytes a cell), vectorised.
void stream_world_arrays(GranulGrid& g, std::size_t b, std::size_t e, int zero);
// Reads and writes words [b, e) of a plain buffer: the machine's memory bandwidth.
void stream_bytes(std::uint64_t* p, std::size_t b, std::size_t e, std::uint64_t add);
// Pure arithmetic for a given number of rounds: how well the pool scales with no memory in the way.
std::uint64_t compute_only(std::uint64_t seed, int rounds);
