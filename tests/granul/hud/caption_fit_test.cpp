// Every caption of the interface fits its control, in every language and both orientations.
#include <gtest/gtest.h>

#include "engine/i18n/translator.h"
#include "granul/hud/category_panels.h"
#include "hud_fixture.h"

using namespace engine::ui;

namespace {
struct Overflow {
  std::string control, text;
  float text_width, room;
};

const Button* enclosing_button(const Control* c) {
  for (const Control* p = c->parent(); p; p = p->parent())
    if (auto* b = dynamic_cast<const Button*>(p)) return b;
  return nullptr;
}

// Captions drawn wider than their control, or than the button they sit in.
std::vector<Overflow> overflowing_captions(Control& root) {
  std::vector<Overflow> out;
  constexpr float SLACK = 0.5f;  // rounding of the layout
  std::vector<Control*> stack{&root};
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    if (!c->visible) continue;
    for (const auto& ch : c->children()) stack.push_back(ch.get());
    if (auto* b = dynamic_cast<Button*>(c); b && !b->text.empty()) {
      if (b->drawn_text_width() > b->text_room() + SLACK)
        out.push_back({b->name, b->text, b->drawn_text_width(), b->text_room()});
    } else if (auto* l = dynamic_cast<Label*>(c); l && !l->text.empty() && !l->autowrap) {
      float room = l->size.x;
      if (const Button* owner = enclosing_button(l)) {
        // The label's own rect may have grown past the button: what counts is the button.
        const engine::Rect br = owner->global_rect(), lr = l->global_rect();
        const float k = l->global_xform().s.x;
        const float left = std::max(br.x, lr.x), right = std::min(br.x + br.w, lr.x + lr.w);
        room = std::min(room, (right - left) / (k > 0 ? k : 1));
      }
      if (l->drawn_text_width() > room + SLACK) out.push_back({l->name, l->text, l->drawn_text_width(), room});
    }
  }
  return out;
}
}  // namespace

TEST_F(HudFixture, EveryCaptionFitsItsControlInEveryLanguageAndOrientation) {
  struct Screen {
    int w, h;
  };
  for (const Screen screen : {Screen{135, 240}, Screen{240, 135}}) {
    for (std::string_view lang : engine::SUPPORTED_LANGUAGES) {
      build(screen.w, screen.h, std::string(lang));
      g->ui_tree->set_viewport_size({screen.w * 8.0f, screen.h * 8.0f});
      g->_setup_main_ui_containers();
      // Every panel laid out as if open.
      for (const CategoryPanel& row : CATEGORY_PANELS)
        if (Control* p = g->*row.link; control_alive(p)) p->visible = true;
      g->ui_tree->layout();
      g->ui_tree->layout();
      for (const Overflow& o : overflowing_captions(g->ui_tree->root()))
        ADD_FAILURE() << lang << " " << screen.w << "x" << screen.h << ": " << o.control << " \"" << o.text << "\" is "
                      << o.text_width << " wide in " << o.room;
    }
  }
}
