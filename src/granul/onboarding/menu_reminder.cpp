// The one-time reminder at the top of a category panel, the first times it opens.
#include "engine/ui/containers.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "granul/onboarding/onboarding.h"

using namespace engine::ui;

namespace {
// In landscape a panel is short: the note goes at the top of the panel's scrolling column, so it
// scrolls away with the content instead of taking the room the content scrolls in.
Control* scrolling_column_of(Control* column) {
  for (const auto& c : column->children())
    if (c->visible && c->is_scroll_area() && c->child_count() == 1 && dynamic_cast<VBox*>(c->child(0)))
      return c->child(0);
  return nullptr;
}
}  // namespace

void Onboarding::_show_menu_reminder(const std::string& menu_id, Control* parent_vbox, const std::string& text_key) {
  if (!control_alive(parent_vbox)) return;
  const engine::Vec2 view = view_->viewport_size();
  Control* scrolling = view.x > view.y ? scrolling_column_of(parent_vbox) : nullptr;
  const std::string marker = "reminder_seen_" + menu_id + ".save";
  if (_marker_present(marker)) return;
  // Opened twice before "got it": still one reminder.
  for (Control* holder : {parent_vbox, scrolling})
    if (holder)
      for (const auto& c : holder->children())
        if (c->name == "MenuReminder") return;
  if (scrolling) parent_vbox = scrolling;
  const float s = static_cast<float>(view_->ui_scale());
  auto font = view_->font();

  auto* box = parent_vbox->add<PanelContainer>("MenuReminder");
  box->style = view_->flat_style({0.1f, 0.3f, 0.5f, 0.95f}, {0.5f, 0.8f, 1.0f, 1}, 2, 15 * s);
  auto* margin = box->add<MarginContainer>("ReminderMargin");
  margin->margin_left = margin->margin_right = 20 * s;
  margin->margin_top = margin->margin_bottom = 15 * s;
  auto* column = margin->add<VBox>("ReminderColumn");
  column->separation = 10 * s;
  auto* header = column->add<Label>("ReminderHeader", "\xF0\x9F\x92\xA1 INFO");  // 💡
  header->font = font;
  header->font_size = 18 * s;
  header->font_color = {1.0f, 0.9f, 0.3f, 1};
  auto* text = column->add<Label>("ReminderText", view_->tr(text_key));
  text->font = font;
  text->font_size = 21 * s;
  text->autowrap = true;
  text->horizontal_alignment = HAlign::CENTER;
  auto* got_it = column->add<Button>("ReminderGotItBtn", view_->tr("GOT_IT"));
  got_it->font = font;
  got_it->font_size = 22 * s;
  got_it->custom_minimum_size = {150 * s, 45 * s};
  got_it->size_flags_horizontal = SIZE_SHRINK_CENTER;
  got_it->set_all_styles(view_->flat_style({0.15f, 0.55f, 0.25f, 1}, {0.4f, 0.85f, 0.5f, 1}, 1, 10 * s));
  got_it->font_color = got_it->font_hover_color = got_it->font_pressed_color = {1, 1, 1, 1};
  got_it->pressed.connect([this, box, marker] {
    hooks_.click();
    _write_marker(marker, "seen");
    if (control_alive(box)) box->queue_free();
  });
  // Right under the panel's title (at the top of the scrolling column).
  parent_vbox->move_child(box, scrolling ? 0 : std::min(1, parent_vbox->child_count() - 1));
}
