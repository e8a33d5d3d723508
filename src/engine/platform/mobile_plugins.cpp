/*
 * Holds the process's one plug-in table, built empty on first use.
 */
#include "engine/platform/mobile_plugins.h"

namespace engine::platform {

MobilePlugins& mobile_plugins() {
  static MobilePlugins plugins;
  return plugins;
}

}  // namespace engine::platform
