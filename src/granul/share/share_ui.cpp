// The sharing row of the save panel, the notice that says where a clip or world went (with the
// clip's progress bar), and the question before a world from outside replaces the player's.
#include <algorithm>

#include "engine/gfx/image.h"
#include "engine/platform/web.h"
#include "engine/ui/containers.h"
#include "engine/ui/widgets.h"
#include "granul/share/share.h"

using namespace engine::ui;

void Share::_show_share_notice(const std::string& text, double seconds) {
  share_message_ = text;
  if (Control* old = share_notice_.get()) old->queue_free();
  share_notice_.reset();
  share_notice_bar_.reset();
  engine::ui::Control* ui_root = game_->ui_root();
  if (!control_alive(ui_root)) return;
  const float s = static_cast<float>(game_->ui_scale());
  const float w = std::min(480.0f * s, static_cast<float>(game_->viewport_size().x) - 20.0f);
  auto* box = ui_root->add<PanelContainer>("ShareNotice");
  box->style = engine::flat_style({0.08f, 0.08f, 0.1f, 0.95f}, {0.6f, 0.5f, 0.2f, 1.0f}, 2, 12 * s);
  box->content_margin = 10 * s;
  box->mouse_filter = MouseFilter::IGNORE;
  box->anchor_left = box->anchor_right = 0.5f;
  box->offset_left = -w / 2;
  box->offset_right = w / 2;
  box->offset_top = 16 * s;
  box->custom_minimum_size = {w, 0};
  auto* col = box->add<VBox>("ShareNoticeColumn");
  col->separation = 8 * s;
  col->mouse_filter = MouseFilter::IGNORE;
  auto* label = col->add<Label>("ShareNoticeText", text);
  label->font = game_->font();
  label->font_size = 18 * s;
  label->autowrap = true;
  label->horizontal_alignment = HAlign::CENTER;
  share_notice_ = box;
  if (seconds > 0.0) {
    const int serial = ++share_notice_serial_;
    game_->run_after(seconds, [this, serial] {
      if (serial != share_notice_serial_) return;  // a newer notice took its place
      if (Control* n = share_notice_.get()) n->queue_free();
      share_notice_.reset();
    });
  } else {
    ++share_notice_serial_;
    // A bar for the clip's progress: a track and its fill.
    auto* track = col->add<Panel>("ShareProgressTrack");
    track->style = engine::flat_style({0.2f, 0.2f, 0.25f, 1.0f}, {0.4f, 0.4f, 0.5f, 1.0f}, 1, 6 * s);
    track->custom_minimum_size = {0, 14 * s};
    track->mouse_filter = MouseFilter::IGNORE;
    auto* fill = track->add<Panel>("ShareProgressFill");
    fill->style = engine::flat_style({0.95f, 0.75f, 0.25f, 1.0f}, {0, 0, 0, 0}, 0, 6 * s);
    fill->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    fill->anchor_right = 0.0f;
    fill->mouse_filter = MouseFilter::IGNORE;
    share_notice_bar_ = fill;
  }
}

void Share::_update_share_progress(float fraction) {
  if (Control* fill = share_notice_bar_.get()) fill->anchor_right = std::clamp(fraction, 0.0f, 1.0f);
}

void Share::_confirm_import() {
  if (!pending_import_) return;
  if (Control* old = import_dialog_.get()) old->queue_free();
  import_dialog_.reset();
  engine::ui::Control* ui_root = game_->ui_root();
  if (!control_alive(ui_root)) return;
  const float s = static_cast<float>(game_->ui_scale());
  auto* cover = ui_root->add<Control>("ImportDialogCover");
  cover->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  cover->mouse_filter = MouseFilter::STOP;
  game_->holds_pointer(cover);
  auto* centre = cover->add<CenterContainer>("ImportDialogCentre");
  centre->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  auto* dialog = centre->add<PanelContainer>("ImportDialog");
  dialog->style = engine::flat_style({0.12f, 0.12f, 0.15f, 0.98f}, {0.15f, 0.56f, 0.96f, 1.0f}, 3, 20 * s);
  dialog->content_margin = 20 * s;
  auto* col = dialog->add<VBox>("ImportDialogColumn");
  col->separation = 20 * s;
  auto* msg = col->add<Label>("ImportDialogMessage", game_->tr("share_import_confirm"));
  msg->font = game_->font();
  msg->font_size = 22 * s;
  msg->autowrap = true;
  msg->horizontal_alignment = HAlign::CENTER;
  msg->custom_minimum_size = {380 * s, 0};
  engine::Image pic;
  if (!pending_import_->picture_png.empty() && engine::decode_png(pending_import_->picture_png, pic, MAX_SHARED_SIDE)) {
    auto tex = game_->canvas().create_texture(pic.width, pic.height, engine::TextureFormat::RGBA8);
    tex->upload(pic.pixels);
    auto* img = col->add<ImageRect>("ImportDialogPicture");
    img->custom_minimum_size = {180 * s, 180 * s};
    img->stretch = StretchMode::KEEP_ASPECT_CENTERED;
    img->owned_texture = std::shared_ptr<engine::Texture>(std::move(tex));
  }
  auto* row = col->add<HBox>("ImportDialogButtons");
  row->separation = 20 * s;
  row->alignment = BoxAlign::CENTER;
  auto make = [&](const std::string& name, const std::string& key, engine::Rgba colour) {
    auto* b = row->add<Button>(name, game_->tr(key));
    b->font = game_->font();
    b->font_size = 22 * s;
    b->custom_minimum_size = {130 * s, 60 * s};
    b->set_all_styles(engine::flat_style(colour, colour, 0, 10));
    return b;
  };
  make("ImportYes", "yes", {0.2f, 0.6f, 0.2f, 1.0f})->pressed.connect([this] {
    game_->click();
    _answer_import(true);
  });
  make("ImportNo", "no", {0.6f, 0.2f, 0.2f, 1.0f})->pressed.connect([this] {
    game_->click();
    _answer_import(false);
  });
  import_dialog_ = cover;
}

void Share::_answer_import(bool yes) {
  if (Control* d = import_dialog_.get()) d->queue_free();
  import_dialog_.reset();
  game_->released_pointer();
  if (!pending_import_) return;
  if (yes) {
    const WorldFile file = std::move(*pending_import_);
    pending_import_.reset();
    _open(file);
  } else {
    pending_import_.reset();
  }
}

void Share::_add_share_row(Control* column) {
  if (!column) return;
  const float s = static_cast<float>(game_->ui_scale());
  auto* row = column->add<HBox>("ShareRow");
  row->separation = 6 * s;
  struct ShareAction {
    const char* name;
    const char* icon;
    const char* key;
    void (*run)(Share&);
  };
  static constexpr ShareAction ACTIONS[] = {
      {"ShareClipBtn", "\xF0\x9F\x8E\x9E\xEF\xB8\x8F", "share_clip",
       [](Share& share) { share._share_clip(); }},                                                         // 🎞️
      {"ShareWorldBtn", "\xF0\x9F\x93\xA4", "share_world", [](Share& share) { share._export_world(0); }},  // 📤
      {"ShareOpenBtn", "\xF0\x9F\x93\xA5", "share_open", [](Share& share) { share._on_share_open_pressed(); }},  // 📥
      {"ShareLinkBtn", "\xF0\x9F\x94\x97", "share_link", [](Share& share) { share._copy_share_link(); }},        // 🔗
  };
  for (const ShareAction& a : ACTIONS) {
    auto* b = row->add<Button>(a.name, std::string(a.icon) + " " + game_->tr(a.key));
    b->font = game_->font();
    b->font_size = 17 * s;
    b->custom_minimum_size = {0, 45 * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    b->set_all_styles(engine::flat_style({0.15f, 0.15f, 0.18f, 1.0f}, {0.6f, 0.5f, 0.2f, 1.0f}, 1, 8 * s));
    b->pressed.connect([this, run = a.run] {
      game_->click();
      run(*this);
    });
  }
}

void Share::_on_share_open_pressed() {
  // The browser has a file picker; on the desktop a file comes by the window or the command line.
  if (engine::web::in_browser())
    engine::web::pick_file(".granul");
  else
    _show_share_notice(game_->tr("share_open_hint"), 8.0);
}
