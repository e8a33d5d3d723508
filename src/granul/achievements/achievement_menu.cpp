// The achievement menu: all 22 in catalogue order with their state, and the detail pop-up of an
// unlocked one with its position line.
#include <cmath>

#include "granul/hud/hud.h"
#include "granul/progress/progress.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
constexpr Rgba GOLD{0xD4 / 255.0f, 0xAF / 255.0f, 0x37 / 255.0f, 1.0f};
constexpr const char* LOCK = "\xF0\x9F\x94\x92";  // 🔒

// Replaces every occurrence of a non-empty search text. The search resumes behind the text just
// inserted, so a replacement that itself contains the searched text is not expanded again.
std::string replace_all(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
  return text;
}
}  // namespace

// Toggles the menu. Both presses first click and settle the button; then a visible panel is hidden
// and the function returns early. Otherwise unlocks are marked seen, the other panels close, this
// panel is built if no live one exists, and each item is refilled from its record. Without a UI
// tree or a live root nothing happens.
void Hud::_setup_achievement_menu() {
  if (!ui_tree() || !control_alive(ui_root())) return;
  const float s = static_cast<float>(_get_ui_scale());
  // The button goes still and white.
  _play_action_sound("ui_click");
  // Stop the pulse before reading the tint: the pulse and the fade below write the same modulate
  // and would fight over it.
  _stop_achievement_pulse();
  if (control_alive(achievement_btn())) {
    Button* btn = achievement_btn();
    // Copied by value, because the button's own tint changes while the fade runs. Each step blends
    // from this start towards 1: a red of 1.3 caught mid-pulse is 1.15 at half way and 1 at the
    // end.
    const Rgba from = btn->modulate;
    auto whiten = ui_tree()->create_tween();
    whiten->bind_node(btn);
    whiten->tween_method(
        [btn, from](double k) {
          const auto f = static_cast<float>(k);
          btn->modulate = {from.r + (1 - from.r) * f, from.g + (1 - from.g) * f, from.b + (1 - from.b) * f, 1};
        },
        0.0, 1.0, 0.1);
    // Alpha is full at once; only the colour takes the 0.1 s to reach white.
    btn->modulate = {from.r, from.g, from.b, 1};
  }
  // A second press closes it.
  if (control_alive(achievement_panel()) && achievement_panel()->visible) {
    achievement_panel()->visible = false;
    _update_menu_highlights();
    return;
  }
  // Everything unlocked is seen now.
  if (progress_._mark_all_achievements_seen()) progress_._save_global_achievements();
  // Closes every other panel and stops the paint tool.
  _toggle_category_panel(nullptr);

  // The panel, made once.
  if (!control_alive(achievement_panel())) {
    auto* panel = ui_root()->add<Panel>("AchievementPanel");
    panel->style = _flat_style({0.12f, 0.12f, 0.14f, 0.98f}, {0.35f, 0.35f, 0.4f, 1.0f}, 4 * s, 0);
    // Only the upper corners are rounded; the lower two keep the radius 0 passed to the style.
    panel->style.radius_tl = panel->style.radius_tr = 20 * s;
    panel->mouse_filter = MouseFilter::STOP;
    _align_panel_to_hud(panel, 600 * s, 500 * s);
    // The scaled size is kept on the panel as metadata, as doubles. Like the rest of the layout,
    // it holds the scale at the time of building; reopening a live panel does not recompute it.
    panel->set_meta("panel_w", 600.0 * s);
    panel->set_meta("panel_h", 500.0 * s);
    hooks_.track_pointer_over_ui(panel);
    auto* margin = panel->add<MarginContainer>("AchievementMargin");
    margin->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    margin->margin_left = margin->margin_right = 35 * s;
    margin->margin_top = margin->margin_bottom = 20 * s;
    auto* column = margin->add<VBox>("AchievementColumn");
    column->separation = 15 * s;
    auto* title = column->add<Label>("AchievementMenuTitle");
    title->font = _get_safe_font();
    title->font_size = 32 * s;
    title->font_color = {1.0f, 0.85f, 0.4f, 1.0f};
    title->horizontal_alignment = HAlign::CENTER;
    auto* scroll = column->add<ScrollArea>("AchieveScroll");
    scroll->horizontal_scroll_mode = ScrollMode::DISABLED;
    scroll->vertical_scroll_mode = ScrollMode::AUTO;
    // The list takes the height left under the title, and scrolls within it.
    scroll->size_flags_vertical = SIZE_EXPAND_FILL;
    // A finger that moves further than a tap's tolerance scrolls instead of opening an item.
    scroll->scroll_deadzone = 12 * s;
    auto* list = scroll->add<VBox>("AchieveList");
    list->separation = 10 * s;
    list->size_flags_horizontal = SIZE_EXPAND_FILL;
    achievement_panel() = panel;
  }

  // Shown, with the title in the current language.
  achievement_panel()->visible = true;
  if (auto* title = achievement_panel()->find_as<Label>("AchievementMenuTitle"))
    title->text = _tr("achievement_menu_title");

  // 7-8. One item per achievement, made once and filled every time.
  Control* list = achievement_panel()->find("AchieveList");
  const std::vector<AchievementRecord>& achievements = progress_._achievements();
  // Child k of the list always stands for record k, so the list must hold nothing but items and
  // the record order must not change. Records beyond the existing children get a new item; earlier
  // ones are reused.
  for (std::size_t k = 0; list && k < achievements.size(); ++k) {
    Control* item = list->child(static_cast<int>(k));
    if (!item) {
      auto* box = list->add<PanelContainer>("AchieveItem" + std::to_string(k));
      box->custom_minimum_size = {0, 100 * s};
      box->mouse_filter = MouseFilter::STOP;
      auto* margin = box->add<MarginContainer>("ItemMargin");
      margin->margin_left = 20 * s;
      // Cut to whole pixels, unlike the left margin: at a scale of 1.3, 15.6 becomes 15 while the
      // left side stays at 26.
      margin->margin_top = margin->margin_right = margin->margin_bottom = static_cast<float>(static_cast<int>(12 * s));
      // The containers inside the item ignore the pointer so that presses reach the box, which
      // holds the only input handler.
      margin->mouse_filter = MouseFilter::IGNORE;
      auto* row = margin->add<HBox>("ItemRow");
      row->separation = 22 * s;
      row->mouse_filter = MouseFilter::IGNORE;
      auto* icon_box = row->add<Control>("ItemIconBox");
      icon_box->custom_minimum_size = {75 * s, 75 * s};
      icon_box->size_flags_vertical = SIZE_SHRINK_CENTER;
      icon_box->mouse_filter = MouseFilter::IGNORE;
      auto* icon = icon_box->add<ImageRect>("ItemIcon");
      icon->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
      icon->stretch = StretchMode::KEEP_ASPECT_CENTERED;
      // Icon and lock fill the same square; filling the item decides whether the lock shows over
      // the icon.
      auto* lock = icon_box->add<Label>("ItemLock", LOCK);
      lock->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
      lock->font = _get_safe_font();
      lock->font_size = 24 * s;
      lock->horizontal_alignment = HAlign::CENTER;
      lock->vertical_alignment = VAlign::CENTER;
      auto* text = row->add<VBox>("ItemText");
      text->separation = 2 * s;
      text->size_flags_horizontal = SIZE_EXPAND_FILL;
      text->size_flags_vertical = SIZE_SHRINK_CENTER;
      text->mouse_filter = MouseFilter::IGNORE;
      auto* title = text->add<Label>("ItemTitle");
      title->font = _get_safe_font();
      title->font_size = 22 * s;
      auto* desc = text->add<Label>("ItemDesc");
      desc->font = _get_safe_font();
      desc->font_size = 16 * s;
      desc->autowrap = true;
      // A tap opens the detail; a drag that scrolls the list opens nothing.
      box->gui_input.connect([this, box, s](const PointerEvent& e) {
        // The press position is kept on the box until the release, which compares the two points
        // in screen coordinates, so the list moving under the finger does not distort the
        // distance.
        if (e.kind == PointerKind::DOWN) {
          box->set_meta("press_x", static_cast<double>(e.screen.x));
          box->set_meta("press_y", static_cast<double>(e.screen.y));
        } else if (e.kind == PointerKind::UP && box->has_meta("press_x")) {
          const double dx = e.screen.x - box->get_meta<double>("press_x", 0);
          const double dy = e.screen.y - box->get_meta<double>("press_y", 0);
          // Erased before the distance is judged, so a release without a press of its own is
          // ignored.
          box->meta.erase("press_x");
          box->meta.erase("press_y");
          // Uses the same 12 scaled pixels as the list's scroll deadzone; keep the two equal. At
          // scale 1, moving 6 across and 8 down is a distance of 10 and opens the detail, while 9
          // and 12 give 15 and do not. The id is read at the tap, so it is the one from the latest
          // filling.
          if (std::hypot(dx, dy) < 12 * s)
            _on_achievement_item_clicked(box->get_meta<std::string>("achievement_id", ""));
        }
      });
      item = box;
    }
    // Runs for new and reused items alike, so unlocks and a changed language show at the next
    // opening.
    _fill_achievement_item(item, achievements[k]);
  }
  // 9.
  _update_menu_highlights();
}

// Writes one record into an item, finding its parts by the names given when it was built; renaming
// a part there needs the same change here. Items are reused, so whatever one branch sets the other
// must set too, or an item unlocked since the last opening would keep part of its locked look.
void Hud::_fill_achievement_item(Control* item, const AchievementRecord& a) {
  const float s = static_cast<float>(_get_ui_scale());
  item->set_meta("achievement_id", a.id);
  auto* box = dynamic_cast<PanelContainer*>(item);
  auto* icon = item->find_as<ImageRect>("ItemIcon");
  auto* lock = item->find_as<Label>("ItemLock");
  auto* title = item->find_as<Label>("ItemTitle");
  auto* desc = item->find_as<Label>("ItemDesc");
  // If a part is missing the item keeps its old look, though its id is already updated.
  if (!box || !icon || !lock || !title || !desc) return;
  icon->texture = _achievement_icon(a.id);
  title->text = _tr(a.title);
  if (a.unlocked) {
    icon->self_modulate = {1, 1, 1, 1};
    lock->visible = false;
    box->style = _flat_style({0.85f, 0.65f, 0.2f, 0.15f}, {0.9f, 0.75f, 0.3f, 0.8f}, 2 * s, 12 * s);
    title->font_color = {1.0f, 0.9f, 0.6f, 1.0f};
    title->modulate.a = 1.0f;
    desc->text = _tr(a.desc);
    desc->modulate = {1.0f, 0.95f, 0.8f, 0.9f};
  } else {
    // A nearly black tint leaves the icon as little more than a silhouette under the lock.
    icon->self_modulate = {0.08f, 0.08f, 0.08f, 0.85f};
    lock->visible = true;
    box->style = _flat_style({0.18f, 0.18f, 0.2f, 0.6f}, {0.3f, 0.3f, 0.35f, 0.4f}, 1 * s, 12 * s);
    title->font_color = Theme::font_color();
    title->modulate.a = 0.4f;
    // A locked item shows the hint in place of the description, which stays hidden until the
    // unlock.
    desc->text = _tr(a.hint());
    desc->modulate = {0.55f, 0.55f, 0.6f, 0.65f};
  }
}

// Opens the detail pop-up over the whole UI. A locked item or an id without a record does nothing,
// not even a click sound. The record pointer is used only during this call; the handlers capture
// the overlay instead, so they do not depend on the record staying in place.
void Hud::_on_achievement_item_clicked(const std::string& ach_id) {
  const AchievementRecord* a = progress_._find_achievement(ach_id);
  if (!a || !a->unlocked || !ui_tree() || !control_alive(ui_root())) return;
  const float s = static_cast<float>(_get_ui_scale());
  // Scales and cuts to whole pixels: at a scale of 1.25, 30 gives 37 rather than 37.5.
  auto px = [s](float v) { return static_cast<float>(static_cast<int>(v * s)); };
  _play_action_sound("ui_click");

  auto* overlay = ui_root()->add<Control>("AchievementDetailPopup");
  overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  overlay->mouse_filter = MouseFilter::STOP;
  auto* dim = overlay->add<Panel>("AchievementDetailDim");
  dim->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  dim->style = _flat_style({0, 0, 0, 0.75f}, {0, 0, 0, 0}, 0, 0);
  dim->mouse_filter = MouseFilter::STOP;
  // A press on the dimmed area closes the pop-up. This handler belongs to a child of the overlay,
  // so the overlay is queued for freeing instead of being deleted while the handler runs.
  dim->gui_input.connect([this, overlay](const PointerEvent& e) {
    if (e.kind != PointerKind::DOWN) return;
    _play_action_sound("ui_click");
    overlay->queue_free();
  });

  // The frame holds the panel and, over its bottom-right corner, the position line.
  auto* frame = overlay->add<Control>("AchievementDetailFrame");
  frame->mouse_filter = MouseFilter::IGNORE;
  auto* panel = frame->add<PanelContainer>("AchievementDetailPanel");
  panel->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  panel->style = _flat_style({0.1f, 0.1f, 0.15f, 0.96f}, GOLD, px(4), 20 * s);
  auto* margin = panel->add<MarginContainer>("AchievementDetailMargin");
  margin->margin_left = margin->margin_right = margin->margin_top = px(30);
  // The extra 20 at the bottom keeps the column clear of the position line, which lies over the
  // panel's lower edge.
  margin->margin_bottom = px(30) + px(20);
  margin->mouse_filter = MouseFilter::IGNORE;
  auto* column = margin->add<VBox>("AchievementDetailColumn");
  column->separation = px(18);
  column->alignment = BoxAlign::CENTER;
  column->mouse_filter = MouseFilter::IGNORE;

  auto* icon = column->add<ImageRect>("AchievementDetailIcon");
  icon->texture = _achievement_icon(a->id);
  icon->custom_minimum_size = {180 * s, 180 * s};
  icon->size_flags_horizontal = SIZE_SHRINK_CENTER;
  // Adds one centred, wrapping line to the column. It captures locals by reference, so it must not
  // be stored for use after this function.
  auto text = [&](const std::string& name, const std::string& content, float size, Rgba color) {
    auto* l = column->add<Label>(name, content);
    l->font = _get_safe_font();
    l->font_size = size;
    l->font_color = color;
    l->horizontal_alignment = HAlign::CENTER;
    l->autowrap = true;
    // The minimum width gives the wrapping something to work with; the height is left to the text.
    l->custom_minimum_size = {320 * s, 0};
    return l;
  };
  text("AchievementDetailTitle", _tr(a->title), px(26), GOLD);
  text("AchievementDetailHint", _tr(a->hint()), px(18), {0.65f, 0.65f, 0.65f, 1});
  text("AchievementDetailDesc", _tr(a->desc), px(22), GOLD);
  auto* ok = column->add<Button>("AchievementDetailOk", "OK");
  ok->custom_minimum_size = {120 * s, 50 * s};
  ok->size_flags_horizontal = SIZE_SHRINK_CENTER;
  ok->font = _get_safe_font();
  ok->font_size = px(22);
  engine::StyleBox ok_look = _flat_style({0.2f, 0.2f, 0.25f, 0.9f}, GOLD, px(2), 10 * s);
  ok->set_all_styles(ok_look);
  ok->pressed.connect([this, overlay] {
    _play_action_sound("ui_click");
    overlay->queue_free();
  });

  // The catalogue index starts at 0 and the shown position at 1.
  const int position = achievement_index(a->id) + 1;
  std::string line = _tr("ACHIEVEMENT_POSITION_FORMAT");
  // The placeholders are replaced by name, so a translation may put the total before the position.
  line = replace_all(line, "{0}", std::to_string(position));
  line = replace_all(line, "{1}", std::to_string(ACHIEVEMENT_COUNT));
  auto* pos = frame->add<Label>("AchievementDetailPosition", line);
  pos->font = _get_safe_font();
  pos->font_size = px(14);
  pos->font_color = {0.6f, 0.6f, 0.6f, 1};
  pos->horizontal_alignment = HAlign::RIGHT;
  pos->set_anchors_preset(AnchorPreset::BOTTOM_RIGHT);
  // Measured only after text and font are set, since both decide the size.
  const engine::Vec2 pos_size = pos->get_minimum_size();
  // Offsets count from the frame's bottom-right corner, so they are negative. At scale 1 a label
  // of 60 by 18 runs from -75 to -15 across and from -28 to -10 down.
  pos->set_offsets(-px(15) - pos_size.x, -px(10) - pos_size.y, -px(15), -px(10));

  // Centred on the screen by the panel's minimum size; wrapped text knows its height only once
  // laid out, so the panel is measured again after a layout, and once more after one frame.
  auto centre = [this, frame, panel] {
    // The later call comes from a tween, when the pop-up may already have been closed.
    if (!control_alive(frame) || !ui_tree()) return;
    const engine::Vec2 view = view_->viewport_size();
    for (int pass = 0; pass < 2; ++pass) {
      const engine::Vec2 size = panel->get_minimum_size();
      frame->set_anchors_preset(AnchorPreset::TOP_LEFT);
      // With top-left anchors the offsets are plain screen positions. A 400 by 600 panel in a 1000
      // by 800 view gets 300, 100, 700 and 700.
      frame->set_offsets((view.x - size.x) / 2, (view.y - size.y) / 2, (view.x + size.x) / 2, (view.y + size.y) / 2);
      ui_tree()->layout();
    }
  };
  centre();
  auto next_frame = ui_tree()->create_tween();
  // Tied to the frame, since the callback has no purpose once the pop-up is gone.
  next_frame->bind_node(frame);
  next_frame->tween_interval(0.0);
  next_frame->tween_callback(centre);
}
