// The rating prompt arrives with onboarding; the frame loop counts the play time toward it.
#include "granul/granul_grid.h"

void GranulGrid::_show_rating_prompt() {}
