#pragma once
// Which kinds of material a chunk may hold, so the step can skip work that cannot act there: the
// rising pass in chunks with nothing that rises (or blinks as primed TNT), the search for water
// around a grain of soil when no water is near.
//
// The answer is a superset of the truth, never less. Three sources make it up:
//   chunk_presence      what the falling pass saw in each chunk it visited last step (chunks it
//                       did not visit keep what they had, folded with their older marks);
//   two mark buffers    every write of a cell word (set, swap, in-place change) ORs the bits of
//                       what it wrote into its chunk's mark for this step; the buffer of the step
//                       before is still read, then folded and cleared at the next step's start.
// A bulk change of the arrays (undo, clear, a loaded world) calls _invalidate_chunk_presence().
//
// The tag word a swap or a set writes is always its material's; a cell that keeps another marks
// its chunk PRESENCE_OWN_TAGS, and elsewhere the step takes the tags from the catalogue.
//
// What a swap carries along (a positive charge, element paint) is not looked at cell by cell:
// once a chunk may hold it, it may until the falling pass rescans that chunk, which it does for
// one chunk in eight each step. Every write of a positive charge or of paint marks its chunk.
#include <cstdint>

#include "granul/sim/cell_access.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/material_routes.h"
#include "granul/sim/world.h"

constexpr std::uint8_t PRESENCE_ANY = 0x7F;
// Bits of PRESENCE_ANY that no sighting sets: the chunk's bookkeeping was forgotten.
constexpr std::uint8_t PRESENCE_UNKNOWN =
    PRESENCE_ANY & ~(PRESENCE_RISING | PRESENCE_WATER | PRESENCE_CARRIED | PRESENCE_OWN_TAGS);
// What a visit of the falling pass cannot see cell by cell and a rescan finds out.
constexpr std::uint8_t PRESENCE_RESCANNED = PRESENCE_CARRIED | PRESENCE_OWN_TAGS;
// Steps between two rescans of a chunk for what swaps carry (a power of two).
constexpr std::size_t PRESENCE_RESCAN_PERIOD = 8;
// In chunk_presence_next: the falling pass visited the chunk this step.
constexpr std::uint8_t PRESENCE_VISITED = 0x80;

inline std::size_t presence_chunk_of(const World& g, int x, int y) {
  return static_cast<std::size_t>(y / CHUNK_SIZE) * static_cast<std::size_t>(g.chunks_x) +
         static_cast<std::size_t>(x / CHUNK_SIZE);
}

// Any thread; (x, y) inside the grid.
// Where chunk `chunk` (row-major) keeps its marks: column by column, so the workers of a pass,
// one chunk column each, mostly write cache lines of their own.
inline std::size_t presence_mark_slot(const World& g, std::size_t chunk) {
  const std::size_t cx = chunk % static_cast<std::size_t>(g.chunks_x),
                    cy = chunk / static_cast<std::size_t>(g.chunks_x);
  return cx * static_cast<std::size_t>(g.chunks_y) + cy;
}

// Marks the chunk whose marks live at `slot` (presence_mark_slot).
inline void mark_presence_slot(World& g, std::size_t slot, std::uint8_t bits) {
  if (bits == 0) return;
  std::uint8_t& m = g.chunk_presence_marks[static_cast<std::size_t>(g.presence_epoch & 1)][slot];
  if ((cell_word_load(m) & bits) == bits) return;
  cell_word_fetch_or(m, bits);
  if ((bits & PRESENCE_CARRIED) != 0) cell_word_store(g.presence_carried_anywhere, std::uint8_t{1});
}

// The same for a chunk index already known.
inline void mark_presence_in(World& g, std::size_t chunk, std::uint8_t bits) {
  if (bits != 0) mark_presence_slot(g, presence_mark_slot(g, chunk), bits);
}

inline void mark_presence(World& g, int x, int y, std::uint8_t bits) {
  if (bits != 0)
    mark_presence_slot(
        g, static_cast<std::size_t>(x / CHUNK_SIZE) * static_cast<std::size_t>(g.chunks_y) + y / CHUNK_SIZE, bits);
}

inline void mark_presence_at(World& g, std::size_t idx, std::uint8_t bits) {
  const int w = g.grid_width;
  mark_presence(g, static_cast<int>(idx % static_cast<std::size_t>(w)),
                static_cast<int>(idx / static_cast<std::size_t>(w)), bits);
}

// After writing a charge: marks the chunk when the value is one a swap carries.
inline void mark_charge(World& g, std::size_t idx, std::int32_t charge) {
  if (charge > 0) mark_presence_at(g, idx, PRESENCE_CARRIED);
}

// The tag word the catalogue gives the cell word `word` (the mask is the one swaps use).
inline std::int64_t material_tags_of(const World& g, std::int32_t word) {
  return g.material_tags_raw[static_cast<std::size_t>(cell_id(word) & (MATERIAL_COUNT - 1))];
}

// presence_bits() of a cell word whose tag word is its material's; for an id beyond the
// catalogue (which swaps tag as its masked id) a superset.
inline std::uint8_t material_presence_of(const World& g, std::int32_t word) {
  return g.material_routes.presence[static_cast<std::size_t>(cell_id(word) & (MATERIAL_COUNT - 1))];
}

inline std::uint8_t chunk_may_hold(const World& g, std::size_t c) {
  const std::size_t slot = presence_mark_slot(g, c);
  return static_cast<std::uint8_t>(cell_load(g.chunk_presence, c) | cell_load(g.chunk_presence_marks[0], slot) |
                                   cell_load(g.chunk_presence_marks[1], slot));
}
