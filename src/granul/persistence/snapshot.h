#pragma once
// The stored form of the cell world: a Variant map of the per-cell arrays, both paint layers and
// the NPC records, compressed with Zstandard. Used by the rotation cache and the save slots. The
// whole game's snapshot is taken and mapped by the game (game/game_snapshot.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/variant.h"

// Bounds a snapshot must keep to be read at all.
constexpr int MAX_SNAPSHOT_SIDE = 4096;
constexpr int MAX_SNAPSHOT_VARIANT = 2;
// The largest decompressed snapshot: five arrays of the largest grid (one of them 64-bit) with
// room for the NPC records and the lab data.
constexpr std::size_t MAX_SNAPSHOT_BYTES =
    std::size_t{MAX_SNAPSHOT_SIDE} * MAX_SNAPSHOT_SIDE * (4 * 4 + 8) + (std::size_t{32} << 20);

// The NPC kinds a stored record may name.
bool is_known_npc_kind(std::string_view kind);

// Every check a snapshot must pass before it may touch the world: a map; "width" and "height"
// together, whole and in [1, MAX_SNAPSHOT_SIDE]; every array exactly width x height of its own
// integer width; cell words with ids below 2048, bits 16-23 clear and variants 0-2; "npcs" a list
// of maps, each with an integer-point "pos" and a known "type"; the other known keys of their
// types. False with the reason.
bool validate_snapshot(const engine::io::Variant& snapshot, std::string* reason);

// The stored form: encode_snapshot's bytes end with Zstandard's checksum of their content, and
// decode_snapshot refuses bytes whose checksum does not match (a damaged file, reason "damaged
// compressed data: ..."). Bytes written before files carried the checksum decode as before.
// Compressed bytes -> a validated snapshot, or nullopt with the reason.
std::optional<engine::io::Variant> decode_snapshot(std::string_view bytes, std::string* reason,
                                                   std::size_t max_bytes = MAX_SNAPSHOT_BYTES);
std::string encode_snapshot(const engine::io::Variant& snapshot);
// The checksum a stored world ends with (what names it, for its picture); nullopt for bytes
// without one. Read from the bytes as they are: decode_snapshot is what verifies it.
std::optional<std::uint32_t> snapshot_checksum(std::string_view bytes);
