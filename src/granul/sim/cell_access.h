#pragma once
// Whole-word access to per-cell arrays. Workers of one pass may write the same cell through
// long-reach rules; relaxed atomics keep every read and write whole (last write wins) and
// compile to plain loads and stores.
#include <atomic>
#include <vector>

template <class T>
inline T cell_load(const std::vector<T>& v, std::size_t i) {
  return std::atomic_ref<T>(const_cast<T&>(v[i])).load(std::memory_order_relaxed);
}

template <class T>
inline void cell_store(std::vector<T>& v, std::size_t i, T value) {
  std::atomic_ref<T>(v[i]).store(value, std::memory_order_relaxed);
}
