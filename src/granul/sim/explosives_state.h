#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>

constexpr int MAX_EXPLOSIONS_PER_FRAME = 20;
constexpr int HEAVY_LOAD_EXPLOSIONS = 10;  // from the 11th blast of a frame, reduced scatter
constexpr int MAX_QUEUED_REPLAYS_PER_FRAME = MAX_EXPLOSIONS_PER_FRAME / 2;
constexpr int MAX_BLAST_SOUNDS_PER_SECOND = 30;
constexpr double TNT_CHAIN_WINDOW = 0.6;  // seconds a chain waits for its next detonation
constexpr int TNT_BLAST_RADIUS = 12;
constexpr int CHARGE_BLAST_RADIUS = 8;
constexpr int MAX_BLAST_RADIUS = 1 << 20;
// Blasts waiting beyond the budget, at most: about 3.4 s of replays at 10 a frame. Past it an
// over-budget blast is dropped (its centre still cleared), so a flood cannot grow memory
// without end nor set off blasts minutes late.
constexpr std::size_t MAX_QUEUED_EXPLOSIONS = 2048;

struct QueuedExplosion {
  int x = 0;
  int y = 0;
  int radius = 0;
  std::string sfx_action;
  std::int32_t flags = 0;
};

// Blast rationing and the chain bookkeeping the achievements read; all under sim_mutex.
struct ExplosivesState {
  std::deque<QueuedExplosion> _explosion_queue;
  bool _explosion_queue_full_logged = false;  // the "queue is full" line, once until it drains
  int explosions_sfx_budget = 0;
  double explosions_sfx_timer = 0.0;

  std::unordered_set<int> _tnt_buckets_this_frame;
  int _tnt_chain_count = 0;
  std::int32_t _tnt_chain_flags = 0;
  double _tnt_chain_timer = 0.0;
};
