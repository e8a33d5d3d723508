// tools_settings.json arrives with the settings files; until then the defaults stand.
#include "granul/granul_grid.h"

void GranulGrid::_load_tool_settings() {}
