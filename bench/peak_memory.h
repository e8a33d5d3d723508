#pragma once
// Peak resident memory of a world, each measured in a child process of its own so that one
// world's pages do not count toward the next: the bench re-runs itself with --peak-memory.

// When argv asks for a measurement, builds that world, steps it and prints its peak resident
// memory; returns true (the process then exits). Otherwise false.
bool run_peak_memory_child(int argc, char** argv);

// Prints the peak resident memory of the 1024 x 1024 world and of the game at its largest
// playfield, with bytes per cell over a one-cell world's figure.
void print_peak_memory();
