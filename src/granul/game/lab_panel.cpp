// The lab panel: the three slots side by side with their previews, and the inspector of the
// selected one (colours, texture mix, gravity, state and the flag sections). Every change is
// bound into the catalogue and saved as it is made.
#include <algorithm>
#include <cmath>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/lab/lab_sections.h"
#include "granul/onboarding/onboarding.h"
#include "granul/paint/paint.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
// The place of a key is the value its button stores in the slot's `grav`, so GRAV_UP is 2.
// Reordering the keys would change what slots already filled mean.
constexpr std::array<const char*, 4> GRAVITY_KEYS = {"GRAV_SLOW", "GRAV_NORMAL", "GRAV_UP", "GRAV_STATIC"};
// Read the same way for `state`: 0 for STATE_GAS up to 3 for STATE_SOLID. In both fields -1
// matches no button, so none is lit.
constexpr std::array<const char*, 4> STATE_KEYS = {"STATE_GAS", "STATE_LIQUID", "STATE_POWDER", "STATE_SOLID"};
const Rgba FRAME_PLAIN{0.4f, 0.4f, 0.5f, 1};
const Rgba FRAME_SELECTED{0.2f, 0.5f, 1.0f, 1};
const Rgba ABSENT_SWATCH{0.2f, 0.2f, 0.2f, 1};

Rgba rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A text field that also says when it gains or loses the keyboard.
class LabNameField : public TextField {
 public:
  using TextField::TextField;
  Signal<bool> focus_changed;
  void on_focus_changed(bool f) override {
    // The base class goes first, so listeners run once the field has done its own handling of the
    // change.
    TextField::on_focus_changed(f);
    focus_changed.emit(f);
  }
};

// Gives a reference, so callers can write a slot's colour through it. `k` counts from 1, and
// anything but 1 or 2 ends at `c3`, so a `k` from outside has to be checked beforehand.
Color& slot_color(LabSlot& d, int k) { return k == 1 ? d.c1 : k == 2 ? d.c2 : d.c3; }
}  // namespace

// Replaces whatever stood under the key. The list holds plain pointers and keeps no control alive,
// which is why reads go through `_ui_list_item`.
void GranulGrid::_register_ui_list(const std::string& key, std::vector<Control*> list) {
  hud.ui_elements()[key] = UiElement{nullptr, std::move(list)};
}

// Gives null for an unknown key, an index out of range or a control that is gone. Callers wrap it
// in a `dynamic_cast`, which passes null on, so one test covers a missing control and one of the
// wrong type.
Control* GranulGrid::_ui_list_item(const std::string& key, int i) const {
  auto it = hud.ui_elements().find(key);
  if (it == hud.ui_elements().end() || i < 0 || i >= static_cast<int>(it->second.list.size())) return nullptr;
  Control* c = it->second.list[static_cast<std::size_t>(i)];
  return control_alive(c) ? c : nullptr;
}

// Flags light up green, gravity and state choices blue. The UI scale is read at the call, so a
// look already given to a button does not follow a later change of scale.
engine::StyleBox GranulGrid::_lab_toggle_look(bool pressed, bool flag_style) const {
  const float s = static_cast<float>(hud._get_ui_scale());
  engine::StyleBox look;
  if (flag_style) {
    look = pressed ? engine::flat_style({0.2f, 0.55f, 0.3f, 1}, {0.3f, 0.8f, 0.5f, 1}, 2, 12 * s)
                   : engine::flat_style({0.15f, 0.15f, 0.22f, 1}, {0.3f, 0.3f, 0.4f, 1}, 2, 12 * s);
  } else {
    look = pressed ? engine::flat_style({0.2f, 0.5f, 1.0f, 1}, {0, 0, 0, 0}, 0, 6 * s)
                   : engine::flat_style({0.15f, 0.15f, 0.2f, 1}, {0.3f, 0.3f, 0.4f, 1}, 1, 6 * s);
  }
  return look;
}

// Builds the button and the panel and registers the controls by name; the handlers and the sync
// later find them by those names, not by pointers kept here. The order of the registered lists
// matters, since their indexes stand for slots, colours and choices.
void GranulGrid::_setup_lab_ui() {
  const float s = static_cast<float>(hud._get_ui_scale());
  auto font = hud._get_safe_font();

  auto* btn = hud._create_vertical_category_btn("\xF0\x9F\xA7\xAA", "lab");  // 🧪
  btn->name = "LabBtn";
  hud._style_category_btn(btn, {0.18f, 0.15f, 0.22f, 1}, {0.4f, 0.3f, 0.5f, 1});
  // The action row takes ownership here; `btn` remains as a plain pointer for the registration and
  // the connection below.
  hud.action_hbox()->add_child(std::unique_ptr<Control>(btn));
  hud._register_ui("lab_btn", btn);
  btn->pressed.connect([this] { _on_lab_btn_pressed(); });

  hud.lab_panel() = hud._create_category_panel("LabPanel", "lab", 530, 650, {0.15f, 0.12f, 0.2f, 0.95f},
                                               {0.4f, 0.3f, 0.5f, 1}, 2, "lab_v");
  if (Control* title = hud.lab_panel()->find("LabPanelTitle")) hud._register_ui("lab_panel_title", title);
  auto* scroll = hud._add_panel_scroll(hud.lab_panel(), "LabScroll", "LabVBox", 15);
  // With no scroll there is no column to fill, and setup ends before the lists are registered. The
  // inspector functions test for the first picker and return when it is missing.
  if (!scroll) return;
  hud._register_ui("lab_scroll", scroll);
  Control* column = scroll->find("LabVBox");

  // `size` is given unscaled and multiplied by the UI scale here, so callers pass 20 and not 20 *
  // s.
  auto label = [&](Control* parent, const std::string& name, const std::string& text, float size, Rgba c) {
    auto* l = parent->add<Label>(name, text);
    l->font = font;
    l->font_size = size * s;
    l->font_color = c;
    l->horizontal_alignment = HAlign::CENTER;
    return l;
  };
  // Unlike the label helper, this takes `min` as it is: callers scale it themselves where they
  // want that.
  auto separator = [&](Control* parent, const std::string& name, engine::Vec2 min) {
    auto* p = parent->add<Panel>(name);
    p->style = engine::flat_style({0.4f, 0.4f, 0.5f, 0.8f}, {0, 0, 0, 0}, 0, 0);
    p->custom_minimum_size = min;
    p->mouse_filter = MouseFilter::IGNORE;
    return p;
  };

  // 1. The slots, side by side.
  auto* slots = column->add<HBox>("LabSlotsHBox");
  slots->alignment = BoxAlign::CENTER;
  slots->separation = 60 * s;
  hud._register_ui("lab_slots_hbox", slots);
  std::vector<Control*> borders, names;
  for (int i = 0; i < LAB_SLOT_COUNT; ++i) {
    LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(i)];
    auto* holder = slots->add<VBox>("LabSlot" + std::to_string(i));
    holder->separation = 6 * s;
    auto* frame = holder->add<PanelContainer>("LabSlotFrame");
    frame->style = engine::flat_style({0, 0, 0, 1}, FRAME_PLAIN, 6, 0);
    frame->size_flags_horizontal = SIZE_SHRINK_CENTER;
    auto* block = frame->add<Control>("LabSlotBlock");
    block->custom_minimum_size = {80 * s, 80 * s};
    block->mouse_filter = MouseFilter::IGNORE;
    auto* preview = block->add<ImageRect>("LabPreview");
    preview->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    preview->stretch = StretchMode::SCALE;
    preview->owned_texture = d.preview_texture;
    // The slot keeps a plain pointer to its picture so that `_update_lab_preview` can hand it a
    // new texture. The panel owns the control, so the pointer is checked for life before use.
    d.node = preview;
    // An invisible button laid over the whole picture takes the clicks; the block under it ignores
    // the mouse.
    auto* pick = block->add<Button>("LabSlotBtn");
    pick->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    engine::StyleBox clear = engine::flat_style({0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0);
    pick->set_all_styles(clear);
    pick->style_disabled = clear;
    pick->pressed.connect([this, i] {
      hud._play_action_sound("ui_click");
      _select_lab_slot(i);
    });

    auto* field = holder->add<LabNameField>("LabName" + std::to_string(i));
    field->placeholder = hud._tr("LAB_NAME");
    field->text = d.name;
    field->max_length = static_cast<int>(LAB_NAME_MAX_CHARS);
    field->font = font;
    field->font_size = 18 * s;
    field->custom_minimum_size = {80 * s, 30 * s};
    field->text_changed.connect([this, i](const std::string& t) { _on_lab_name_changed(i, t); });
    // Enter commits with true, losing the keyboard with false. Both save the name; the difference
    // counts only for leaving the tutorial's first step.
    field->text_submitted.connect([this, i](const std::string&) { _on_lab_name_committed(i, true); });
    field->focus_changed.connect([this, i](bool focused) {
      if (focused)
        _on_lab_name_focused(i);
      else
        _on_lab_name_committed(i, false);
    });
    borders.push_back(frame);
    names.push_back(field);
  }
  // In both lists the index is the slot number, which the sync relies on to pair frames and fields
  // with slots.
  _register_ui_list("lab_slot_borders", borders);
  _register_ui_list("lab_name_edits", names);

  // 2.
  separator(column, "LabSep1", {0, 2 * s});

  // 3. Colour, gravity and state, in three equal columns.
  auto* row = column->add<HBox>("LabColumns");
  row->alignment = BoxAlign::CENTER;
  row->separation = 15 * s;
  // The title's control is named after the column, so "LabColGrav" holds "LabColGravTitle".
  auto add_column = [&](const std::string& name, const std::string& title_key) {
    auto* col = row->add<VBox>(name);
    col->size_flags_horizontal = SIZE_EXPAND_FILL;
    col->separation = 8 * s;
    label(col, name + "Title", hud._tr(title_key), 20, {0.8f, 0.8f, 0.9f, 1});
    return col;
  };

  auto* col_color = add_column("LabColColor", "LAB_COLOR");
  hud._register_ui("lab_col_color", col_color);
  std::vector<Control*> pickers, trashes;
  // Colours count from 1 but the lists from 0: the picker of colour `k` is item k - 1 in
  // "lab_col_pickers", and its trash button has the same index.
  for (int k = 1; k <= 3; ++k) {
    auto* line = col_color->add<HBox>("LabColorRow" + std::to_string(k));
    line->alignment = BoxAlign::CENTER;
    line->separation = 8 * s;
    auto* number = label(line, "Number", std::to_string(k), 18, {0.6f, 0.6f, 0.7f, 1});
    number->vertical_alignment = VAlign::CENTER;
    number->size_flags_vertical = SIZE_SHRINK_CENTER;
    auto* picker = line->add<Button>("LabPicker" + std::to_string(k));
    picker->custom_minimum_size = {40 * s, 40 * s};
    picker->content_margin = 0;
    picker->pressed.connect([this, k] {
      // The slot is looked up at the press, not captured at setup, because the same three pickers
      // serve whichever slot is selected.
      LabSlot& slot = lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())];
      const Color current = slot_color(slot, k);
      // An absent colour opens the popup at white. Opening it writes nothing to the slot; that
      // happens in the first callback, while the second only moves the tutorial on.
      paint._open_color_popup(
          LabSlot::present(current) ? current : Color{1, 1, 1, 1}, [this, k](Color c) { _on_lab_color_changed(k, c); },
          [this](Color) { _on_lab_color_popup_closed(); });
    });
    auto* null_mark = picker->add<Label>("NullOverlay", "/");
    null_mark->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    null_mark->font = font;
    null_mark->font_size = 28 * s;
    null_mark->font_color = {1, 0.15f, 0.15f, 1};
    null_mark->horizontal_alignment = HAlign::CENTER;
    null_mark->vertical_alignment = VAlign::CENTER;
    auto* trash = line->add<Button>("LabTrash" + std::to_string(k), "\xF0\x9F\x97\x91\xEF\xB8\x8F");  // 🗑️
    trash->font = font;
    trash->font_size = 20 * s;
    trash->custom_minimum_size = {25 * s, 30 * s};
    engine::StyleBox none = engine::flat_style({0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0);
    trash->set_all_styles(none);
    trash->style_disabled = none;
    trash->pressed.connect([this, k] {
      hud._play_action_sound("ui_click");
      _on_lab_trash(k);
    });
    pickers.push_back(picker);
    trashes.push_back(trash);
  }
  _register_ui_list("lab_col_pickers", pickers);
  _register_ui_list("lab_col_trash", trashes);
  auto* spacer = col_color->add<Control>("LabColorSpacer");
  spacer->custom_minimum_size = {0, 10 * s};
  spacer->mouse_filter = MouseFilter::IGNORE;
  label(col_color, "LabTextureTitle", hud._tr("LAB_TEXTURE"), 16, Theme::font_color());
  auto* mix = col_color->add<Slider>("LabMixSlider");
  // Three whole positions, 0 to 2, which `_update_lab_preview` turns into shares of 0.1, 0.25 and
  // 0.44.
  mix->min_value = 0;
  mix->max_value = 2;
  mix->step = 1;
  mix->custom_minimum_size = {0, 30 * s};
  // Set without a signal: `_on_lab_mix_changed` saves the lab, and nothing may be saved during
  // setup.
  mix->set_value_no_signal(lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())].mix);
  mix->value_changed.connect([this](double v) { _on_lab_mix_changed(static_cast<int>(std::lround(v))); });
  hud._register_ui("lab_mix_slider", mix);

  // Builds four toggles whose index `j` is the value stored in the slot. The buttons know nothing
  // of one another: the handler stores the choice, and the sync then lights the one that matches
  // and puts out the rest.
  auto choice_buttons = [&](Control* col, const std::array<const char*, 4>& keys, bool gravity) {
    std::vector<Control*> list;
    for (int j = 0; j < 4; ++j) {
      auto* b =
          col->add<Button>(std::string(keys[static_cast<std::size_t>(j)]), hud._tr(keys[static_cast<std::size_t>(j)]));
      b->font = font;
      b->font_size = 22 * s;
      b->toggle_mode = true;
      b->content_margin = 6 * s;
      b->style_normal = b->style_hover = _lab_toggle_look(false, false);
      b->style_pressed = _lab_toggle_look(true, false);
      b->toggled.connect([this, j, gravity](bool on) {
        if (gravity)
          _on_lab_gravity(j, on);
        else
          _on_lab_state(j, on);
      });
      list.push_back(b);
    }
    return list;
  };
  separator(row, "LabColSep1", {2, 0});
  auto* col_grav = add_column("LabColGrav", "LAB_GRAVITY");
  hud._register_ui("lab_col_grav", col_grav);
  _register_ui_list("lab_grav_buttons", choice_buttons(col_grav, GRAVITY_KEYS, true));
  separator(row, "LabColSep2", {2, 0});
  auto* col_est = add_column("LabColEst", "LAB_STATE");
  hud._register_ui("lab_col_est", col_est);
  _register_ui_list("lab_est_buttons", choice_buttons(col_est, STATE_KEYS, false));

  // 4. The characteristics.
  separator(column, "LabSep2", {0, 2 * s});
  hud._register_ui("lab_car_title",
                   label(column, "LabCarTitle", hud._tr("LAB_CHARACTERISTICS"), 20, Theme::font_color()));
  auto* tags_box = column->add<VBox>("LabTagsVBox");
  tags_box->separation = 12 * s;
  hud._register_ui("lab_tags_vbox", tags_box);
  std::vector<Control*> all_flags, all_sections;
  for (const LabSection& section : lab_sections()) {
    auto* box = tags_box->add<VBox>("LabSection_" + std::string(section.id));
    box->separation = 6 * s;
    auto* title = label(box, "Title", hud._tr(section.title_key), 22, {0.6f, 0.8f, 1.0f, 1});
    title->horizontal_alignment = HAlign::LEFT;
    auto* flow = box->add<FlowContainer>("Flags");
    flow->h_separation = flow->v_separation = 10 * s;
    for (std::string_view flag : section.flags) {
      // Shown in the player's language; the slot still stores the flag's own name.
      auto* b = flow->add<Button>("LabFlag_" + std::string(flag), hud._tr("LAB_FLAG_" + std::string(flag)));
      b->font = font;
      b->font_size = 20 * s;
      b->toggle_mode = true;
      b->content_margin = 12 * s;
      b->style_normal = b->style_hover = _lab_toggle_look(false, true);
      b->style_pressed = _lab_toggle_look(true, true);
      // The handler holds its own string, so it does not depend on the section table's view
      // staying valid.
      b->toggled.connect([this, f = std::string(flag)](bool on) { _on_lab_flag_toggled(f, on); });
      // The sync finds the button again under this name, built from the flag, and the section's
      // box under "lab_section_" and its id. A change of prefix has to be made in both places.
      hud._register_ui("lab_tag_" + std::string(flag), b);
      all_flags.push_back(b);
    }
    hud._register_ui("lab_section_" + std::string(section.id), box);
    all_sections.push_back(box);
  }
  _register_ui_list("lab_tag_buttons", all_flags);
  _register_ui_list("lab_tag_sections", all_sections);

  // Shown, not bound or saved: the HUD is built before the lab is loaded at start-up.
  _sync_lab_inspector_controls();
}

// ---- control actions ----

void GranulGrid::_on_lab_btn_pressed() {
  if (lab.lab_tutorial_step() == 6 && !(control_alive(hud.lab_panel()) && hud.lab_panel()->visible)) {
    // The last step points into the menu with the lab closed: the button leaves the tutorial
    // there too, rather than opening the lab and starting again from the name.
    hud._play_action_sound("ui_click");
    lab._set_lab_tutorial_step(0);
    _update_lab_tutorial_highlight();
    if (control_alive(hud.tools_panel()) && hud.tools_panel()->visible) _on_tools_btn_pressed();
    return;
  }
  // Visibility is read after the toggle, so the branch below is for a panel just opened and the
  // `else` for one just closed.
  hud._toggle_category_panel(hud.lab_panel());
  if (control_alive(hud.lab_panel()) && hud.lab_panel()->visible) {
    onboarding._show_menu_reminder("lab", hud.lab_panel()->find("LabPanelColumn"), "TUTORIAL_STEP_3");
    // Until the tutorial is done, opening the panel starts it again at step 1, whatever step it
    // had reached.
    if (!lab.is_lab_tutorial_done()) {
      lab._set_lab_tutorial_step(1);
      // Steps 3 and 4 wait for a gravity and a state to be picked, so slot 0 starts with neither.
      // The inspector update that follows also binds and saves this.
      lab.lab_custom_data()[0].grav = lab.lab_custom_data()[0].state = -1;
      _update_lab_inspector();
      _update_lab_tutorial_highlight();
    }
  } else {
    // Closing the lab at step 5 counts as finishing the flags and leads to step 6, which points
    // into the menu. Closing it at another step, say 3, ends the run at 0.
    lab._set_lab_tutorial_step(lab.lab_tutorial_step() == 5 ? 6 : 0);
    _update_lab_tutorial_highlight();
  }
}

// Besides moving the selection this binds and saves, through `_update_lab_inspector`. During step
// 1 the slot picked also loses its gravity and state, as slot 0 did on opening, so the later steps
// have something to set.
void GranulGrid::_select_lab_slot(int i) {
  if (i < 0 || i >= LAB_SLOT_COUNT) return;
  lab._set_lab_selected_slot(i);
  LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(i)];
  if (lab.lab_tutorial_step() == 1) d.grav = d.state = -1;
  _update_lab_inspector();
  if (lab.lab_tutorial_step() == 1) _update_lab_tutorial_highlight();  // the pencil follows the slot
}

// Runs as the text changes, so it only stores the name and rebuilds the menu swatches that show
// it. Writing to disk waits for the commit.
void GranulGrid::_on_lab_name_changed(int i, const std::string& text) {
  if (i < 0 || i >= LAB_SLOT_COUNT) return;
  lab.lab_custom_data()[static_cast<std::size_t>(i)].name = text;
  _update_custom_mats_in_material_grid();
}

void GranulGrid::_on_lab_name_focused(int i) {
  // Typing in a field selects its slot. The test spares a slot already selected another bind and
  // save, and at step 1 another clearing of its gravity and state.
  if (i != lab.lab_selected_slot()) _select_lab_slot(i);
}

void GranulGrid::_on_lab_name_committed(int i, bool submitted) {
  if (i < 0 || i >= LAB_SLOT_COUNT) return;
  // Saved here, so a name typed and then left is never lost on quitting.
  lab._save_lab_state();
  const std::string& name = lab.lab_custom_data()[static_cast<std::size_t>(i)].name;
  // Counts characters and not bytes, by skipping UTF-8 continuation bytes, whose top two bits are
  // 10. "añ" is three bytes, 61 C3 B1; B1 is skipped, which leaves two characters.
  const auto chars =
      std::count_if(name.begin(), name.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
  const bool long_enough = chars > 1;
  // Enter moves on with any name, even an empty one; merely leaving the field needs at least two
  // characters.
  if (lab.lab_tutorial_step() == 1 && (submitted || long_enough)) _set_lab_tutorial_step(2);
}

void GranulGrid::_on_lab_color_changed(int k, Color c) {
  if (k < 1 || k > 3) return;
  slot_color(lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())], k) = c;
  // The preview comes before the inspector, which rebuilds the menu swatches: a slot getting its
  // first colour needs its texture and pixels by then, or its swatch would have no picture.
  _update_lab_preview(lab.lab_selected_slot());
  _update_lab_inspector();
}

// Step 2 ends when the popup closes, not at the first colour tried, and only if the slot then has
// a colour.
void GranulGrid::_on_lab_color_popup_closed() {
  if (lab.lab_tutorial_step() == 2 &&
      lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())].has_color())
    _set_lab_tutorial_step(3);
}

void GranulGrid::_on_lab_trash(int k) {
  if (k < 1 || k > 3) return;
  LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())];
  // All zeros marks the place as empty. Removing colour 2 leaves colour 3 stored: the preview and
  // its picker pass over it until there is a second colour again.
  slot_color(d, k) = Color{0, 0, 0, 0};
  _update_lab_preview(lab.lab_selected_slot());
  // Losing the last colour after step 2 sends the tutorial back to the colour step. The step is
  // set before the inspector runs, and the highlight is moved once the controls are up to date.
  const bool back = lab.lab_tutorial_step() > 2 && !d.has_color();
  if (back) lab._set_lab_tutorial_step(2);
  _update_lab_inspector();
  if (back) _update_lab_tutorial_highlight();
}

void GranulGrid::_on_lab_mix_changed(int v) {
  lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())].mix = std::clamp(v, 0, 2);
  _update_lab_preview(lab.lab_selected_slot());
  // The world takes the new mix at the next inspector update; the file has it now.
  lab._save_lab_state();
}

void GranulGrid::_on_lab_gravity(int j, bool on) {
  LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())];
  if (!on) {
    // Switching the chosen gravity off changes nothing, so its button stays lit.
    if (auto* b = dynamic_cast<Button*>(_ui_list_item("lab_grav_buttons", j))) b->button_pressed = d.grav == j;
    return;
  }
  hud._play_action_sound("ui_click");
  d.grav = j;
  // The sync inside puts out the button chosen before, as the toggles do not exclude one another
  // themselves.
  _update_lab_inspector();
  if (lab.lab_tutorial_step() == 3) _set_lab_tutorial_step(4);
}

void GranulGrid::_on_lab_state(int j, bool on) {
  LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())];
  if (!on) {
    // The click has already unlit the button, so it is set again from the stored state, which has
    // not changed.
    if (auto* b = dynamic_cast<Button*>(_ui_list_item("lab_est_buttons", j))) b->button_pressed = d.state == j;
    return;
  }
  hud._play_action_sound("ui_click");
  d.state = j;
  _update_lab_inspector();
  if (lab.lab_tutorial_step() == 4) _set_lab_tutorial_step(5);
}

void GranulGrid::_on_lab_flag_toggled(const std::string& flag, bool on) {
  hud._play_action_sound("ui_click");
  LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(lab.lab_selected_slot())];
  if (on) {
    // In a section that allows one flag at a time, the whole section is cleared before the new
    // flag goes in. With A set, switching B on leaves only B. Switching a flag off needs no such
    // step and may leave the section empty.
    if (const LabSection* section = lab_section_of(flag); section && section->one_at_a_time)
      for (std::string_view other : section->flags) d.tags.erase(std::string(other));
    d.tags.insert(flag);
  } else {
    d.tags.erase(flag);
  }
  _update_lab_inspector();
  // At step 5 one toggle is enough, on or off. The panel is hidden directly instead of through the
  // category toggle, so the menu highlights are refreshed by hand before step 6 begins.
  if (lab.lab_tutorial_step() == 5) {
    if (control_alive(hud.lab_panel())) hud.lab_panel()->visible = false;
    hud._update_menu_highlights();
    _set_lab_tutorial_step(6);
  }
}

// ---- inspector and preview ----

void GranulGrid::_update_lab_inspector() {
  // Until the panel is built this does nothing at all: no flags are dropped, and nothing is bound
  // or saved.
  if (!_ui_list_item("lab_col_pickers", 0)) return;
  LabSlot& d =
      lab.lab_custom_data()[static_cast<std::size_t>(std::clamp(lab.lab_selected_slot(), 0, LAB_SLOT_COUNT - 1))];
  // Sections that depend on a parent flag go, with their flags, when the parent goes.
  if (!d.tags.count("FLAMMABLE"))
    for (const char* f : {"BURN_SMOKE", "BURN_COAL", "BURN_NONE"}) d.tags.erase(f);
  for (const LabSection& section : lab_sections()) {
    // Beyond the burn flags above, only these two sections lose their flags with their parent; any
    // other dependent section is merely hidden by the sync. The walk follows the table's order, so
    // a flag erased here counts as gone for the sections after it, not for those before.
    if (section.id != "exp_special" && section.id != "exp_npc_team") continue;
    if (!d.tags.count(std::string(section.shown_with)))
      for (std::string_view f : section.flags) d.tags.erase(std::string(f));
  }
  // Binding and saving come after the flags are dropped, so neither the materials nor the file
  // gets a flag whose parent has gone. The swatches and the controls then show that same state.
  lab._bind_custom_materials();
  lab._save_lab_state();
  _update_custom_mats_in_material_grid();
  _sync_lab_inspector_controls();
}

// Copies the slots into the controls and changes no slot, which is why setup can call it before
// the lab is loaded. Code that changes a slot and wants it bound and saved calls
// `_update_lab_inspector` instead.
void GranulGrid::_sync_lab_inspector_controls() {
  if (!_ui_list_item("lab_col_pickers", 0)) return;
  const int sel = std::clamp(lab.lab_selected_slot(), 0, LAB_SLOT_COUNT - 1);
  const LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(sel)];

  for (int i = 0; i < LAB_SLOT_COUNT; ++i) {
    if (auto* frame = dynamic_cast<PanelContainer*>(_ui_list_item("lab_slot_borders", i)))
      frame->style.border_color = i == sel ? FRAME_SELECTED : FRAME_PLAIN;
    // A field being typed in already shows its slot's name.
    if (auto* field = dynamic_cast<TextField*>(_ui_list_item("lab_name_edits", i)); field && !field->has_focus())
      field->text = lab.lab_custom_data()[static_cast<std::size_t>(i)].name;
  }

  // Set without running the buttons' own actions.
  for (int j = 0; j < 4; ++j) {
    if (auto* b = dynamic_cast<Button*>(_ui_list_item("lab_grav_buttons", j))) b->button_pressed = d.grav == j;
    if (auto* b = dynamic_cast<Button*>(_ui_list_item("lab_est_buttons", j))) b->button_pressed = d.state == j;
  }
  for (const LabSection& section : lab_sections()) {
    // A section with no parent flag is always shown; another appears only while the selected slot
    // has that flag.
    if (Control* c = hud._ui("lab_section_" + std::string(section.id)))
      c->visible = section.shown_with.empty() || d.tags.count(std::string(section.shown_with)) > 0;
    for (std::string_view f : section.flags)
      if (auto* b = dynamic_cast<Button*>(hud._ui("lab_tag_" + std::string(f))))
        b->button_pressed = d.tags.count(std::string(f)) > 0;
  }

  for (int k = 1; k <= 3; ++k) {
    auto* picker = dynamic_cast<Button*>(_ui_list_item("lab_col_pickers", k - 1));
    auto* trash = dynamic_cast<Button*>(_ui_list_item("lab_col_trash", k - 1));
    if (!picker) continue;
    // `slot_color` wants a slot it may change, and this one is const, so the choice is written out
    // again.
    const Color c = k == 1 ? d.c1 : k == 2 ? d.c2 : d.c3;
    const bool present = LabSlot::present(c);
    picker->set_all_styles(engine::flat_style(present ? rgba(c) : ABSENT_SWATCH, {0.3f, 0.3f, 0.4f, 1}, 1, 4));
    picker->style_disabled = engine::flat_style(ABSENT_SWATCH, {0.3f, 0.3f, 0.4f, 1}, 1, 4);
    // All three are enabled here; the third is then switched off below if the slot has no second
    // colour.
    picker->disabled = false;
    if (Control* mark = picker->find("NullOverlay")) mark->visible = !present;
    if (trash) {
      trash->disabled = !present;
      // The unused trash button is made transparent instead of hidden, so it keeps its room and
      // the row does not shift.
      trash->modulate = present ? Rgba{1, 1, 1, 1} : Rgba{1, 1, 1, 0};
    }
  }
  // A third colour needs a second one.
  if (auto* third = dynamic_cast<Button*>(_ui_list_item("lab_col_pickers", 2))) {
    third->disabled = !LabSlot::present(d.c2);
    // Paints over the style set in the loop, so a third colour still stored does not show while it
    // cannot be used.
    if (third->disabled) third->set_all_styles(engine::flat_style(ABSENT_SWATCH, {0.3f, 0.3f, 0.4f, 1}, 1, 4));
  }
  // Without a signal, or merely selecting a slot would run the mix handler, which redraws the
  // preview and saves.
  if (auto* mix = dynamic_cast<Slider*>(hud._ui("lab_mix_slider"))) mix->set_value_no_signal(d.mix);
}

// Draws the slot's colours as random grains, the mix setting how often the second and third
// appear. The image stays in the slot for the menu swatches, and the same texture serves the panel
// and the menu.
void GranulGrid::_update_lab_preview(int idx) {
  if (idx < 0 || idx >= LAB_SLOT_COUNT) return;
  LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(idx)];
  // With no picture in the panel the slot is left as it was, pixels included.
  if (!control_alive(d.node)) return;
  engine::Image img(LAB_PREVIEW_SIZE, LAB_PREVIEW_SIZE);
  // The share goes to each added colour, and the first colour keeps the rest. At mix 2 with three
  // colours, a draw of 0.3 gives `c2`, 0.5 gives `c3` since it lies under 0.88, and 0.9 gives
  // `c1`.
  const float f = d.mix == 1 ? 0.25f : d.mix == 2 ? 0.44f : 0.1f;
  // A third colour counts only beside a second, the same rule that switches off the third picker.
  const bool two = LabSlot::present(d.c2), three = two && LabSlot::present(d.c3);
  // Clamped before scaling, so 1.2 becomes 255 and does not wrap round; 0.5 gives 127.5 and rounds
  // to 128.
  const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (int y = 0; y < LAB_PREVIEW_SIZE; ++y)
    for (int x = 0; x < LAB_PREVIEW_SIZE; ++x) {
      const float v = _get_lut_rand();
      const Color& c = three ? (v < f ? d.c2 : v < 2 * f ? d.c3 : d.c1) : two ? (v < f ? d.c2 : d.c1) : d.c1;
      std::uint8_t* px = img.at(x, y);
      px[0] = byte(c.r);
      px[1] = byte(c.g);
      px[2] = byte(c.b);
      px[3] = byte(c.a);
    }
  // `img` is empty from here on, so the upload below reads the slot's copy.
  d.preview = std::move(img);
  if (!d.preview_texture)
    d.preview_texture = _canvas().create_texture(LAB_PREVIEW_SIZE, LAB_PREVIEW_SIZE, engine::TextureFormat::RGBA8);
  // The texture is made once and then refilled. Menu swatches already hold it, so they show a new
  // mix although `_on_lab_mix_changed` does not rebuild them. If it could not be made, the pixels
  // are still kept.
  if (d.preview_texture) d.preview_texture->upload(d.preview.pixels);
  // Needed the first time a slot is drawn, as its picture may have been built before there was a
  // texture.
  d.node->owned_texture = d.preview_texture;
}
