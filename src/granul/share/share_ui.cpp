// The sharing row of the save panel, the notice that says where a clip or world went (with the
// clip's progress bar), and the question before a world from outside replaces the player's.
#include "engine/gfx/image.h"
#include "engine/platform/web.h"
#include "engine/ui/containers.h"
#include "engine/ui/widgets.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/persistence/save_slots.h"

using namespace engine::ui;

// Replaces whatever notice is showing. Positive seconds give a text that removes itself; zero or
// less gives a text with a progress bar that stays until the next notice replaces it. The text is
// recorded in share_message before the check for a living UI, so it can be read even where nothing
// is drawn.
void GranulGrid::_show_share_notice(const std::string& text, double seconds) {
  share_message = text;
  if (Control* old = share_notice.get()) old->queue_free();
  // queue_free only asks for removal, so both references are dropped at once; otherwise a progress
  // update could still reach the old bar.
  share_notice.reset();
  share_notice_bar.reset();
  if (!control_alive(hud.ui_root())) return;
  const float s = static_cast<float>(_get_ui_scale());
  // 480 units scaled, but at least 20 pixels narrower than the viewport: at scale 1 a viewport
  // 1920 wide gives 480, one 400 wide gives 380.
  const float w = std::min(480.0f * s, static_cast<float>(_viewport_size().x) - 20.0f);
  auto* box = hud.ui_root()->add<PanelContainer>("ShareNotice");
  box->style = _flat_style({0.08f, 0.08f, 0.1f, 0.95f}, {0.6f, 0.5f, 0.2f, 1.0f}, 2, 12 * s);
  box->content_margin = 10 * s;
  box->mouse_filter = MouseFilter::IGNORE;
  // Both anchors sit at the middle and the offsets reach half the width to each side, which keeps
  // the box centred when the viewport is resized.
  box->anchor_left = box->anchor_right = 0.5f;
  box->offset_left = -w / 2;
  box->offset_right = w / 2;
  box->offset_top = 16 * s;
  box->custom_minimum_size = {w, 0};
  auto* col = box->add<VBox>("ShareNoticeColumn");
  col->separation = 8 * s;
  col->mouse_filter = MouseFilter::IGNORE;
  auto* label = col->add<Label>("ShareNoticeText", text);
  label->font = _get_safe_font();
  label->font_size = 18 * s;
  label->autowrap = true;
  label->horizontal_alignment = HAlign::CENTER;
  share_notice = box;
  if (seconds > 0.0) {
    // Each notice takes a new number and its timer remembers it. If notice 5 is replaced by notice
    // 6 before its time is up, the timer of 5 finds 6 and leaves the newer notice alone.
    const int serial = ++_share_notice_serial;
    _run_after(seconds, [this, serial] {
      if (serial != _share_notice_serial) return;  // a newer notice took its place
      if (Control* n = share_notice.get()) n->queue_free();
      share_notice.reset();
    });
  } else {
    // Counted here too, so the timer of an earlier text cannot take the progress bar away.
    ++_share_notice_serial;
    // A bar for the clip's progress: a track and its fill.
    auto* track = col->add<Panel>("ShareProgressTrack");
    track->style = _flat_style({0.2f, 0.2f, 0.25f, 1.0f}, {0.4f, 0.4f, 0.5f, 1.0f}, 1, 6 * s);
    track->custom_minimum_size = {0, 14 * s};
    track->mouse_filter = MouseFilter::IGNORE;
    auto* fill = track->add<Panel>("ShareProgressFill");
    fill->style = _flat_style({0.95f, 0.75f, 0.25f, 1.0f}, {0, 0, 0, 0}, 0, 6 * s);
    fill->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    // Must follow the preset, which stretches the fill over the whole track. Pulling the right
    // anchor back to 0 starts the bar empty, and _update_share_progress then moves only this
    // anchor.
    fill->anchor_right = 0.0f;
    fill->mouse_filter = MouseFilter::IGNORE;
    share_notice_bar = fill;
  }
}

void GranulGrid::_update_share_progress(float fraction) {
  // The fraction is used directly as the right anchor, so 0.25 fills the left quarter of the
  // track. With a plain text notice, or none, there is no bar and nothing happens.
  if (Control* fill = share_notice_bar.get()) fill->anchor_right = std::clamp(fraction, 0.0f, 1.0f);
}

// Builds the question and returns at once; the world stays in pending_import until a button calls
// _answer_import. Without a living UI no question appears and the world keeps waiting.
void GranulGrid::_confirm_import() {
  if (!pending_import) return;
  // A second import while the question is open replaces the dialog, so there is one question and
  // it concerns the world now in pending_import.
  if (Control* old = import_dialog.get()) old->queue_free();
  import_dialog.reset();
  if (!control_alive(hud.ui_root())) return;
  const float s = static_cast<float>(_get_ui_scale());
  auto* cover = hud.ui_root()->add<Control>("ImportDialogCover");
  cover->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  // The cover spans the screen and stops the mouse, so clicks beside the dialog do not reach what
  // lies beneath.
  cover->mouse_filter = MouseFilter::STOP;
  _track_pointer_over_ui(cover);
  auto* centre = cover->add<CenterContainer>("ImportDialogCentre");
  centre->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  auto* dialog = centre->add<PanelContainer>("ImportDialog");
  dialog->style = _flat_style({0.12f, 0.12f, 0.15f, 0.98f}, {0.15f, 0.56f, 0.96f, 1.0f}, 3, 20 * s);
  dialog->content_margin = 20 * s;
  auto* col = dialog->add<VBox>("ImportDialogColumn");
  col->separation = 20 * s;
  auto* msg = col->add<Label>("ImportDialogMessage", _tr("share_import_confirm"));
  msg->font = _get_safe_font();
  msg->font_size = 22 * s;
  msg->autowrap = true;
  msg->horizontal_alignment = HAlign::CENTER;
  msg->custom_minimum_size = {380 * s, 0};
  engine::Image pic;
  // The picture is optional: if it is empty or does not decode, the question is asked without it.
  if (!pending_import->picture_png.empty() && engine::decode_png(pending_import->picture_png, pic, MAX_SHARED_SIDE)) {
    auto tex = _canvas().create_texture(pic.width, pic.height, engine::TextureFormat::RGBA8);
    tex->upload(pic.pixels);
    auto* img = col->add<ImageRect>("ImportDialogPicture");
    img->custom_minimum_size = {180 * s, 180 * s};
    img->stretch = StretchMode::KEEP_ASPECT_CENTERED;
    // Ownership passes to the image control, since nothing else here keeps the texture once this
    // method returns.
    img->owned_texture = std::shared_ptr<engine::Texture>(std::move(tex));
  }
  auto* row = col->add<HBox>("ImportDialogButtons");
  row->separation = 20 * s;
  row->alignment = BoxAlign::CENTER;
  // Captures by reference, which holds only because it is called within this method; the pressed
  // handlers outlive it and therefore capture just this.
  auto make = [&](const std::string& name, const std::string& key, engine::Rgba colour) {
    auto* b = row->add<Button>(name, _tr(key));
    b->font = _get_safe_font();
    b->font_size = 22 * s;
    b->custom_minimum_size = {130 * s, 60 * s};
    b->set_all_styles(_flat_style(colour, colour, 0, 10));
    return b;
  };
  make("ImportYes", "yes", {0.2f, 0.6f, 0.2f, 1.0f})->pressed.connect([this] {
    _play_action_sound("ui_click");
    _answer_import(true);
  });
  make("ImportNo", "no", {0.6f, 0.2f, 0.2f, 1.0f})->pressed.connect([this] {
    _play_action_sound("ui_click");
    _answer_import(false);
  });
  // The reference is to the cover, not the inner dialog, so freeing it removes the whole tree,
  // including the part that blocks the mouse.
  import_dialog = cover;
}

void GranulGrid::_answer_import(bool yes) {
  if (Control* d = import_dialog.get()) d->queue_free();
  import_dialog.reset();
  // The cover was tracked as UI under the pointer and is now going away, so the tracking is told
  // directly.
  _pointer_left_ui();
  if (!pending_import) return;
  if (yes) {
    // Moved into a local first: the pending slot is already empty when _apply_import runs, and the
    // world it is given does not depend on that slot.
    const WorldFile file = std::move(*pending_import);
    pending_import.reset();
    _apply_import(file);
  } else {
    pending_import.reset();
  }
}

// Adds one button per table row to the given column. A new action needs a row here and a handler
// without parameters.
void GranulGrid::_add_share_row(Control* column) {
  if (!column) return;
  const float s = static_cast<float>(_get_ui_scale());
  auto* row = column->add<HBox>("ShareRow");
  row->separation = 6 * s;
  struct ShareAction {
    const char* name;
    const char* icon;
    const char* key;
    void (GranulGrid::*run)();
  };
  static constexpr ShareAction ACTIONS[] = {
      {"ShareClipBtn", "\xF0\x9F\x8E\x9E\xEF\xB8\x8F", "share_clip", &GranulGrid::_on_share_clip_pressed},  // 🎞️
      {"ShareWorldBtn", "\xF0\x9F\x93\xA4", "share_world", &GranulGrid::_on_share_world_pressed},           // 📤
      {"ShareOpenBtn", "\xF0\x9F\x93\xA5", "share_open", &GranulGrid::_on_share_open_pressed},              // 📥
      {"ShareLinkBtn", "\xF0\x9F\x94\x97", "share_link", &GranulGrid::_on_share_link_pressed},              // 🔗
  };
  for (const ShareAction& a : ACTIONS) {
    auto* b = row->add<Button>(a.name, std::string(a.icon) + " " + _tr(a.key));
    b->font = _get_safe_font();
    b->font_size = 17 * s;
    b->custom_minimum_size = {0, 45 * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    b->set_all_styles(_flat_style({0.15f, 0.15f, 0.18f, 1.0f}, {0.6f, 0.5f, 0.2f, 1.0f}, 1, 8 * s));
    // The member pointer is copied into the handler, which runs long after this loop has ended.
    b->pressed.connect([this, run = a.run] {
      _play_action_sound("ui_click");
      (this->*run)();
    });
  }
}

void GranulGrid::_on_share_clip_pressed() { _share_clip(); }
// Slot 0 stands for the current world; saved slots count from 1.
void GranulGrid::_on_share_world_pressed() { _export_world(0); }
void GranulGrid::_on_share_link_pressed() { _copy_share_link(); }
void GranulGrid::_on_share_open_pressed() {
  // The browser has a file picker; on the desktop a file comes by the window or the command line.
  if (engine::web::in_browser())
    engine::web::pick_file(".granul");
  else
    _show_share_notice(_tr("share_open_hint"), 8.0);
}
