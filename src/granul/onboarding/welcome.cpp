// The welcome message arrives with onboarding.
#include "granul/granul_grid.h"

void GranulGrid::_show_welcome_message() {}
