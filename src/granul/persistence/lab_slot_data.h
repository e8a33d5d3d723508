#pragma once
// The lab keeps its slots as JSON (lab_state.json); a save slot stores them as plain values.
#include <nlohmann/json.hpp>

#include "engine/io/variant.h"

// Objects become maps, arrays lists, whole numbers ints (beyond 64 bits: reals), the rest as is.
engine::io::Variant variant_from_json(const nlohmann::json& j);
// Maps become objects, lists and integer arrays arrays, points [x, y]; reals that are not finite
// become null (JSON has no form for them).
nlohmann::json json_from_variant(const engine::io::Variant& v);
