#pragma once
// What music asks of the rest of the game, filled in once when the game is put together
// (game/music_wiring.cpp); an empty one is heard by nobody. Music never names the audio cues,
// the people, the achievements or the interface's shell: it calls these.
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/audio_engine.h"
#include "engine/gfx/canvas.h"

struct MusicSound {
  // The sound of a name (a voice, a drum, the tick), any thread; null: the note is not heard.
  std::function<engine::SoundRef(std::string_view name)> stream;
};

struct MusicListeners {
  // A note played by the world (never a preview), under sim_mutex: the composer's melody.
  std::function<void()> note_counted;
  // A note was heard, under sim_mutex, on the thread that played it: the people dance.
  std::function<void()> dance;
};

// The panel's way to the interface around it: the panel is built inside the game's category
// panel and its choices go to the game's brush.
struct MusicPanelHooks {
  // The interface's click, heard on every choice.
  std::function<void()> click;
  // The brush pours this block from now on.
  std::function<void(int block_id)> choose_block;
  // A choice was made: the panel is built anew in place and the material highlights follow.
  std::function<void()> chosen;
  // The interface's words and its flat look (fill, border colour, border width, corner radius).
  std::function<std::string(std::string_view key)> tr;
  std::function<engine::StyleBox(engine::Rgba fill, engine::Rgba border, float border_width, float radius)> flat_style;
};
