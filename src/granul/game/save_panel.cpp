// The save panel: ten cards with the slots' pictures, and the save and load confirmations.
#include <algorithm>
#include <memory>

#include "engine/ui/widgets.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/persistence/save_slots.h"
#include "granul/share/share.h"
#include "granul/persistence/saves.h"

using namespace engine::ui;

namespace {

// Takes the three bytes from high to low and scales each to 0..1, with full opacity. For 0x27F527,
// red and blue are 39 / 255, about 0.15, and green is 245 / 255, about 0.96.
constexpr engine::Rgba hex_rgb(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}
constexpr engine::Rgba SAVE_BORDER = hex_rgb(0x27F527);
constexpr engine::Rgba LOAD_BORDER = hex_rgb(0x278EF5);
// Counted in characters and not bytes, since clip_text cuts by it. A name may be longer than its
// card shows: the name field takes up to 40.
constexpr std::size_t CARD_NAME_CHARS = 14;
constexpr int SAVE_NAME_MAX_CHARS = 40;

// At most n characters of UTF-8 text, with an ellipsis when cut.
std::string clip_text(const std::string& text, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte of the form 10xxxxxx continues a character already counted, so only lead bytes reach
    // the count.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The test sees the count before it grows. With n = 14, the fifteenth character finds 14 and
    // the text is cut just before it, so no character is split; a text of exactly 14 comes back
    // whole. The ellipsis is added on top of the n characters.
    if (chars++ == n) return text.substr(0, i) + "\xE2\x80\xA6";
  }
  return text;
}

// Strips blanks at both ends and keeps those inside: for "  a b " the first kept index is 2 and
// the last 4, so three characters remain. Text of blanks alone has no first index and returns
// early, before the subtraction.
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

void GranulGrid::_keep_save_panel(Control* panel) { hud.save_panel() = panel; }

// The pointer is cleared even when the panel was already gone, so the confirmations, which look it
// up through the HUD, find none and open nothing.
void GranulGrid::_close_save_panel() {
  if (control_alive(hud.save_panel())) hud.save_panel()->queue_free();
  hud.save_panel() = nullptr;
}

// Builds the panel from the slots as they are now. Pop-ups are closed and panning is switched off
// before the root is checked, so both happen even when no panel can be made.
void GranulGrid::_setup_save_ui() {
  hud._close_all_popups();
  _set_panning_mode(false);
  if (!control_alive(hud.ui_root())) return;
  const float s = static_cast<float>(hud._get_ui_scale());
  const bool landscape = _viewport_size().x > _viewport_size().y;

  auto* panel = hud.ui_root()->add<Panel>("SavePanel");
  panel->style = engine::flat_style({0.08f, 0.08f, 0.1f, 0.98f}, {0.6f, 0.5f, 0.2f, 1.0f}, 3, 0);
  // The style is made with square corners and just the top two are rounded, leaving the lower edge
  // straight.
  panel->style.radius_tl = panel->style.radius_tr = 30;
  panel->mouse_filter = MouseFilter::STOP;
  // While the pointer is over the panel the world's tools hold still, because the pointer code
  // reads the flag this sets.
  _track_pointer_over_ui(panel);
  const double w = 530.0 * s;
  // The height is capped at 80% of the view. At scale 1 in landscape, a view 720 high allows 576,
  // so the panel keeps 530; one 600 high cuts it to 480, and the cards scroll.
  const double h = std::min((landscape ? 530.0 : 650.0) * s, 0.8 * _viewport_size().y);
  hud._align_panel_to_hud(panel, w, h);
  // The recorded size already includes the interface scale and the cap on the height, so it must
  // not be scaled again.
  panel->set_meta("panel_w", w);
  panel->set_meta("panel_h", h);
  _keep_save_panel(panel);

  auto* margin = panel->add<MarginContainer>("SavePanelMargin");
  margin->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  margin->margin_left = margin->margin_right = 15 * s;
  margin->margin_top = 12 * s;
  margin->margin_bottom = 8 * s;
  auto* column = margin->add<VBox>("SavePanelColumn");
  column->separation = 20 * s;
  auto* title = column->add<Label>("SavePanelTitle", hud._tr("save_btn_ui"));
  title->font = hud._get_safe_font();
  title->font_size = 36 * s;
  title->horizontal_alignment = HAlign::CENTER;
  if (!saves.save_panel_message().empty()) {
    auto* msg = column->add<Label>("SavePanelMessage", saves.save_panel_message());
    msg->font = hud._get_safe_font();
    msg->font_size = 20 * s;
    msg->font_color = {1.0f, 0.45f, 0.4f, 1.0f};
    msg->horizontal_alignment = HAlign::CENTER;
    msg->autowrap = true;
  }
  // Takes whatever height the title and the message leave. Sideways scrolling is off, so the
  // content has to fit the panel's width.
  auto* scroll = column->add<ScrollArea>("SaveScroll");
  scroll->size_flags_vertical = SIZE_EXPAND_FILL;
  scroll->horizontal_scroll_mode = ScrollMode::DISABLED;
  scroll->scroll_deadzone = 25;
  // The sharing row scrolls with the cards: a short landscape panel keeps its height for them.
  auto* content = scroll->add<VBox>("SaveScrollColumn");
  content->separation = 15 * s;
  content->size_flags_horizontal = SIZE_EXPAND_FILL;
  share._add_share_row(content);
  auto* centre = content->add<CenterContainer>("SaveCentre");
  auto* grid = centre->add<GridContainer>("SaveGrid");
  // Two cards of 235 and the gap of 10 make 480, within the 500 that the side margins leave of the
  // panel's 530. A wider card or a third column would need a wider panel.
  grid->columns = 2;
  grid->h_separation = 10 * s;
  grid->v_separation = 15 * s;
  // Slots are numbered from 1, and the last number is included.
  for (int slot = 1; slot <= SAVE_SLOT_COUNT; ++slot) _add_save_slot_ui(grid, slot);
  hud._update_menu_highlights();
}

void GranulGrid::_add_save_slot_ui(Control* container, int slot) {
  if (!container) return;
  const float s = static_cast<float>(hud._get_ui_scale());
  auto font = hud._get_safe_font();
  // Read once while the card is built. The handlers below keep copies of what they need, because
  // this local ends with the function; a card therefore does not follow later changes to its slot.
  const SaveSlotData data = saves._get_slot_data(slot);
  // Each part's name starts with the slot's own prefix, such as "SaveSlot3Picture", so parts of
  // different cards can be told apart in the tree.
  const std::string prefix = "SaveSlot" + std::to_string(slot);
  // A damaged slot keeps the name its picture recorded, when the picture belongs to it.
  const std::string shown_name = data.filled    ? data.name
                                 : data.damaged ? (data.name.empty() ? hud._tr("slot_damaged") : data.name)
                                                : hud._tr("empty");

  auto* card = container->add<PanelContainer>(prefix);
  card->style = engine::flat_style({0.15f, 0.15f, 0.18f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f}, 2, 10);
  card->content_margin = 5 * s;
  // The width is fixed, and the zero height lets the contents decide how tall the card is.
  card->custom_minimum_size = {235 * s, 0};
  card->set_meta("filled", data.filled);
  card->set_meta("damaged", data.damaged);
  auto* col = card->add<VBox>(prefix + "Column");
  col->separation = 5 * s;

  auto* header = col->add<HBox>(prefix + "Header");
  header->separation = 8 * s;
  auto* number = header->add<Label>(prefix + "Number", "#" + std::to_string(slot));
  number->font = font;
  number->font_size = 26 * s;
  auto* name = header->add<Label>(prefix + "Name", clip_text(shown_name, CARD_NAME_CHARS));
  name->font = font;
  name->font_size = 24 * s;
  name->size_flags_horizontal = SIZE_EXPAND_FILL;
  // The card keeps its width in every language: long words are drawn smaller instead.
  name->shrink_to_fit = true;

  auto* picture = col->add<Button>(prefix + "Picture");
  picture->custom_minimum_size = {215 * s, 250 * s};
  picture->size_flags_horizontal = SIZE_SHRINK_CENTER;
  picture->set_all_styles(engine::flat_style({0.1f, 0.1f, 0.1f, 1.0f}, {0, 0, 0, 0}, 0, 0));
  // Without a thumbnail the button stays a plain dark area that can still be pressed.
  if (data.thumbnail) {
    auto tex = _canvas().create_texture(data.thumbnail->width, data.thumbnail->height, engine::TextureFormat::RGBA8);
    tex->upload(data.thumbnail->pixels);
    auto* img = picture->add<ImageRect>(prefix + "Image");
    img->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    img->stretch = StretchMode::KEEP_ASPECT_CENTERED;
    // The image holds the texture from here on; the local handle gives it up and ends with this
    // block.
    img->owned_texture = std::shared_ptr<engine::Texture>(std::move(tex));
  }
  // A filled slot offers to load, while an empty or damaged one offers to save. The choice is
  // fixed when the card is built.
  picture->pressed.connect([this, slot, filled = data.filled, shown_name] {
    hud._play_action_sound("ui_click");
    if (filled)
      _confirm_load(slot, shown_name);
    else
      _confirm_save(slot, shown_name);
  });

  // An empty slot gets the label too, with no text in it.
  auto* date = col->add<Label>(prefix + "Date", data.filled || data.damaged ? data.date : std::string());
  date->font = font;
  date->font_size = 18 * s;
  date->font_color = {0.6f, 0.6f, 0.6f, 1.0f};
  if (data.damaged) {
    auto* damaged = col->add<Label>(prefix + "Damaged", hud._tr("slot_damaged_caption"));
    damaged->font = font;
    damaged->font_size = 18 * s;
    damaged->font_color = {1.0f, 0.45f, 0.4f, 1.0f};
    damaged->autowrap = true;
    damaged->custom_minimum_size = {215 * s, 0};
  }

  auto* row = col->add<HBox>(prefix + "Buttons");
  row->separation = 5 * s;
  // This helper captures by reference, which is fine because it is called just within this
  // function. It makes buttons that expand to share the row's width.
  auto add_button = [&](const std::string& key, const std::string& text_key, std::function<void()> action) {
    auto* b = row->add<Button>(key, hud._tr(text_key));
    b->font = font;
    b->font_size = 20 * s;
    b->custom_minimum_size = {0, 45 * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    b->shrink_to_fit = true;
    // The handler outlives the helper's call, so it owns the action by value.
    b->pressed.connect([this, action = std::move(action)] {
      hud._play_action_sound("ui_click");
      action();
    });
  };
  // The card's own button only saves: its caption says so ("save_btn_ui" reads "Save / Load").
  add_button(prefix + "Save", "save_slot_save", [this, slot, shown_name] { _confirm_save(slot, shown_name); });
  // Loading and sharing need a readable world, so a damaged slot, like an empty one, is left with
  // the save button alone.
  if (data.filled) add_button(prefix + "Load", "load", [this, slot, shown_name] { _confirm_load(slot, shown_name); });
  if (data.filled) {
    // The slot as a world file to share: an icon only, so the card keeps its width.
    auto* b = row->add<Button>(prefix + "Export", "\xF0\x9F\x93\xA4");  // 📤
    b->font = font;
    b->font_size = 20 * s;
    b->custom_minimum_size = {45 * s, 45 * s};
    b->pressed.connect([this, slot] {
      hud._play_action_sound("ui_click");
      share._export_world(slot);
    });
  }
}

namespace {

// The dialog both confirmations share, covering the whole save panel: its cover and its column.
struct ConfirmParts {
  // Both stay null when the save panel is gone, and callers test the column before adding anything
  // to it.
  Control* cover = nullptr;
  VBox* column = nullptr;
};

ConfirmParts build_confirm_dialog(GranulGrid& g, const std::string& dialog_name, engine::Rgba border) {
  const float s = static_cast<float>(g.hud._get_ui_scale());
  ConfirmParts parts;
  if (!control_alive(g.hud.save_panel())) return parts;
  // Both confirmations use the same container name, so opening one removes the other and two never
  // stay stacked. The kind of dialog shows in the inner panel's name.
  if (Control* old = g.hud.save_panel()->find("DialogContainer")) old->queue_free();
  auto* cover = g.hud.save_panel()->add<Control>("DialogContainer");
  cover->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  cover->mouse_filter = MouseFilter::STOP;  // the cards below take no presses while it is open
  auto* centre = cover->add<CenterContainer>("DialogCentre");
  centre->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  auto* dialog = centre->add<PanelContainer>(dialog_name);
  dialog->style = engine::flat_style({0.12f, 0.12f, 0.15f, 0.98f}, border, 3, 0);
  dialog->style.radius_tl = dialog->style.radius_tr = 30;
  auto* margin = dialog->add<MarginContainer>(dialog_name + "Margin");
  margin->margin_top = margin->margin_bottom = 25 * s;
  margin->margin_left = margin->margin_right = 20 * s;
  // The caller fills this column, and its parts appear from top to bottom in the order they are
  // added.
  parts.column = margin->add<VBox>(dialog_name + "Column");
  parts.column->separation = 25 * s;
  parts.cover = cover;
  return parts;
}

void add_dialog_message(GranulGrid& g, VBox* column, const std::string& text) {
  const float s = static_cast<float>(g.hud._get_ui_scale());
  auto* msg = column->add<Label>("DialogMessage", text);
  msg->font = g.hud._get_safe_font();
  msg->font_size = 22 * s;
  msg->autowrap = true;
  msg->horizontal_alignment = HAlign::CENTER;
  // Wrapped text needs a width to break at; this minimum provides it, since the centred dialog
  // takes its size from its contents.
  msg->custom_minimum_size = {380 * s, 0};
}

void add_dialog_buttons(GranulGrid& g, VBox* column, Control* cover, std::function<void()> on_yes) {
  const float s = static_cast<float>(g.hud._get_ui_scale());
  auto* row = column->add<HBox>("DialogButtons");
  row->separation = 20 * s;
  row->alignment = BoxAlign::CENTER;
  // Shared by both buttons, with the cover's pointer copied into each. The check covers a dialog
  // that went away by other means.
  auto close = [cover] {
    if (control_alive(cover)) cover->queue_free();
  };
  auto make = [&](const std::string& name, const std::string& key, engine::Rgba colour) {
    auto* b = row->add<Button>(name, g.hud._tr(key));
    b->font = g.hud._get_safe_font();
    b->font_size = 22 * s;
    b->custom_minimum_size = {130 * s, 60 * s};
    b->set_all_styles(engine::flat_style(colour, colour, 0, 10));
    return b;
  };
  Button* yes = make("DialogYes", "yes", {0.2f, 0.6f, 0.2f, 1.0f});
  Button* no = make("DialogNo", "no", {0.6f, 0.2f, 0.2f, 1.0f});
  // The dialog is closed before the action runs, so an action that reads the dialog's controls has
  // to check that they are alive first. The action is moved into the handler, which lives on after
  // this function.
  yes->pressed.connect([&g, close, on_yes = std::move(on_yes)] {
    g.hud._play_action_sound("ui_click");
    close();
    on_yes();
  });
  no->pressed.connect([&g, close] {
    g.hud._play_action_sound("ui_click");
    close();
  });
}

void add_dialog_picture(GranulGrid& g, VBox* column, const SaveSlotData& data) {
  // With no picture, the frame is left out as well.
  if (!data.thumbnail) return;
  const float s = static_cast<float>(g.hud._get_ui_scale());
  auto* frame = column->add<PanelContainer>("DialogPictureFrame");
  frame->style = engine::flat_style({0.1f, 0.1f, 0.1f, 0.5f}, {0.3f, 0.3f, 0.3f, 1.0f}, 2, 15);
  frame->content_margin = 6 * s;
  frame->size_flags_horizontal = SIZE_SHRINK_CENTER;
  auto tex = g._canvas().create_texture(data.thumbnail->width, data.thumbnail->height, engine::TextureFormat::RGBA8);
  tex->upload(data.thumbnail->pixels);
  auto* img = frame->add<ImageRect>("DialogPicture");
  img->custom_minimum_size = {180 * s, 180 * s};
  img->stretch = StretchMode::KEEP_ASPECT_CENTERED;
  // The image keeps the texture for as long as the dialog shows it, separately from the one the
  // card uploaded.
  img->owned_texture = std::shared_ptr<engine::Texture>(std::move(tex));
}

}  // namespace

// Asks before writing to a slot. The slot is read again here, so the wording and the suggested
// name follow its present state and not the state the card was built from.
void GranulGrid::_confirm_save(int slot, const std::string& current_name) {
  auto parts = build_confirm_dialog(*this, "ConfirmDialog", SAVE_BORDER);
  if (!parts.column) return;
  const float s = static_cast<float>(hud._get_ui_scale());
  // Whether the slot holds a world comes from its file, never from what its name reads like.
  const SaveSlotData data = saves._get_slot_data(slot);
  const std::string n = std::to_string(slot);
  // A filled slot is asked about with its number and the name that would be replaced, any other
  // with its number alone.
  add_dialog_message(*this, parts.column,
                     data.filled ? format_placeholders(hud._tr("override_confirm"), {n, current_name})
                                 : format_placeholders(hud._tr("save_to_slot"), {n}));
  auto* field = parts.column->add<TextField>("SaveNameField");
  field->placeholder = hud._tr("enter_save_name");
  // For a slot that is not filled, the name passed in may be just the card's translated word for
  // empty or damaged, so the default name is offered instead.
  field->set_text(data.filled ? current_name : default_slot_name(slot));
  field->max_length = SAVE_NAME_MAX_CHARS;
  field->font = hud._get_safe_font();
  field->font_size = 20 * s;
  field->custom_minimum_size = {300 * s, 50 * s};
  field->size_flags_horizontal = SIZE_SHRINK_CENTER;
  // The field is read when yes is pressed, not when the dialog opens. Blank text, or a field that
  // is gone, reaches the save as an empty name.
  add_dialog_buttons(*this, parts.column, parts.cover, [this, slot, field] {
    const std::string typed = control_alive(field) ? trimmed(field->text) : std::string();
    _save_to_slot(slot, typed);
  });
  // Added last, so the picture sits below the buttons.
  add_dialog_picture(*this, parts.column, data);
}

// Follows the same course as saving, without a name field: the question quotes the name the card
// was built with, and a yes passes on just the slot's number.
void GranulGrid::_confirm_load(int slot, const std::string& current_name) {
  auto parts = build_confirm_dialog(*this, "ConfirmLoadDialog", LOAD_BORDER);
  if (!parts.column) return;
  // Read here for the picture alone; the load itself starts from the slot number.
  const SaveSlotData data = saves._get_slot_data(slot);
  add_dialog_message(*this, parts.column, format_placeholders(hud._tr("load_confirm"), {current_name}));
  add_dialog_buttons(*this, parts.column, parts.cover, [this, slot] { saves._load_from_slot(slot); });
  add_dialog_picture(*this, parts.column, data);
}
