#pragma once
// A small tagged value for stored records: null, bool, 64-bit int, real, string, 2D int point,
// int32 and int64 arrays, lists and string-keyed maps. Nothing else can be stored, so a reader
// that accepts only these tags cannot be made to build anything else.
//
// The binary form is ours, versioned and lossless (reals keep their exact bits, NaN included).
// The decoder validates as it goes: known tags only, every length checked against the bytes that
// remain before anything is allocated, bounded nesting, no duplicate map keys, no trailing bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::io {

struct Point2i {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point2i&) const = default;
};

class Variant {
 public:
  // The numbers are the stored type tags: never renumber, only add.
  enum class Type : uint8_t {
    Null = 0,
    Bool = 1,
    Int = 2,
    Real = 3,
    String = 4,
    Point = 5,
    Int32Array = 6,
    Int64Array = 7,
    List = 8,
    Map = 9,
  };
  using List = std::vector<Variant>;
  using Map = std::map<std::string, Variant, std::less<>>;

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) : value_(v) {}
  Variant(int v) : value_(int64_t{v}) {}
  Variant(long v) : value_(int64_t{v}) {}
  Variant(long long v) : value_(static_cast<int64_t>(v)) {}
  Variant(unsigned v) : value_(int64_t{v}) {}
  // Values above INT64_MAX wrap; sizes and counts never get there.
  Variant(unsigned long v) : value_(static_cast<int64_t>(v)) {}
  Variant(double v) : value_(v) {}
  Variant(float v) : value_(double{v}) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(std::string_view v) : value_(std::string(v)) {}
  Variant(Point2i v) : value_(v) {}
  Variant(std::vector<int32_t> v) : value_(std::move(v)) {}
  Variant(std::vector<int64_t> v) : value_(std::move(v)) {}
  Variant(List v) : value_(std::move(v)) {}
  Variant(Map v) : value_(std::move(v)) {}

  Type type() const { return static_cast<Type>(value_.index()); }
  bool is_null() const { return type() == Type::Null; }
  bool is_bool() const { return type() == Type::Bool; }
  bool is_int() const { return type() == Type::Int; }
  bool is_real() const { return type() == Type::Real; }
  bool is_number() const { return is_int() || is_real(); }
  bool is_string() const { return type() == Type::String; }
  bool is_point() const { return type() == Type::Point; }
  bool is_int32_array() const { return type() == Type::Int32Array; }
  bool is_int64_array() const { return type() == Type::Int64Array; }
  bool is_list() const { return type() == Type::List; }
  bool is_map() const { return type() == Type::Map; }

  // Reads with a fallback for any other type. as_real also reads an int; as_int does not read a real.
  bool as_bool(bool fallback = false) const;
  int64_t as_int(int64_t fallback = 0) const;
  double as_real(double fallback = 0.0) const;
  std::string as_string(std::string_view fallback = {}) const;
  Point2i as_point(Point2i fallback = {}) const;

  // Pointers to the held value, or nullptr for any other type.
  const std::string* string_if() const { return std::get_if<std::string>(&value_); }
  const Point2i* point_if() const { return std::get_if<Point2i>(&value_); }
  const std::vector<int32_t>* int32_array_if() const { return std::get_if<std::vector<int32_t>>(&value_); }
  std::vector<int32_t>* int32_array_if() { return std::get_if<std::vector<int32_t>>(&value_); }
  const std::vector<int64_t>* int64_array_if() const { return std::get_if<std::vector<int64_t>>(&value_); }
  std::vector<int64_t>* int64_array_if() { return std::get_if<std::vector<int64_t>>(&value_); }
  const List* list_if() const { return std::get_if<List>(&value_); }
  List* list_if() { return std::get_if<List>(&value_); }
  const Map* map_if() const { return std::get_if<Map>(&value_); }
  Map* map_if() { return std::get_if<Map>(&value_); }

  // Map access. find gives nullptr when this is not a map or the key is missing; has is find != null.
  const Variant* find(std::string_view key) const;
  Variant* find(std::string_view key);
  bool has(std::string_view key) const { return find(key) != nullptr; }
  // Turns a null into an empty map first; on any other non-map type it replaces the value by a map.
  Variant& operator[](std::string_view key);
  // Sets or replaces one key (same conversion as operator[]).
  void set(std::string_view key, Variant value) { (*this)[key] = std::move(value); }
  // Size of a list, map, string or array; 0 for the rest.
  size_t size() const;

  // Equality compares reals by their bits, so a decoded NaN equals the NaN that was stored.
  bool operator==(const Variant& other) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Point2i, std::vector<int32_t>, std::vector<int64_t>,
               List, Map>
      value_;
};

struct VariantLimits {
  // Lists and maps nested deeper than this are refused (the decoder recurses).
  size_t max_depth = 64;
  // The largest decompressed form decompress_variant accepts; checked before allocating.
  size_t max_decompressed_bytes = size_t{512} << 20;
};

// The binary form: "GVAR", a version byte, then the value.
std::string encode_variant(const Variant& value);
// nullopt for anything that is not exactly one well-formed value; *error says why.
std::optional<Variant> decode_variant(std::string_view bytes, std::string* error = nullptr,
                                      const VariantLimits& limits = {});

// The same, inside one Zstandard frame that records its decompressed size and ends with a
// checksum of its content. Decompressing verifies the checksum when the frame has one (frames
// written before it existed have none and read as before).
std::string compress_variant(const Variant& value, int level = 3);
// The content checksum at the end of such a frame, read without decompressing (and without
// verifying it); nullopt for a frame whose header says it has none.
std::optional<std::uint32_t> compressed_content_checksum(std::string_view bytes);
std::optional<Variant> decompress_variant(std::string_view bytes, std::string* error = nullptr,
                                          const VariantLimits& limits = {});

}  // namespace engine::io
