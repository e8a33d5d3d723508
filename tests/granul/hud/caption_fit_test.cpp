// Every caption of the interface fits its control, in every language and both orientations.
#include <gtest/gtest.h>

#include "engine/i18n/translator.h"
#include "engine/io/temp_data_dir.h"
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"
#include "granul/progress/progress.h"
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

// The horizontal span a caption is drawn over, on the screen.
struct Span {
  float left, right;
};
Span drawn_span(const Control* c, float text_width, float room_left, float room, HAlign ha) {
  const engine::Rect r = c->global_rect();
  const float k = c->global_xform().s.x;
  const float x = ha == HAlign::LEFT     ? room_left
                  : ha == HAlign::CENTER ? room_left + (room - text_width) / 2
                                         : room_left + room - text_width;
  return {r.x + x * k, r.x + (x + text_width) * k};
}

// Captions drawn wider than their control, than the button they sit in, or past the edge of any
// control around them (a card, a panel, a scroll area); text fields whose text does not fit.
std::vector<Overflow> overflowing_captions(Control& root) {
  std::vector<Overflow> out;
  constexpr float SLACK = 0.5f;  // rounding of the layout
  auto past_an_edge = [&](const Control* c, Span span, const std::string& text) {
    for (const Control* p = c->parent(); p && p != &root; p = p->parent()) {
      // A row that scrolls sideways may hold captions beyond its visible part.
      if (p->is_scroll_area() && static_cast<const ScrollArea*>(p)->horizontal_scroll_mode != ScrollMode::DISABLED)
        return;
      const engine::Rect pr = p->global_rect();
      if (pr.w <= 0) continue;
      if (span.left < pr.x - SLACK || span.right > pr.x + pr.w + SLACK) {
        out.push_back({c->name + " (past " + p->name + ")", text, span.right - span.left, pr.w});
        return;
      }
    }
  };
  std::vector<Control*> stack{&root};
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    if (!c->visible) continue;
    for (const auto& ch : c->children()) stack.push_back(ch.get());
    if (auto* b = dynamic_cast<Button*>(c); b && !b->text.empty()) {
      if (b->drawn_text_width() > b->text_room() + SLACK)
        out.push_back({b->name, b->text, b->drawn_text_width(), b->text_room()});
      const float inner_left = b->style_normal.border_left + b->content_margin;
      past_an_edge(b, drawn_span(b, b->drawn_text_width(), inner_left, b->text_room(), b->alignment), b->text);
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
      past_an_edge(l, drawn_span(l, l->drawn_text_width(), 0, l->size.x, l->horizontal_alignment), l->text);
    } else if (auto* f = dynamic_cast<TextField*>(c)) {
      // The field draws its text 6 pixels in from each side, cut at its edges.
      const engine::Font* font = f->font ? f->font.get() : engine::ui::Theme::default_font().get();
      for (const std::string& t : {f->text, f->placeholder}) {
        if (t.empty() || !font) continue;
        const float w = font->measure(t, f->font_size).x;
        if (w > f->size.x - 12 + SLACK) out.push_back({f->name, t, w, f->size.x - 12});
      }
    }
  }
  return out;
}

// Controls that stick out sideways past the panel they stand in (its border is where the player
// sees them cut); rows that scroll sideways may.
std::vector<Overflow> past_the_panel(Control& panel) {
  std::vector<Overflow> out;
  const engine::Rect pr = panel.global_rect();
  std::vector<Control*> stack;
  for (const auto& ch : panel.children()) stack.push_back(ch.get());
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    if (!c->visible) continue;
    const engine::Rect r = c->global_rect();
    if (r.w > 0 && (r.x < pr.x - 0.5f || r.x + r.w > pr.x + pr.w + 0.5f)) {
      out.push_back({c->name, "", r.x + r.w - pr.x, pr.w});
      continue;  // its children go with it
    }
    if (c->is_scroll_area() && static_cast<ScrollArea*>(c)->horizontal_scroll_mode != ScrollMode::DISABLED) continue;
    for (const auto& ch : c->children()) stack.push_back(ch.get());
  }
  return out;
}

// Captions squeezed: a tab's caption running to the tab's edges (it keeps 3·k a side), or any
// shrinking caption drawn below two thirds of its size.
std::vector<Overflow> squeezed_captions(GranulGrid& g) {
  std::vector<Overflow> out;
  constexpr float LEGIBLE = 0.65f;
  if (control_alive(g.hud.action_hbox())) {
    const float margin = 3 * static_cast<float>(g.hud._get_hud_scale());
    for (const auto& tab : g.hud.action_hbox()->children())
      if (auto* caption = tab->find_as<Label>("Caption"); caption && caption->visible)
        if (caption->drawn_text_width() > tab->size.x - 2 * margin + 0.5f)
          out.push_back({tab->name, caption->text, caption->drawn_text_width(), tab->size.x - 2 * margin});
  }
  std::vector<Control*> stack{&g.hud.ui_tree()->root()};
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    if (!c->visible) continue;
    for (const auto& ch : c->children()) stack.push_back(ch.get());
    if (auto* b = dynamic_cast<Button*>(c); b && b->shrink_to_fit && !b->text.empty()) {
      if (b->drawn_font_size() < LEGIBLE * b->font_size)
        out.push_back({b->name, b->text, b->drawn_font_size(), b->font_size});
    } else if (auto* l = dynamic_cast<Label*>(c); l && l->shrink_to_fit && !l->text.empty()) {
      if (l->drawn_font_size() < LEGIBLE * l->font_size)
        out.push_back({l->name, l->text, l->drawn_font_size(), l->font_size});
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
      for (const bool revealed : {false, true}) {
        TempDataDir fresh;
        build(screen.w, screen.h, std::string(lang));
        g->hud.ui_tree()->set_viewport_size({screen.w * 8.0f, screen.h * 8.0f});
        g->progress._set_achievement_menu_unlocked(revealed);
        g->_setup_main_ui_containers();
        const std::string where = std::string(lang) + " " + std::to_string(screen.w) + "x" + std::to_string(screen.h) +
                                  (revealed ? " (achievements shown)" : "");
        // The tabs, in either shape of the row.
        g->hud.ui_tree()->layout();
        for (const Overflow& o : squeezed_captions(*g))
          ADD_FAILURE() << where << ": " << o.control << " \"" << o.text << "\" squeezed to " << o.text_width << " of "
                        << o.room;
        if (revealed) continue;
        // Every panel laid out as if open, the save panel with a filled slot, the music and
        // achievement menus, and the control view of a driven NPC.
        g->hud._setup_achievement_menu();
        g->_save_to_slot(1, "Castle");
        g->_setup_save_ui();
        g->_setup_music_ui(true);
        g->_place_npc(20, 20);
        if (!g->people._npcs().empty()) g->_take_control_of(g->people._npcs().back());
        for (const CategoryPanel& row : CATEGORY_PANELS)
          if (Control* p = g->hud.panel(row.link); control_alive(p)) p->visible = true;
        if (control_alive(g->hud.main_controls())) g->hud.main_controls()->visible = true;
        g->hud.ui_tree()->layout();
        g->hud.ui_tree()->layout();
        for (const CategoryPanel& row : CATEGORY_PANELS)
          if (Control* p = g->hud.panel(row.link); control_alive(p))
            for (const Overflow& o : past_the_panel(*p))
              ADD_FAILURE() << where << ": " << o.control << " reaches " << o.text_width << " into " << p->name << ", "
                            << o.room << " wide";
        if (getenv("PROBE")) {
          std::vector<Control*> st{&g->hud.ui_tree()->root()};
          while (!st.empty()) {
            Control* c = st.back();
            st.pop_back();
            if (!c->visible) continue;
            for (auto& ch : c->children()) st.push_back(ch.get());
            if (auto* b = dynamic_cast<Button*>(c); b && b->shrink_to_fit && !b->text.empty())
              printf("R %.2f %s %s %s\n", b->drawn_font_size() / b->font_size, where.c_str(), b->name.c_str(),
                     b->text.c_str());
            if (auto* l = dynamic_cast<Label*>(c); l && l->shrink_to_fit && !l->text.empty())
              printf("R %.2f %s %s %s\n", l->drawn_font_size() / l->font_size, where.c_str(),
                     l->parent()->parent() ? l->parent()->parent()->name.c_str() : "", l->text.c_str());
          }
        }
        for (const Overflow& o : overflowing_captions(g->hud.ui_tree()->root()))
          ADD_FAILURE() << where << ": " << o.control << " \"" << o.text << "\" is " << o.text_width << " wide in "
                        << o.room;
        for (const Overflow& o : squeezed_captions(*g))
          ADD_FAILURE() << where << ": " << o.control << " \"" << o.text << "\" squeezed to " << o.text_width << " of "
                        << o.room;
      }
    }
  }
}
