#pragma once
// The achievements' presentation: the gold button (null before the reveal), its pulse, icons,
// the reveal's own sound player and the toasts' serial. The records are Progress's.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"

namespace engine {
class Texture;
namespace ui {
class Button;
class Tween;
}  // namespace ui
}  // namespace engine

struct AchievementViewState {
  engine::ui::Button* achievement_btn = nullptr;
  std::shared_ptr<engine::ui::Tween> achievement_pulse_tween;
  std::map<std::string, std::shared_ptr<engine::Texture>> _achievement_icons;
  std::unique_ptr<engine::SoundPlayer> _achievement_reveal_player;
  int _achievement_toast_serial = 0;
};
