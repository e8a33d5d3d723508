// Where each kind's own behaviour joins the turn. Healing, melee and archery, the zombies' hunt
// and the miners' digging are the next NPC rules to land (`_attack_npc`, `_convert_to_zombie`,
// `_shoot_arrow`, `_miner_dig` are theirs); until then every kind lives by the shared mind and
// walks by the shared movement.
#include "granul/granul_grid.h"
#include "granul/npc/npc_turn.h"

// Step M7 for a medic: patient and danger search, fleeing, healing and wandering.
void GranulGrid::_run_medic_rules(NpcTurn&) {}

// After M10 for warriors, archers and bombers: flee, wander, close in and strike, shoot.
void GranulGrid::_run_fighter_rules(NpcTurn&) {}

// After M10 for a zombie tank: shamble, strike and throw blocks torn from the world.
void GranulGrid::_run_zombie_tank_rules(NpcTurn&) {}

// After M10 for a zombie: shamble and bite.
void GranulGrid::_run_zombie_rules(NpcTurn&) {}

// After the kind rules for a miner: ramps, galleries, beams and the saboteur's end.
void GranulGrid::_run_miner_rules(NpcTurn&) {}

// Turn step 7: a bitten or acid-burnt NPC below a fifth of its hit points may rise as a zombie.
void GranulGrid::_roll_zombie_infection(NpcRecord&) {}
