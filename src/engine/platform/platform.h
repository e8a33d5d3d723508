#pragma once
// System services: what the game asks of the machine it runs on. Failures are logged and
// otherwise ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// "Linux", "Windows", "Mac OS X", "Android", "iOS", ...
std::string platform_name();
bool is_mobile();

enum class Orientation { SensorPortrait, SensorLandscape, Sensor };
// Mobile systems rotate the screen as asked; a desktop window keeps its shape.
void request_orientation(Orientation o);

// A text field of the interface has the focus (on) or lost it: the system's text input (a phone's
// on-screen keyboard, a desktop input method) opens with the field's text or closes. The last
// call wins; text_input_on() says which it was.
void set_text_input(bool on, std::string_view text = {});
bool text_input_on();

// The game has something open that a back press should close (a phone's back gesture or button,
// which reaches the game as Escape). In the browser the page then keeps a history entry of its
// own, so that back stays in the game rather than leaving the page; elsewhere back is a key
// already and only the flag is kept. The last call wins; back_wanted() says which it was.
void set_back_wanted(bool on);
bool back_wanted();

// Full screen for the page in the browser (a phone then lets the orientation be locked);
// elsewhere there is no such control.
bool can_go_fullscreen();
void toggle_fullscreen();

// The graphics adapter, as the driver names it; "none" with no GPU (headless runs).
std::string gpu_adapter_name();
void set_gpu_adapter_name(std::string name);

std::int64_t unix_time();   // seconds
std::int64_t ticks_msec();  // milliseconds since the process started
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 = Sunday
};
LocalDateTime local_date_time();

// The system locale as "ll" or "ll_CC" ("en" when unknown).
std::string system_locale();

// Opens a web page in the system browser; false when it could not.
bool open_url(std::string_view url);
// A native message box; on headless runs (or without a display) the text goes to the log.
void alert(std::string_view title, std::string_view text);
// Headless runs never open system windows.
void set_headless(bool headless);

// Resources shipped with the game: GRANUL_ASSETS when set, else the first folder of
// asset_search_dirs() that holds them (found relative to the executable, never a path fixed at
// build time, so the build folder and an installed tree both work).
std::string asset_path(std::string_view relative);
std::optional<std::string> asset_dir();
std::vector<std::string> asset_search_dirs();
// Why a folder cannot be the game's assets ("does not exist", "is not a folder", "holds no
// translations/en.json"), or empty when it holds them: GRANUL_ASSETS gets the check the folders
// looked in get.
std::string asset_folder_problem(const std::string& dir);
// The folder the running executable is in.
std::string executable_dir();
// A resource's text: a regular file of at most a few megabytes (engine::io::read_file_path).
bool read_text_file(const std::string& path, std::string& out);

// The per-user data directory, ending in '/'. Tests point it at a temporary folder.
std::string user_data_dir();
void set_user_data_dir(std::string dir);

}  // namespace engine::platform
