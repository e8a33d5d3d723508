// The interface's core.
#include "granul/hud/hud.h"

Hud::Hud() = default;
Hud::~Hud() = default;
