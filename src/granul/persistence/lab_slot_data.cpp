/*
 * Converts between JSON and the stored value type, one recursive function for each direction, both
 * building a new tree and leaving the source untouched. The round trip keeps the content but not
 * every type: points and integer arrays become JSON arrays and come back as plain lists.
 */
#include "granul/persistence/lab_slot_data.h"

#include <cmath>
#include <limits>


using engine::io::Variant;

Variant variant_from_json(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return Variant(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return Variant(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = j.get<std::uint64_t>();
      // Non-negative whole numbers are parsed as unsigned, so ordinary counts pass through here.
      // 9223372036854775807 still fits an int; one more becomes a real, which holds about 16
      // digits exactly.
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return Variant(static_cast<std::int64_t>(u));
      return Variant(static_cast<double>(u));
    }
    case nlohmann::json::value_t::number_float: return Variant(j.get<double>());
    case nlohmann::json::value_t::string: return Variant(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      Variant::List items;
      for (const auto& item : j) items.push_back(variant_from_json(item));
      return Variant(std::move(items));
    }
    case nlohmann::json::value_t::object: {
      Variant::Map entries;
      for (const auto& [key, item] : j.items()) entries.emplace(key, variant_from_json(item));
      return Variant(std::move(entries));
    }
    // Null lands here, and so do binary and discarded values, which have no counterpart.
    default: return Variant();
  }
}

nlohmann::json json_from_variant(const Variant& v) {
  switch (v.type()) {
    case Variant::Type::Null: return nullptr;
    case Variant::Type::Bool: return v.as_bool();
    case Variant::Type::Int: return v.as_int();
    case Variant::Type::Real: {
      const double d = v.as_real();
      return std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(nullptr);
    }
    case Variant::Type::String: return *v.string_if();
    case Variant::Type::Point: return nlohmann::json::array({v.point_if()->x, v.point_if()->y});
    case Variant::Type::Int32Array: return nlohmann::json(*v.int32_array_if());
    case Variant::Type::Int64Array: return nlohmann::json(*v.int64_array_if());
    case Variant::Type::List: {
      // Started as an explicit array, because a default json value is null and an empty list must
      // come out as []. The map below does the same with {}.
      nlohmann::json out = nlohmann::json::array();
      for (const Variant& item : *v.list_if()) out.push_back(json_from_variant(item));
      return out;
    }
    case Variant::Type::Map: {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& [key, item] : *v.map_if()) out[key] = json_from_variant(item);
      return out;
    }
  }
  return nullptr;
}
