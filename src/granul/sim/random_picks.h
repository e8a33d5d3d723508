#pragma once
// Draws from the ordinary generator that come out the same with every C++ library. The
// standard's distributions and std::shuffle may differ from one library to the next (in their
// results and in how many numbers they take), and the browser build runs on another library
// than the desktop one: with these, one seed grows one world on both.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

// [0, n), 0 when n is 0. The lists picked from are short, so the remainder's bias is far
// below anything a player could see.
template <class Engine = std::mt19937_64>
std::size_t random_below(Engine& rng, std::size_t n) {
  return n == 0 ? 0 : static_cast<std::size_t>(rng() % n);
}

// [lo, hi], both included.
template <class Engine = std::mt19937_64>
int random_between(Engine& rng, int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(rng() % (static_cast<std::uint64_t>(hi - lo) + 1));
}

// [0, 1): the word scaled by 2^-64 and rounded to float, kept below 1 (what the desktop's
// uniform_real_distribution<float>(0, 1) gives for the same word).
// Engine gives 64-bit words.
template <class Engine = std::mt19937_64>
float random_unit_float(Engine& rng) {
  const float f = static_cast<float>(rng()) * 0x1p-64f;
  return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

// Fisher-Yates, from the back.
template <class It, class Engine = std::mt19937_64>
void random_shuffle(It first, It last, Engine& rng) {
  const auto n = static_cast<std::size_t>(std::distance(first, last));
  for (std::size_t i = n; i > 1; --i)
    std::swap(first[static_cast<std::ptrdiff_t>(i - 1)], first[static_cast<std::ptrdiff_t>(random_below(rng, i))]);
}
