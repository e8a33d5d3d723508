#pragma once
// Whole-word access to per-cell arrays. Workers of one pass may write the same cell through
// long-reach rules; relaxed atomics keep every read and write whole (last write wins) and
// compile to plain loads and stores. Where the C++ library has no std::atomic_ref (the
// browser's), the compiler's atomic builtins give the same code.
#include <atomic>
#include <vector>

#if defined(__cpp_lib_atomic_ref)
template <class T>
inline T cell_word_load(const T& w) {
  return std::atomic_ref<T>(const_cast<T&>(w)).load(std::memory_order_relaxed);
}
template <class T>
inline void cell_word_store(T& w, T value) {
  std::atomic_ref<T>(w).store(value, std::memory_order_relaxed);
}
template <class T>
inline T cell_word_fetch_or(T& w, T bits) {
  return std::atomic_ref<T>(w).fetch_or(bits, std::memory_order_relaxed);
}
#else
template <class T>
inline T cell_word_load(const T& w) {
  return __atomic_load_n(&w, __ATOMIC_RELAXED);
}
template <class T>
inline void cell_word_store(T& w, T value) {
  __atomic_store_n(&w, value, __ATOMIC_RELAXED);
}
template <class T>
inline T cell_word_fetch_or(T& w, T bits) {
  return __atomic_fetch_or(&w, bits, __ATOMIC_RELAXED);
}
#endif

template <class T, class A>
inline T cell_load(const std::vector<T, A>& v, std::size_t i) {
  return cell_word_load(v[i]);
}

template <class T, class A>
inline void cell_store(std::vector<T, A>& v, std::size_t i, T value) {
  cell_word_store(v[i], value);
}
