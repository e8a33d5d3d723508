// Granul: the program is granul_main (src/granul/game/command_line.h), so tests can run it.
#include "granul/game/command_line.h"

int main(int argc, char** argv) { return granul_main(argc, argv); }
