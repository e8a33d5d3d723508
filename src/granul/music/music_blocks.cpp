// Musical and metronome materials.
#include "granul/granul_grid.h"
#include "granul/music/music_constants.h"

void GranulGrid::_register_musical_materials() {
  constexpr std::int64_t tags = GranulMaterial::SOLID | GranulMaterial::GRAV_STATIC | GranulMaterial::MUSIC |
                                GranulMaterial::ELECTRIC_ACTIVATED | GranulMaterial::CONDUCTOR;
  for (int inst = 0; inst < 5; ++inst) {
    const Color base = Color::hex(MUSIC_INST_COLORS[static_cast<std::size_t>(inst)]);
    const int m = inst < 4 ? 15 : 8;
    for (int note = 0; note < 16; ++note) {
      const float f = 0.4f + 0.6f * static_cast<float>(note % (m + 1)) / static_cast<float>(m);
      _register_material(MUSIC_ID_START + 16 * inst + note, Color{base.r * f, base.g * f, base.b * f, base.a}, tags);
    }
  }
  _register_material(METRONOME_ID, Color::hex(0x00F2FF), tags);
}

void GranulGrid::_play_music_note(int, int) {
  // Playback arrives with the sound engine.
}
