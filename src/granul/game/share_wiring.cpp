// What sharing needs of the game: the world's bytes out, a world from outside in as one undo
// step, the playfield's frames for the clip, and the interface's look and clock.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "granul/game/game_snapshot.h"
#include "granul/granul_grid.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/persistence/save_slots.h"
#include "granul/persistence/saves.h"
#include "granul/persistence/snapshot.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render.h"
#include "granul/share/share.h"

using engine::io::Variant;

namespace {
// Connects sharing to the game: an adapter answers Share's requests by calling the grid, and the
// grid's own methods do the work behind it. Going out, the live world or a saved slot becomes one
// world file, with an empty picture when none can be had. Coming in, a decoded world replaces the
// present one between two history states. For clips, the frame method gathers views of the
// rendered cells, palette, background and paint, and hands them to Share's recorder in a single
// call.
class GameShareSurroundings : public ShareSurroundings {
 public:
  explicit GameShareSurroundings(GranulGrid& g) : g_(g) {}
  std::string world_bytes(bool with_picture) override { return g_._export_world_bytes(with_picture); }
  std::string slot_bytes(int slot) override { return g_._export_slot_bytes(slot); }
  bool world_has_content() const override { return g_._world_has_content(); }
  void open_world(const WorldFile& file) override { g_._open_shared_world(file); }
  engine::platform::LocalDateTime now() const override {
    return g_.saves.now();
  }
  bool has_app() const override { return g_.app != nullptr; }
  void run_after(double seconds, std::function<void()> fn) override { g_._run_after(seconds, std::move(fn)); }
  std::string tr(std::string_view key) override { return g_.hud._tr(key); }
  engine::ui::Control* ui_root() override { return g_.hud.ui_root(); }
  float ui_scale() const override { return static_cast<float>(g_.hud._get_ui_scale()); }
  std::shared_ptr<engine::Font> font() override { return g_.hud._get_safe_font(); }
  engine::Vec2 viewport_size() const override { return g_._viewport_size(); }
  engine::Canvas& canvas() override { return g_._canvas(); }
  void click() override { g_.hud._play_action_sound("ui_click"); }
  void holds_pointer(engine::ui::Control* surface) override { g_._track_pointer_over_ui(surface); }
  void released_pointer() override { g_._pointer_left_ui(); }

 private:
  GranulGrid& g_;
};
}  // namespace

std::unique_ptr<Share> GranulGrid::_make_share() {
  // Share owns the adapter, and the adapter holds only a reference to this grid, so the Share must
  // not outlive the grid.
  return std::make_unique<Share>(std::make_unique<GameShareSurroundings>(*this));
}

std::string GranulGrid::_export_world_bytes(bool with_picture) {
  Variant snapshot = build_world_snapshot(*this);
  snapshot["name"] = "Granul";
  snapshot["date"] = save_date_text(saves.now());
  snapshot["lab_data"] = _get_lab_data_for_save();
  std::string png;
  if (with_picture) {
    const engine::Image pic = _compose_slot_picture();
    // A picture that cannot be encoded is dropped, along with anything half written, and the world
    // is still exported without it.
    if (!pic.empty() && !engine::encode_png(pic, png)) png.clear();
  }
  return encode_world_file(grid_width, grid_height, encode_snapshot(snapshot), png);
}

std::string GranulGrid::_export_slot_bytes(int slot) {
  const std::string file = slot_snapshot_file(slot);
  if (file.empty()) return {};
  // The wait comes before the read, so a save still being written to this slot is not read too
  // early.
  saves._wait_for_writer();
  auto bytes = engine::io::read_data_file(file, engine::io::SNAPSHOT_FILE_LIMIT);
  if (!bytes) return {};
  std::string reason;
  auto snapshot = decode_snapshot(*bytes, &reason);
  if (!snapshot || !snapshot->has("width")) {
    engine::log_line("share: slot " + std::to_string(slot) + " cannot be exported (" + reason + ")");
    return {};
  }
  const int w = static_cast<int>(snapshot->find("width")->as_int());
  const int h = static_cast<int>(snapshot->find("height")->as_int());
  // The sides are tested before the product, so a side over the limit is refused without being
  // multiplied.
  if (w > MAX_SHARED_SIDE || h > MAX_SHARED_SIDE || long{w} * h > MAX_SHARED_CELLS) return {};
  std::string png;
  // The picture is optional: when it is missing, unreadable or too large, the slot goes out
  // without one.
  if (auto pic = engine::io::read_data_file(slot_picture_file(slot), engine::io::PICTURE_FILE_LIMIT))
    if (pic->size() <= MAX_WORLD_PICTURE_BYTES) png = std::move(*pic);
  // The slot's own bytes, as they are: the snapshot codec is not run twice.
  return encode_world_file(w, h, *bytes, png);
}

bool GranulGrid::_world_has_content() const {
  // People are not stored in the cells, so a world holding only people has to be recognised here.
  if (!people._npcs().empty()) return true;
  return std::any_of(cells.begin(), cells.end(), [](std::int32_t w) { return w != 0; });
}

void GranulGrid::_open_shared_world(const WorldFile& file) {
  // The world as it is now is the step undo goes back to.
  history.save_history_state();
  // The file's world goes into an emptied grid, and the state saved after it is the opened world
  // itself, which gives redo something to return to.
  _clear_all();
  _map_grid_data(file.snapshot);
  history.save_history_state();
  render._update_texture();
  render._request_overlay();
}

void GranulGrid::_record_clip_frame() {
  // The division is whole: a CLIP_FPS of 20 would take every third frame, while 25 gives 60 / 25 =
  // 2, so every second one. CLIP_FPS has to stay between 1 and 60, since a larger value makes the
  // divisor zero.
  if (!CLIPS_AVAILABLE || _frame_count % (60 / CLIP_FPS) != 0) return;
  _capture_clip_frame();
}

void GranulGrid::_capture_clip_frame() {
  // Only the top rows, those of the current playfield, are recorded. The clamp keeps n within the
  // grid: 100 columns by 50 rows make n 5000 and a frame of 20000 bytes.
  const int rows = std::clamp(dynamic_grid_height, 0, grid_height);
  const std::size_t n = static_cast<std::size_t>(grid_width) * rows;
  std::span<const std::uint8_t> frame(render.frame_bytes());
  if (frame.size() < n * 4) {
    if (cells.size() < n) return;
    frame = {reinterpret_cast<const std::uint8_t*>(cells.data()), n * 4};  // little-endian words
  }
  // Declared outside the branch because palette may point into it until the capture below. It is
  // gone when this method returns, so the recorder cannot keep the span.
  std::vector<std::uint8_t> own_palette;
  std::span<const std::uint8_t> palette(render.palette_bytes());
  if (palette.empty()) {
    build_palette_bytes(*this, own_palette);
    palette = own_palette;
  }
  std::span<const std::uint8_t> bg;
  const engine::Image& background_img = paint.background_img();
  // The width must match exactly, because the pixels are cut as one run of rows and another width
  // would shift each row against the cells. Otherwise bg stays empty.
  if (background_img.width == grid_width && background_img.pixels.size() >= n * 4)
    bg = std::span(background_img.pixels).first(n * 4);
  std::span<const std::int32_t> element_paint;
  if (cell_paint_colors.size() >= n) element_paint = std::span(cell_paint_colors).first(n);
  share._clip_recorder().capture(grid_width, rows, frame, palette, bg, element_paint);
}
