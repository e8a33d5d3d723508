#pragma once
// The per-cell arrays' storage: a std::vector whose block starts on a cache line. The allocator
// the library gives puts a large block 16 bytes past a page, so each 16-cell row of a chunk
// column would span two cell lines and three tag lines, the outer ones shared with the
// neighbouring columns, which other workers of the step sweep. Aligned, a chunk column's rows
// are lines of its own wherever the grid's width is a whole number of chunks.
#include <cstddef>
#include <new>
#include <vector>

inline constexpr std::size_t CELL_ARRAY_ALIGNMENT = 64;

template <class T>
struct LineAlignedAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;

  LineAlignedAllocator() = default;
  template <class U>
  constexpr LineAlignedAllocator(const LineAlignedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{CELL_ARRAY_ALIGNMENT}));
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{CELL_ARRAY_ALIGNMENT}); }

  template <class U>
  friend constexpr bool operator==(const LineAlignedAllocator&, const LineAlignedAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using CellArray = std::vector<T, LineAlignedAllocator<T>>;
