#pragma once
// Fields of the world and of NPC records that some conditions read but that other subsystems
// bring with them (the sleeping pose, the tsunami and acid-rain levels). Until a field exists
// it reads as its resting value (not lying, no tsunami, no acid rain), so the condition simply
// cannot hold yet; once the field lands it is read as it is, with no change here.

template <class Npc>
bool npc_is_lying(const Npc& n) {
  if constexpr (requires { n.is_lying; })
    return static_cast<bool>(n.is_lying);
  else
    return false;
}

template <class World>
double tsunami_level(const World& w) {
  if constexpr (requires { w.tsunami_intensity; })
    return static_cast<double>(w.tsunami_intensity);
  else
    return 0;
}

template <class World>
double acid_rain_level(const World& w) {
  if constexpr (requires { w.acid_rain_intensity; })
    return static_cast<double>(w.acid_rain_intensity);
  else
    return 0;
}
