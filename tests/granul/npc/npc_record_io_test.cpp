// The stored form of an NPC record: every key, a lossless round trip, null references.
#include <random>
#include <set>

#include "granul/npc/npc_record_io.h"
#include "npc_fixture.h"

using engine::io::Variant;

namespace {
// Every key of the record, as the snapshots name them.
const std::set<std::string> ALL_KEYS = {"id",
                                        "type",
                                        "team",
                                        "pos",
                                        "dir",
                                        "hp",
                                        "max_hp",
                                        "atk_dmg",
                                        "knockback_mult",
                                        "cowardice",
                                        "precision",
                                        "heal_power",
                                        "is_fire_variant",
                                        "attack_cooldown",
                                        "hit_flash",
                                        "hit_type",
                                        "vx",
                                        "vy",
                                        "fall_depth",
                                        "stuck_timer",
                                        "last_pos_x",
                                        "emoji_timer",
                                        "current_emoji",
                                        "has_spotted_enemy",
                                        "miss_counter",
                                        "dig_timer",
                                        "mine_state",
                                        "state_steps",
                                        "last_dig_time",
                                        "spawn_y",
                                        "idle_emote_timer",
                                        "last_dir",
                                        "last_render_x",
                                        "last_render_y",
                                        "last_render_lying",
                                        "is_lying",
                                        "lying_timer",
                                        "social_timer",
                                        "social_cooldown",
                                        "social_target",
                                        "social_topic",
                                        "recently_bored",
                                        "is_leader",
                                        "morale_boost_timer",
                                        "dance_timer",
                                        "recently_celebrated",
                                        "celebration_mode",
                                        "celebration_fw_timer",
                                        "contagion_wait_timer",
                                        "is_fleeing",
                                        "morale_broken",
                                        "zombie_infected",
                                        "zombie_checked",
                                        "cached_target",
                                        "cached_closest_enemy",
                                        "cached_closest_ally",
                                        "cached_ally_dist",
                                        "bump_counter",
                                        "saboteur_start_x",
                                        "saboteur_bounces",
                                        "manual_dig_timer"};

// A record whose every field differs from its default.
NpcRef odd_record(std::mt19937& rng) {
  // Floats are drawn across -500 to 500 with no rounding to neat values. The round trip test
  // compares them with EXPECT_EQ, so even a small loss of precision on the way to the file and
  // back would show.
  std::uniform_real_distribution<float> r(-500.0f, 500.0f);
  std::uniform_int_distribution<int> i(-100000, 100000);
  // The four references stay empty here. The stored form writes null for them even when they are
  // set, so filling them in would add nothing to the round trip.
  auto n = std::make_shared<NpcRecord>();
  // A new float field of the record has to join this list. Left out, it keeps its default, and a
  // round trip that lost its key would read the same default back and still pass.
  for (float* f : {&n->hp,
                   &n->max_hp,
                   &n->atk_dmg,
                   &n->knockback_mult,
                   &n->cowardice,
                   &n->precision,
                   &n->heal_power,
                   &n->attack_cooldown,
                   &n->vx,
                   &n->vy,
                   &n->stuck_timer,
                   &n->emoji_timer,
                   &n->dig_timer,
                   &n->state_steps,
                   &n->idle_emote_timer,
                   &n->lying_timer,
                   &n->social_timer,
                   &n->social_cooldown,
                   &n->morale_boost_timer,
                   &n->dance_timer,
                   &n->celebration_fw_timer,
                   &n->contagion_wait_timer,
                   &n->cached_ally_dist,
                   &n->manual_dig_timer})
    *f = r(rng);
  // Values up to 100000 either way go into fields such as dir and team, far outside what a running
  // game gives them. The stored form must carry them as they are, without clamping.
  for (int* v : {&n->id, &n->team, &n->pos_x, &n->pos_y, &n->dir, &n->hit_flash, &n->fall_depth, &n->last_pos_x,
                 &n->miss_counter, &n->spawn_y, &n->last_dir, &n->celebration_mode, &n->bump_counter,
                 &n->saboteur_start_x, &n->saboteur_bounces})
    *v = i(rng);
  // The flags are set rather than drawn. A drawn flag would often be false, which is also what
  // is_lying reads as when it has no usable value, so a lost key could go unnoticed.
  for (bool* b : {&n->is_fire_variant, &n->has_spotted_enemy, &n->last_render_lying, &n->is_lying, &n->recently_bored,
                  &n->is_leader, &n->recently_celebrated, &n->is_fleeing, &n->morale_broken, &n->zombie_infected,
                  &n->zombie_checked})
    *b = true;
  // These texts are plain assignments, while the type, the hit type and the mine state use names
  // the game knows. Unknown names are covered by the last test of this group.
  n->type = "zombie_tank";
  n->hit_type = "electric";
  n->current_emoji = "🎵";
  n->mine_state = "saboteur";
  // The candle is two code points, a symbol followed by a variation selector. Text that was cut or
  // normalised on the way would no longer compare equal.
  n->social_topic = "🕯️";
  // 2^40 is 1099511627776, which needs more than 32 bits. If the time passed through a 32-bit
  // integer, only the low bits would remain and it would come back as 0.
  n->last_dig_time = 1LL << 40;
  // The render anchor is optional, so it cannot stand in the list of plain int pointers above and
  // gets its draws here.
  n->last_render_x = i(rng);
  n->last_render_y = i(rng);
  return n;
}
}  // namespace

// Holds the writer to the exact key list. Adding, renaming or dropping a key of the stored form
// fails here until ALL_KEYS is changed with it.
TEST(NpcRecordIo, EveryKeyIsWrittenAndReferencesAreNull) {
  auto partner = std::make_shared<NpcRecord>();
  auto n = std::make_shared<NpcRecord>();
  // The partner stays alive until the test ends, so a null in the result comes from the writer's
  // rule and not from a reference that had expired. Two references are set and two left empty, and
  // the four must look alike.
  n->social_target = partner;
  n->cached_target = partner;
  n->last_render_x = 3;
  n->last_render_y = 4;
  const Variant v = npc_to_variant(*n);
  // Comparing whole sets catches a key too many as well as a key too few.
  std::set<std::string> keys;
  for (const auto& [key, value] : *v.map_if()) keys.insert(key);
  EXPECT_EQ(keys, ALL_KEYS);
  for (const char* ref : {"social_target", "cached_target", "cached_closest_enemy", "cached_closest_ally"})
    EXPECT_TRUE(v.find(ref)->is_null()) << ref;
  // Both coordinates share the one key pos as a point, which is why ALL_KEYS has no pos_x or
  // pos_y.
  EXPECT_TRUE(v.find("pos")->is_point());
  // The kind of number matters as well as its value: hp must be stored as a real and team as an
  // integer.
  EXPECT_TRUE(v.find("hp")->is_real());
  EXPECT_TRUE(v.find("team")->is_int());
}

// The fixed seed gives the same twenty records on each run with a given standard library, so a
// failing trial can be repeated.
TEST(NpcRecordIo, RoundTripThroughTheBinaryFormIsLossless) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 20; ++trial) {
    const NpcRef n = odd_record(rng);
    const Variant stored = npc_to_variant(*n);
    const auto decoded = engine::io::decode_variant(engine::io::encode_variant(stored));
    // Decoding can fail and the result is dereferenced next, so the trial has to stop here instead
    // of going on with an empty value.
    ASSERT_TRUE(decoded);
    const NpcRef back = npc_from_variant(*decoded);
    ASSERT_TRUE(back);
    // Comparing the two stored forms covers every key at once, but it would also hold if the
    // writer ignored a field and wrote a constant. The checks on the records themselves close that
    // gap for a few fields of different types.
    EXPECT_EQ(npc_to_variant(*back), stored);
    EXPECT_EQ(back->pos_x, n->pos_x);
    EXPECT_EQ(back->hp, n->hp);
    EXPECT_EQ(back->last_dig_time, n->last_dig_time);
    EXPECT_EQ(back->last_render_x, n->last_render_x);
    EXPECT_EQ(back->social_topic, n->social_topic);
  }
  // An unpainted record keeps its render anchor absent.
  const NpcRef fresh = npc_from_variant(npc_to_variant(NpcRecord{}));
  EXPECT_FALSE(fresh->last_render_x.has_value());
}

// Reading is lenient key by key: numbers convert between integer and real, while a value of
// another kind counts as absent and leaves the default.
TEST(NpcRecordIo, AbsentOrMistypedKeysReadAsDefaults) {
  Variant stored = Variant::Map{};
  stored.set("type", "archer");
  stored.set("hp", 42);     // an integer where a real is kept
  stored.set("team", 2.0);  // a whole real where an integer is kept
  // Text under an integer key is not parsed. The direction falls back to 0, and the same goes for
  // the empty list under pos, which is no point.
  stored.set("dir", "left");
  stored.set("pos", Variant::List{});
  // An integer does not pass for a flag, so the 1 here leaves is_lying false, unlike the 42 that
  // is accepted for hp.
  stored.set("is_lying", 1);
  const NpcRef n = npc_from_variant(stored);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->type, "archer");
  EXPECT_FLOAT_EQ(n->hp, 42.0f);
  EXPECT_EQ(n->team, 2);
  EXPECT_EQ(n->dir, 0);
  EXPECT_EQ(n->pos_x, 0);
  EXPECT_FALSE(n->is_lying);
  // This default and the two after it are not zero or empty, so a reader that merely cleared
  // absent fields would fail here.
  EXPECT_EQ(n->last_dir, 1);
  EXPECT_FLOAT_EQ(n->cached_ally_dist, 999.0f);
  EXPECT_EQ(n->social_topic, "🍎");
  // Leniency ends at the outer value: something that is no map gives a null reference, not a
  // record full of defaults, so callers have to check the result.
  EXPECT_EQ(npc_from_variant(Variant(5)), nullptr);
}

// The states the tick branches on are enums inside and their names in a file, both ways; a
// name the game does not know keeps its text and branches as none of the known ones.
TEST(NpcRecordIo, StoredStatesReadAsTheirEnumsAndWriteBackTheirNames) {
  struct Case {
    const char* hit;
    NpcHit hit_value;
    const char* mine;
    MineState mine_value;
  };
  // The last row pairs two names the game does not know. Both read as Unknown, yet the text must
  // come back unchanged, so the enum alone is not enough to write the field.
  for (const Case& c :
       {Case{"none", NpcHit::None, "ramp", MineState::Ramp}, Case{"acid", NpcHit::Acid, "gallery", MineState::Gallery},
        Case{"electric", NpcHit::Electric, "saboteur", MineState::Saboteur},
        Case{"frost", NpcHit::Unknown, "tunnel", MineState::Unknown}}) {
    SCOPED_TRACE(c.hit);
    Variant stored = Variant::Map{};
    stored.set("hit_type", c.hit);
    stored.set("mine_state", c.mine);
    const NpcRef n = npc_from_variant(stored);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->hit_type.value(), c.hit_value);
    EXPECT_EQ(n->mine_state.value(), c.mine_value);
    const Variant back = npc_to_variant(*n);
    EXPECT_EQ(back.find("hit_type")->as_string(), c.hit);
    EXPECT_EQ(back.find("mine_state")->as_string(), c.mine);
  }
  NpcRecord r;
  // Assigning an enum must update the name as well, since the writer puts out the text.
  r.hit_type = NpcHit::Explosive;
  r.mine_state = MineState::Gallery;
  EXPECT_EQ(npc_to_variant(r).find("hit_type")->as_string(), "explosive");
  EXPECT_EQ(npc_to_variant(r).find("mine_state")->as_string(), "gallery");
  // A projectile's type follows the same scheme: it starts as Unknown, compares with text after an
  // enum was assigned, and yields the enum after text was assigned.
  ProjectileRecord p;
  EXPECT_EQ(p.type.value(), ProjectileKind::Unknown);
  p.type = ProjectileKind::ThrownRock;
  EXPECT_EQ(p.type, "thrown_rock");
  p.type = "bomber_bomb";
  EXPECT_EQ(p.type.value(), ProjectileKind::BomberBomb);
}
