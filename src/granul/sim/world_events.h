#pragma once
// What the world tells the other parts. A material rule never writes the state of people,
// disasters, sound or the picture's sparks: it raises an event, and the parts that care
// subscribe to it once, when the game is put together (game/world_event_wiring.cpp).
//
// Two deliveries:
// - raise(): the subscribers run at once, on the raising thread (often a worker inside the
//   step), at the point where the event happens. Used for every event whose effect the rest of
//   the step depends on: people hurt by a blast draw from the world's random table and are
//   flung before the next cell is visited, so delivering them later would grow another world.
// - post(): queued under the queue's own lock, from any thread, and delivered by drain(),
//   which the frame calls at one fixed point: after the world's part of the frame, before the
//   work queued for the main thread. Used for what only the player perceives (sound cues).
// Subscribing happens before the first step; raising and posting never change the list.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "granul/material.h"

// A blast of this radius went off at (x, y) with these effect flags (BLAST_*).
struct BlastEvent {
  int x = 0, y = 0, radius = 0;
  std::int32_t flags = 0;
};
// Every cell within radius of (x, y) was erased by the brush primitive.
struct CellsErasedEvent {
  int x = 0, y = 0, radius = 0;
};
// A vortex pulls or a repeller pushes what stands near (x, y).
struct ForceEvent {
  enum Kind { Vortex, Repel };
  Kind kind = Vortex;
  int x = 0, y = 0;
};
// A blast with people in it sets one down at (x, y), flung at (vx, vy) cells per tick; without
// a team, it joins the one the people panel gives to new NPCs.
struct PeopleBurstEvent {
  int x = 0, y = 0;
  std::optional<int> team;
  float vx = 0, vy = 0;
};
// The ground shakes at this level for this many seconds.
struct QuakeEvent {
  int level = 0;
  double seconds = 0;
};
// A spark of the picture (no cell) at (x, y), moving at (vx, vy) cells per second.
struct SparkEvent {
  float x = 0, y = 0, vx = 0, vy = 0;
  Color color;
  float life = 0;
};
// A firework rocket leaves (x, y), or (burst) one bursts there in this colour.
struct FireworkEvent {
  int x = 0, y = 0;
  bool burst = false;
  Color color;
};
// A musical block (an id of the note range or the metronome) at a charge or heat plays its note;
// which note is music's.
struct NoteEvent {
  int block = 0;
};
// A sound cue: an action of the cue table, thinned to one per min_interval seconds.
struct SoundCueEvent {
  std::string action;
  double min_interval = 0.08;
  double volume_boost = 0.0;
};

// At the end of each step: whether any volcano erupts and anything burns, for the loops that
// sound while they do. Raised on the main thread.
struct AmbienceEvent {
  bool volcano_active = false;
  bool fire_active = false;
};

template <class... Events>
class EventBus {
 public:
  template <class E>
  void subscribe(std::function<void(const E&)> fn) {
    std::get<std::vector<std::function<void(const E&)>>>(handlers_).push_back(std::move(fn));
  }
  template <class E>
  void raise(const E& e) const {
    for (const auto& h : std::get<std::vector<std::function<void(const E&)>>>(handlers_)) h(e);
  }
  template <class E>
  void post(E e) {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(std::move(e));
  }
  // Delivers what was posted, in the order it was posted; what the subscribers post while
  // this runs waits for the next drain.
  void drain() {
    std::vector<std::variant<Events...>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queue_);
    }
    for (const auto& v : batch) std::visit([this](const auto& e) { this->raise(e); }, v);
  }
  std::size_t pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }

 private:
  std::tuple<std::vector<std::function<void(const Events&)>>...> handlers_;  // read by every raise
  alignas(64) mutable std::mutex mutex_;  // written by every post: a cache line of its own
  std::vector<std::variant<Events...>> queue_;
};

using WorldEvents = EventBus<BlastEvent, CellsErasedEvent, ForceEvent, PeopleBurstEvent, QuakeEvent, SparkEvent,
                             FireworkEvent, NoteEvent, SoundCueEvent, AmbienceEvent>;
