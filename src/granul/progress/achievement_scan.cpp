// The thirteen steps of the rolling scan, one per frame. Each test runs only while its
// achievement is locked and stops at its first success; grid tests read the sampled cells
// (every 4th column of every 4th row of the playfield), the volcano test every 2nd.
#include <array>
#include <unordered_map>

#include "granul/progress/progress.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
bool living(const NpcRef& n) { return n && n->hp > 0.0f; }

// Distinct values, kept only until there are four: all the paint test asks of its sets. The
// look-up compares all four slots at once (empty ones hold a value the input never has), so
// mixed colours cost no mispredicted branches.
struct FourDistinct {
  explicit FourDistinct(std::uint32_t never) : v{never, never, never, never} {}
  std::array<std::uint32_t, 4> v;
  std::size_t n = 0;
  void add(std::uint32_t x) {
    // Without branches: the four compares are summed, not short-circuited.
    const bool seen = (int{v[0] == x} + int{v[1] == x} + int{v[2] == x} + int{v[3] == x}) != 0;
    if (!seen && n < v.size()) v[n++] = x;
  }
  bool full() const { return n == v.size(); }
};

constexpr const char* SLEEP_EMOJI = "\xF0\x9F\x98\xB4";  // 😴
}  // namespace

template <class Fn>
bool Progress::_for_sampled_cells(int stride, Fn fn) const {
  const World& w = view_->world();
  for (int y = 0; y < w.dynamic_grid_height; y += stride)
    for (int x = 0; x < w.grid_width; x += stride) {
      const std::size_t idx = static_cast<std::size_t>(y) * static_cast<std::size_t>(w.grid_width) + x;
      if (fn(x, y, idx)) return true;
    }
  return false;
}

// The sampled cells hold every one of the ids (material ids, below MATERIAL_COUNT).
template <std::size_t N>
bool Progress::_sampled_cells_hold_all(const std::array<int, N>& ids) const {
  // Which of the ids each material is, looked up by id instead of searched per cell.
  std::array<std::uint8_t, MATERIAL_COUNT> wanted{};
  std::size_t missing = 0;
  for (int id : ids)
    if (id > 0 && id < MATERIAL_COUNT && !wanted[static_cast<std::size_t>(id)]) {
      wanted[static_cast<std::size_t>(id)] = 1;
      ++missing;
    }
  if (missing < N) return false;  // an id the grid can never hold
  const auto& cells = view_->world().cells;
  return _for_sampled_cells(ACHIEVEMENT_SAMPLE_STRIDE, [&](int, int, std::size_t idx) {
    const int id = cell_id(cell_load(cells, idx));
    if (id < MATERIAL_COUNT && wanted[static_cast<std::size_t>(id)] == 1) {
      wanted[static_cast<std::size_t>(id)] = 2;
      --missing;
    }
    return missing == 0;
  });
}

void Progress::_check_achievement_step(int step) {
  using Step = void (Progress::*)();
  static constexpr std::array<Step, ACHIEVEMENT_SCAN_STEPS> STEPS = {
      &Progress::_scan_fights_and_charged_water,  // 0
      &Progress::_scan_god_materials,             // 1
      &Progress::_scan_paint,                     // 2
      &Progress::_scan_tsunami_mix,               // 3
      &Progress::_scan_sleepers,                  // 4
      &Progress::_scan_volcano_weight,            // 5
      &Progress::_scan_explosion_chain,           // 6
      &Progress::_scan_short_circuit,             // 7
      &Progress::_scan_world_war,                 // 8
      &Progress::_scan_alchemist,                 // 9
      &Progress::_scan_war_z,                     // 10
      &Progress::_scan_dancing_rain,              // 11
      &Progress::_scan_great_bomber,              // 12
  };
  if (step < 0 || step >= ACHIEVEMENT_SCAN_STEPS) return;
  (this->*STEPS[static_cast<std::size_t>(step)])();
}

void Progress::_scan_fights_and_charged_water() {
  if (!_is_achievement_unlocked("massive_fight")) {
    // Every team value counts, the zombies' -1 too.
    std::unordered_map<int, int> per_team;
    int big_teams = 0;
    for (const NpcRef& n : view_->people())
      if (living(n) && ++per_team[n->team] == 10 && ++big_teams >= 2) {
        _unlock_achievement("massive_fight");
        break;
      }
  }
  if (!_is_achievement_unlocked("party_rock")) {
    std::unordered_map<int, int> dancers;
    for (const NpcRef& n : view_->people())
      if (living(n) && n->dance_timer > 0.0f && n->recently_celebrated && ++dancers[n->team] >= 20) {
        _unlock_achievement("party_rock");
        break;
      }
  }
  if (!_is_achievement_unlocked("electrifying")) {
    const World& w = view_->world();
    if (_for_sampled_cells(ACHIEVEMENT_SAMPLE_STRIDE, [&](int, int, std::size_t idx) {
          return cell_id(cell_load(w.cells, idx)) == mat::WATER && cell_load(w.charge_array, idx) > 0;
        }))
      _unlock_achievement("electrifying");
  }
}

void Progress::_scan_god_materials() {
  if (_is_achievement_unlocked("god")) return;
  if (_sampled_cells_hold_all(GOD_MATERIALS)) _unlock_achievement("god");
}

void Progress::_scan_paint() {
  if (_is_achievement_unlocked("paint")) return;
  FourDistinct element_paints(0);  // an unpainted cell (0) is never added
  // Background colours keyed by their RGB bytes: one-to-one with the six-digit hex form.
  FourDistinct backgrounds(0xFFFFFFFFu);  // above any 24-bit colour
  const World& w = view_->world();
  const engine::Image& background_img = view_->background_picture();
  const bool has_background = background_img.width == w.grid_width && background_img.height == w.grid_height;
  if (_for_sampled_cells(ACHIEVEMENT_SAMPLE_STRIDE, [&](int x, int y, std::size_t idx) {
        if (const std::int32_t p = cell_load(w.cell_paint_colors, idx); p != 0)
          element_paints.add(static_cast<std::uint32_t>(p));
        if (has_background) {
          const std::uint8_t* px = background_img.at(x, y);
          // A pixel counts when it is visible and not black: alpha above 0.1 (26 of 255 and up)
          // and a channel above 0.02 (6 and up).
          if (px[3] >= 26 && (px[0] >= 6 || px[1] >= 6 || px[2] >= 6)) {
            backgrounds.add(static_cast<std::uint32_t>(px[0]) << 16 | static_cast<std::uint32_t>(px[1]) << 8 | px[2]);
          }
        }
        return element_paints.full() && backgrounds.full();
      }))
    _unlock_achievement("paint");
}

void Progress::_scan_tsunami_mix() {
  if (_is_achievement_unlocked("tsunami_master") || view_->tsunami_intensity() <= 0) return;
  if (_sampled_cells_hold_all(std::array<int, 4>{mat::WATER, mat::OIL, mat::LAVA, mat::ACID}))
    _unlock_achievement("tsunami_master");
}

void Progress::_scan_sleepers() {
  if (_is_achievement_unlocked("good_night")) return;
  int asleep = 0;
  for (const NpcRef& n : view_->people())
    if (living(n) && n->is_lying && n->current_emoji == SLEEP_EMOJI && ++asleep >= 12) {
      _unlock_achievement("good_night");
      return;
    }
}

void Progress::_scan_volcano_weight() {
  const World& w = view_->world();
  if (_is_achievement_unlocked("volcano_giant") || !w.is_volcano_active.load(std::memory_order_relaxed)) return;
  int weight = 0;
  if (_for_sampled_cells(2, [&](int, int, std::size_t idx) {
        const int id = cell_id(cell_load(w.cells, idx));
        if (id == mat::VOLCANO || id == mat::VOLCANO_ERUPTING) weight += 4;
        return weight >= 700;
      }))
    _unlock_achievement("volcano_giant");
}

void Progress::_scan_explosion_chain() {
  const auto [count, flags] = view_->world()._tnt_chain();
  if (!_is_achievement_unlocked("boom") && count >= 20) _unlock_achievement("boom");
  if (!_is_achievement_unlocked("special_boom") && count >= 25 && (flags & BLAST_ACID) && (flags & BLAST_ELECTRIC))
    _unlock_achievement("special_boom");
}

void Progress::_scan_short_circuit() {
  if (_is_achievement_unlocked("short_circuit")) return;
  int flashing = 0;
  for (const NpcRef& n : view_->people())
    if (living(n) && n->hit_flash > 0 && n->hit_type == NpcHit::Electric && ++flashing >= 10) {
      _unlock_achievement("short_circuit");
      return;
    }
}

void Progress::_scan_world_war() {
  if (_is_achievement_unlocked("world_war")) return;
  std::array<int, 4> per_team{};
  for (const NpcRef& n : view_->people())
    if (living(n) && n->team >= 0 && n->team <= 3) ++per_team[static_cast<std::size_t>(n->team)];
  for (int c : per_team)
    if (c < 5) return;
  _unlock_achievement("world_war");
}

void Progress::_scan_alchemist() {
  if (_is_achievement_unlocked("supreme_alchemist")) return;
  if (_sampled_cells_hold_all(std::array<int, 3>{LAB_ID_START, LAB_ID_START + 1, LAB_ID_START + 2}))
    _unlock_achievement("supreme_alchemist");
}

void Progress::_scan_war_z() {
  if (_is_achievement_unlocked("war-z")) return;
  int zombies = 0, tanks = 0;
  std::array<int, 4> per_team{};
  for (const NpcRef& n : view_->people()) {
    if (!living(n)) continue;
    if (n->type == "zombie")
      ++zombies;
    else if (n->type == "zombie_tank")
      ++tanks;
    else if (n->team >= 0 && n->team <= 3)
      ++per_team[static_cast<std::size_t>(n->team)];
  }
  if (zombies < 3 || tanks < 3) return;
  for (int c : per_team)
    if (c < 3) return;
  _unlock_achievement("war-z");
}

void Progress::_scan_dancing_rain() {
  if (_is_achievement_unlocked("dancing-rain") || view_->acid_rain_intensity() <= 0) return;
  for (const NpcRef& n : view_->people())
    if (living(n)) {
      _unlock_achievement("dancing-rain");
      return;
    }
}

void Progress::_scan_great_bomber() {
  if (!_is_achievement_unlocked("great-bomber") && view_->bomber_intensity() == 3) _unlock_achievement("great-bomber");
}
