/*
 * Turns a tagged value into bytes and back, with an optional Zstandard frame around the bytes.
 * Encoding writes a five-byte header and then walks the value recursively, each value as a tag
 * byte followed by its payload, with numbers little-endian on any machine. Decoding runs the same
 * layout through a bounds-checked cursor that stops at the first error, and the result is refused
 * if bytes are left over. The compressed pair wraps these two: compress_variant encodes and then
 * compresses, decompress_variant checks the frame and its size before it allocates, then decodes.
 * The accessors at the top never convert silently except from int to real.
 */
#include "engine/io/variant.h"

#include <bit>
#include <cstring>

#include <zstd.h>

#include "engine/core/compat.h"

namespace engine::io {

// ---- value access -------------------------------------------------------------------------------

bool Variant::as_bool(bool fallback) const {
  const bool* v = std::get_if<bool>(&value_);
  return v ? *v : fallback;
}

int64_t Variant::as_int(int64_t fallback) const {
  const int64_t* v = std::get_if<int64_t>(&value_);
  return v ? *v : fallback;
}

// An int is widened to double, so magnitudes above 2^53 may be rounded; as_int offers no way back,
// because a real could lose its fraction.
double Variant::as_real(double fallback) const {
  if (const double* v = std::get_if<double>(&value_)) return *v;
  if (const int64_t* v = std::get_if<int64_t>(&value_)) return static_cast<double>(*v);
  return fallback;
}

std::string Variant::as_string(std::string_view fallback) const {
  const std::string* v = string_if();
  return v ? *v : std::string(fallback);
}

Point2i Variant::as_point(Point2i fallback) const {
  const Point2i* v = point_if();
  return v ? *v : fallback;
}

// The map's transparent comparator lets the string_view be looked up without building a
// std::string. A null result covers both "not a map" and "no such key"; a key that holds a null
// value still gives a valid pointer.
const Variant* Variant::find(std::string_view key) const {
  const Map* m = map_if();
  if (!m) return nullptr;
  auto it = m->find(key);
  return it == m->end() ? nullptr : &it->second;
}

Variant* Variant::find(std::string_view key) {
  Map* m = map_if();
  if (!m) return nullptr;
  auto it = m->find(key);
  return it == m->end() ? nullptr : &it->second;
}

// A missing key is inserted holding null, so even reading through this changes the map; use find
// to look without inserting. Whatever a non-map value held is discarded.
Variant& Variant::operator[](std::string_view key) {
  if (!is_map()) value_ = Map{};
  Map& m = std::get<Map>(value_);
  auto it = m.find(key);
  if (it == m.end()) it = m.emplace(std::string(key), Variant{}).first;
  return it->second;
}

// Strings count bytes, not characters. A point, a number, a bool and null all give 0, the same as
// an empty container, so 0 alone does not tell them apart.
size_t Variant::size() const {
  switch (type()) {
    case Type::String: return string_if()->size();
    case Type::Int32Array: return int32_array_if()->size();
    case Type::Int64Array: return int64_array_if()->size();
    case Type::List: return list_if()->size();
    case Type::Map: return map_if()->size();
    default: return 0;
  }
}

bool Variant::operator==(const Variant& other) const {
  // Types must match first: the int 1 and the real 1.0 are different, and the std::get below
  // relies on both sides holding a double.
  if (type() != other.type()) return false;
  if (const double* a = std::get_if<double>(&value_))
    return bit_cast<uint64_t>(*a) == bit_cast<uint64_t>(std::get<double>(other.value_));
  // Lists and maps compare their items through this same operator, so the bitwise rule for reals
  // holds at any depth. By that rule 0.0 and -0.0 differ.
  return value_ == other.value_;
}

// ---- encoding -----------------------------------------------------------------------------------

namespace {

constexpr char MAGIC[4] = {'G', 'V', 'A', 'R'};
// The reader accepts exactly this number, so raising it without teaching skip_header the earlier
// one makes all existing records unreadable.
constexpr uint8_t FORMAT_VERSION = 1;
constexpr size_t HEADER_SIZE = sizeof(MAGIC) + 1;

// Lowest byte first, by shifting, so the result does not depend on the machine: 300 (0x12C)
// becomes 2C 01 00 00.
void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_u64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Arrays are stored little-endian; on a little-endian machine that is a plain copy.
template <typename T>
void put_array(std::string& out, const std::vector<T>& values) {
  // The prefix counts elements, not bytes: the int32 values {1, -1} are stored as 02 00 00 00,
  // then 01 00 00 00, then FF FF FF FF.
  put_u32(out, static_cast<uint32_t>(values.size()));
  if constexpr (std::endian::native == std::endian::little) {
    size_t at = out.size();
    out.resize(at + values.size() * sizeof(T));
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (!values.empty()) std::memcpy(out.data() + at, values.data(), values.size() * sizeof(T));
  } else {
    for (T v : values) {
      // Shifting an unsigned copy keeps the exact two's complement bits of negative values.
      auto u = static_cast<std::make_unsigned_t<T>>(v);
      for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
  }
}

// Length in bytes, then the bytes with no terminator, so embedded zeros survive: "ab" is 02 00 00
// 00 61 62.
void put_string(std::string& out, std::string_view s) {
  put_u32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}

void encode_into(std::string& out, const Variant& v) {
  // type() is the index of the alternative held in value_, so the order of alternatives there is
  // part of the stored format and must match the Type numbers.
  out.push_back(static_cast<char>(v.type()));
  switch (v.type()) {
    case Variant::Type::Null: break;
    case Variant::Type::Bool: out.push_back(v.as_bool() ? 1 : 0); break;
    case Variant::Type::Int: put_u64(out, static_cast<uint64_t>(v.as_int())); break;
    // The bit pattern is stored rather than a converted number, which keeps NaN payloads and the
    // sign of zero.
    case Variant::Type::Real: put_u64(out, bit_cast<uint64_t>(v.as_real())); break;
    case Variant::Type::String: put_string(out, *v.string_if()); break;
    case Variant::Type::Point:
      put_u32(out, static_cast<uint32_t>(v.point_if()->x));
      put_u32(out, static_cast<uint32_t>(v.point_if()->y));
      break;
    case Variant::Type::Int32Array: put_array(out, *v.int32_array_if()); break;
    case Variant::Type::Int64Array: put_array(out, *v.int64_array_if()); break;
    case Variant::Type::List:
      put_u32(out, static_cast<uint32_t>(v.list_if()->size()));
      for (const Variant& item : *v.list_if()) encode_into(out, item);
      break;
    case Variant::Type::Map:
      put_u32(out, static_cast<uint32_t>(v.map_if()->size()));
      // std::map iterates in key order, so equal maps give identical bytes whatever order their
      // keys were inserted in.
      for (const auto& [key, item] : *v.map_if()) {
        put_string(out, key);
        encode_into(out, item);
      }
      break;
  }
}

// A cursor over the encoded bytes. It keeps a view of the bytes and a reference to the limits, so
// both must outlive it. Call skip_header before read_value; after a failure the position is
// meaningful only for the error text.
class Reader {
 public:
  Reader(std::string_view bytes, const VariantLimits& limits) : bytes_(bytes), limits_(limits) {}

  // Returns false so that callers can write "return fail(...)". The first reason is kept, because
  // it is the one nearest the damage; the position is where the cursor stood, which for a bad
  // length is just after the length field.
  bool fail(std::string why) {
    if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(at_);
    return false;
  }
  const std::string& error() const { return error_; }
  // Cannot wrap below zero: each read checks its size before it moves at_.
  size_t remaining() const { return bytes_.size() - at_; }
  bool at_end() const { return at_ == bytes_.size(); }

  bool skip_header() {
    // The size test comes first, so memcmp never reads past a short input.
    if (remaining() < HEADER_SIZE || std::memcmp(bytes_.data(), MAGIC, sizeof(MAGIC)) != 0)
      return fail("not a stored value (no header)");
    uint8_t version = static_cast<uint8_t>(bytes_[sizeof(MAGIC)]);
    if (version != FORMAT_VERSION) return fail("unknown format version " + std::to_string(version));
    at_ = HEADER_SIZE;
    return true;
  }

  // Assigns out only after the whole value has been read. depth is the number of lists and maps
  // around this value, 0 at the top.
  bool read_value(Variant& out, size_t depth) {
    uint8_t tag = 0;
    if (!read_u8(tag)) return false;
    switch (static_cast<Variant::Type>(tag)) {
      case Variant::Type::Null: out = Variant{}; return true;
      case Variant::Type::Bool: {
        uint8_t b = 0;
        if (!read_u8(b)) return false;
        // Other bytes are refused so that each bool has exactly one stored form.
        if (b > 1) return fail("a boolean that is neither 0 nor 1");
        out = Variant(b == 1);
        return true;
      }
      case Variant::Type::Int: {
        uint64_t u = 0;
        if (!read_u64(u)) return false;
        out = Variant(static_cast<int64_t>(u));
        return true;
      }
      case Variant::Type::Real: {
        uint64_t u = 0;
        if (!read_u64(u)) return false;
        out = Variant(bit_cast<double>(u));
        return true;
      }
      case Variant::Type::String: {
        std::string s;
        if (!read_string(s)) return false;
        out = Variant(std::move(s));
        return true;
      }
      case Variant::Type::Point: {
        uint32_t x = 0, y = 0;
        if (!read_u32(x) || !read_u32(y)) return false;
        out = Variant(Point2i{static_cast<int32_t>(x), static_cast<int32_t>(y)});
        return true;
      }
      case Variant::Type::Int32Array: {
        std::vector<int32_t> a;
        if (!read_array(a)) return false;
        out = Variant(std::move(a));
        return true;
      }
      case Variant::Type::Int64Array: {
        std::vector<int64_t> a;
        if (!read_array(a)) return false;
        out = Variant(std::move(a));
        return true;
      }
      case Variant::Type::List: return read_list(out, depth);
      case Variant::Type::Map: return read_map(out, depth);
    }
    // Reached when the tag matches no case above, such as 10 or 255.
    return fail("unknown type tag " + std::to_string(tag));
  }

 private:
  bool read_u8(uint8_t& v) {
    if (remaining() < 1) return fail("unexpected end");
    v = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool read_u32(uint32_t& v) {
    if (remaining() < 4) return fail("unexpected end");
    v = 0;
    // The cast to uint8_t comes before widening because char may be signed: a byte of FF would
    // otherwise fill the upper bits with ones and spoil the other bytes.
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += 4;
    return true;
  }
  bool read_u64(uint64_t& v) {
    if (remaining() < 8) return fail("unexpected end");
    v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += 8;
    return true;
  }
  bool read_string(std::string& s) {
    uint32_t n = 0;
    if (!read_u32(n)) return false;
    // Checked before assign, so a forged length cannot cause a large allocation or a read past the
    // end.
    if (n > remaining()) return fail("a string longer than the data");
    s.assign(bytes_.data() + at_, n);
    at_ += n;
    return true;
  }
  template <typename T>
  bool read_array(std::vector<T>& a) {
    uint32_t n = 0;
    if (!read_u32(n)) return false;
    // Dividing instead of multiplying avoids overflow where size_t is 32 bits. With 10 bytes left,
    // 10 / 4 = 2, so an int32 array claiming 3 elements is refused.
    if (n > remaining() / sizeof(T)) return fail("an array longer than the data");
    a.resize(n);
    if constexpr (std::endian::native == std::endian::little) {
      if (n) std::memcpy(a.data(), bytes_.data() + at_, size_t{n} * sizeof(T));
    } else {
      for (uint32_t i = 0; i < n; ++i) {
        std::make_unsigned_t<T> u = 0;
        for (size_t b = 0; b < sizeof(T); ++b)
          u |= static_cast<std::make_unsigned_t<T>>(static_cast<uint8_t>(bytes_[at_ + i * sizeof(T) + b])) << (8 * b);
        a[i] = static_cast<T>(u);
      }
    }
    at_ += size_t{n} * sizeof(T);
    return true;
  }
  bool read_list(Variant& out, size_t depth) {
    // With max_depth 1 a top-level list (depth 0) is accepted, but a list inside it (depth 1) is
    // refused. This bounds the recursion and so the stack.
    if (depth >= limits_.max_depth) return fail("nested too deeply");
    uint32_t n = 0;
    if (!read_u32(n)) return false;
    // Every item takes at least its tag byte, so a count beyond the data is a lie.
    if (n > remaining()) return fail("a list longer than the data");
    Variant::List items;
    // An item takes far more memory than its one-byte minimum in the data, so the reservation is
    // capped; a longer list grows as its items really arrive.
    items.reserve(std::min<size_t>(n, 1024));
    for (uint32_t i = 0; i < n; ++i) {
      // The item is decoded in place in the list. If it fails, the partly filled list is dropped
      // and out stays untouched.
      items.emplace_back();
      if (!read_value(items.back(), depth + 1)) return false;
    }
    out = Variant(std::move(items));
    return true;
  }
  bool read_map(Variant& out, size_t depth) {
    if (depth >= limits_.max_depth) return fail("nested too deeply");
    uint32_t n = 0;
    if (!read_u32(n)) return false;
    if (n > remaining() / 5) return fail("a map longer than the data");  // key length + tag at least
    Variant::Map entries;
    for (uint32_t i = 0; i < n; ++i) {
      std::string key;
      if (!read_string(key)) return false;
      Variant item;
      if (!read_value(item, depth + 1)) return false;
      // emplace keeps the existing entry on a duplicate, so without this test the second value
      // would vanish silently.
      if (!entries.emplace(std::move(key), std::move(item)).second) return fail("a repeated map key");
    }
    out = Variant(std::move(entries));
    return true;
  }

  std::string_view bytes_;
  const VariantLimits& limits_;
  size_t at_ = 0;
  std::string error_;
};

void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::string encode_variant(const Variant& value) {
  // MAGIC has no terminating zero, so its length must be given.
  std::string out(MAGIC, sizeof(MAGIC));
  out.push_back(static_cast<char>(FORMAT_VERSION));
  encode_into(out, value);
  return out;
}

// On success *error is left as it was; test the returned optional, not the text.
std::optional<Variant> decode_variant(std::string_view bytes, std::string* error, const VariantLimits& limits) {
  Reader reader(bytes, limits);
  Variant out;
  if (!reader.skip_header() || !reader.read_value(out, 0)) {
    set_error(error, reader.error());
    return std::nullopt;
  }
  // A valid value followed by extra bytes is refused as a whole. No error has been recorded at
  // this point, so fail stores this one.
  if (!reader.at_end()) {
    reader.fail("bytes after the value");
    set_error(error, reader.error());
    return std::nullopt;
  }
  return out;
}

// Returns an empty string on failure, which cannot be mistaken for a result because a frame is
// never empty.
std::string compress_variant(const Variant& value, int level) {
  std::string plain = encode_variant(value);
  std::string out(ZSTD_compressBound(plain.size()), '\0');
  // One context per thread, kept: the save writer and the main thread each compress.
  struct Context {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ~Context() { ZSTD_freeCCtx(cctx); }
  };
  thread_local Context ctx;
  if (!ctx.cctx) return {};
  // The context is reused between calls, so the parameters of the last call are dropped before new
  // ones are set.
  ZSTD_CCtx_reset(ctx.cctx, ZSTD_reset_session_and_parameters);
  ZSTD_CCtx_setParameter(ctx.cctx, ZSTD_c_compressionLevel, level);
  // The frame ends with a checksum of the content, which the decompressor verifies: a changed
  // bit anywhere is caught instead of read as another value.
  ZSTD_CCtx_setParameter(ctx.cctx, ZSTD_c_checksumFlag, 1);
  // decompress_variant refuses a frame that does not record its size, so this flag is needed for
  // reading back.
  ZSTD_CCtx_setParameter(ctx.cctx, ZSTD_c_contentSizeFlag, 1);
  size_t n = ZSTD_compress2(ctx.cctx, out.data(), out.size(), plain.data(), plain.size());
  if (ZSTD_isError(n)) return {};  // cannot happen with a bound-sized buffer
  out.resize(n);
  return out;
}

std::optional<std::uint32_t> compressed_content_checksum(std::string_view bytes) {
  // The frame header's descriptor byte follows the 4-byte magic number; bit 2 says whether the
  // frame ends with a content checksum.
  if (bytes.size() < 4 + 1 + 4 || (static_cast<unsigned char>(bytes[4]) & 0x04) == 0) return std::nullopt;
  // The checksum is the last four bytes, little-endian: 78 56 34 12 gives 0x12345678. This holds
  // only if bytes ends exactly where the frame does.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 4);
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::optional<Variant> decompress_variant(std::string_view bytes, std::string* error, const VariantLimits& limits) {
  size_t frame = ZSTD_findFrameCompressedSize(bytes.data(), bytes.size());
  if (ZSTD_isError(frame)) {
    set_error(error, std::string("not a Zstandard frame: ") + ZSTD_getErrorName(frame));
    return std::nullopt;
  }
  // ZSTD_decompress would accept several frames in a row, so the input is held to exactly one
  // here.
  if (frame != bytes.size()) {
    set_error(error, "bytes after the compressed frame");
    return std::nullopt;
  }
  unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
    set_error(error, "the compressed frame does not record its size");
    return std::nullopt;
  }
  // The size comes from the frame header, before any content is verified, so it must pass the
  // limit before the buffer is allocated. A size equal to the limit is accepted.
  if (size > limits.max_decompressed_bytes) {
    set_error(error, "the decompressed size " + std::to_string(size) + " is above the limit of " +
                         std::to_string(limits.max_decompressed_bytes));
    return std::nullopt;
  }
  std::string plain(static_cast<size_t>(size), '\0');
  size_t got = ZSTD_decompress(plain.data(), plain.size(), bytes.data(), bytes.size());
  // The buffer was sized from the header, so a shorter result means the frame does not match its
  // own record.
  if (ZSTD_isError(got) || got != plain.size()) {
    set_error(error,
              std::string("damaged compressed data: ") + (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "short output"));
    return std::nullopt;
  }
  // The decoded value owns copies of its data, so plain may go away on return.
  return decode_variant(plain, error, limits);
}

}  // namespace engine::io
