#pragma once
// A small scene to look at: a sand pile, a pool of water, wood burning, and fireworks bursting
// now and then. Painted through the world's own primitives.
class GranulGrid;

void paint_demo_scene(GranulGrid& g);
// One firework burst over the scene; the demo calls it every 0.8 s.
void demo_firework_burst(GranulGrid& g, int round);
