#pragma once
// The desktop's folders for the user's own files (pictures, documents), as the XDG user
// directories name them, and file names made of the date and time.
#include <string>
#include <string_view>

#include "engine/platform/platform.h"

namespace engine::platform {

// The folder for key ("PICTURES", "DOCUMENTS"): $XDG_<KEY>_DIR when set to an absolute path,
// else the entry in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs: what
// xdg-user-dir reads), else $HOME/<fallback>. Empty when there is no home either.
std::string xdg_user_dir(std::string_view key, std::string_view fallback);

// prefix-YYYY-MM-DD_HH-MM-SS + extension (extension with its dot).
std::string dated_file_name(std::string_view prefix, const LocalDateTime& t, std::string_view extension);

// A path in folder for name that no file holds yet: name itself, else name with -2, -3... before
// its extension. The folder is made when missing; empty when it cannot be.
std::string unused_path_in(const std::string& folder, const std::string& name);

// Puts text on the system clipboard; false when there is none.
bool set_clipboard_text(const std::string& text);

}  // namespace engine::platform
