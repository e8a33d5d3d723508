/*
 * Turns sectioned key=value text into typed values and back again. parse cuts the text into lines,
 * remembers the current section, and hands what follows the '=' to a ValueReader, whose read
 * functions share one cursor; a value that reads well goes into sections_ through set_value. The
 * typed getters look a value up with get_value and then test its type. For output, write_value
 * uses the quoting and escapes that the reader undoes. File access and the check line are left to
 * read_checked_text and write_checked_text.
 */
#include "engine/io/config_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/io/files.h"

namespace engine::io {

namespace {

// Bounds the recursion between read and read_list. The outermost list is read at depth 0, so four
// nested lists such as [[[[1]]]] reach depth 3 and pass, while a fifth would start at depth 4 and
// fails the line.
constexpr int MAX_LIST_DEPTH = 4;

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// Returns a view into the same text, so nothing is copied. Dropping '\r' lets files with CRLF line
// ends parse, since parse splits at '\n' alone.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A value parser over one line; every failure is reported as false, never thrown.
struct ValueReader {
  std::string_view s;
  // Next unread character, shared by the read functions. After a failure it may stand anywhere,
  // and parse drops the line.
  std::size_t i = 0;

  void skip_space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // parse calls this after read so that leftovers count as an error: "12 34" reads as 12, then
  // stops at the 3.
  bool at_end() {
    skip_space();
    return i >= s.size();
  }

  // The first character picks the kind of value. out is assigned only on success, so a failed read
  // leaves it as it was.
  bool read(ConfigValue& out, int depth) {
    skip_space();
    if (i >= s.size()) return false;
    const char c = s[i];
    if (c == '"') return read_string(out);
    if (c == '[') return depth < MAX_LIST_DEPTH && read_list(out, depth);
    return read_word(out);
  }

  bool read_string(ConfigValue& out) {
    std::string text;
    ++i;  // opening quote
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') {
        out = ConfigValue::of(std::move(text));
        return true;
      }
      if (c != '\\') {
        text += c;
        continue;
      }
      if (i >= s.size()) return false;
      switch (char e = s[i++]) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'x': {
          // Exactly two hex digits are required: \x41 gives 'A', while \x4 before the closing
          // quote makes from_chars stop early and fails the value.
          if (i + 2 > s.size()) return false;
          unsigned v = 0;
          auto r = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
          if (r.ec != std::errc{} || r.ptr != s.data() + i + 2) return false;
          text += static_cast<char>(v);
          i += 2;
          break;
        }
        default: (void)e; return false;
      }
    }
    return false;  // no closing quote
  }

  bool read_list(ConfigValue& out, int depth) {
    ++i;  // '['
    ConfigList items;
    skip_space();
    if (i < s.size() && s[i] == ']') {
      ++i;
      out = ConfigValue::of(std::move(items));
      return true;
    }
    while (true) {
      ConfigValue item;
      // After a comma another item must follow: in "[1, ]" the read meets ']', gets an empty word
      // and fails.
      if (!read(item, depth + 1)) return false;
      items.push_back(std::move(item));
      skip_space();
      if (i >= s.size()) return false;
      if (s[i] == ',') {
        ++i;
        continue;
      }
      if (s[i] == ']') {
        ++i;
        out = ConfigValue::of(std::move(items));
        return true;
      }
      return false;
    }
  }

  bool read_word(ConfigValue& out) {
    std::size_t start = i;
    while (i < s.size() && s[i] != ',' && s[i] != ']' && s[i] != ' ' && s[i] != '\t') ++i;
    std::string_view w = s.substr(start, i - start);
    if (w == "true" || w == "false") {
      out = ConfigValue::of(w == "true");
      return true;
    }
    if (w.empty()) return false;
    // Integers are tried first and must use up the whole word. "0.5" stops at the point and
    // "9223372036854775808" overflows int64_t, so both go on to parse_double.
    std::int64_t n = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), n);
    if (r.ec == std::errc{} && r.ptr == w.data() + w.size()) {
      out = ConfigValue::of(n);
      return true;
    }
    double d = 0;
    if (parse_double(w, d) && std::isfinite(d)) {
      out = ConfigValue::of(d);
      return true;
    }
    return false;
  }
};

void write_value(std::string& out, const ConfigValue& value) {
  if (const bool* b = std::get_if<bool>(&value.v)) {
    out += *b ? "true" : "false";
  } else if (const std::int64_t* n = std::get_if<std::int64_t>(&value.v)) {
    out += std::to_string(*n);
  } else if (const double* d = std::get_if<double>(&value.v)) {
    char buf[64];
    // Enough digits to read back the same double; a whole value keeps its point so it stays real.
    std::snprintf(buf, sizeof buf, "%.17g", std::isfinite(*d) ? *d : 0.0);
    std::string t = buf;
    // An exponent is enough as well: in 1e+20 the integer parse of read_word stops at the 'e', so
    // the word is read as a real.
    if (t.find_first_of(".eE") == std::string::npos) t += ".0";
    out += t;
  } else if (const std::string* s = std::get_if<std::string>(&value.v)) {
    out += '"';
    // Unsigned, so that bytes from 0x80 up, such as those of UTF-8 text, are not taken for control
    // characters below 0x20 and are copied as they are.
    for (unsigned char c : *s) {
      if (c == '"')
        out += "\\\"";
      else if (c == '\\')
        out += "\\\\";
      else if (c == '\n')
        out += "\\n";
      else if (c == '\t')
        out += "\\t";
      else if (c == '\r')
        out += "\\r";
      else if (c < 0x20 || c == 0x7f) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
      } else {
        out += static_cast<char>(c);
      }
    }
    out += '"';
  } else if (const ConfigList* l = std::get_if<ConfigList>(&value.v)) {
    out += '[';
    for (std::size_t k = 0; k < l->size(); ++k) {
      if (k) out += ", ";
      write_value(out, (*l)[k]);
    }
    out += ']';
  }
}

}  // namespace

bool is_config_name(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!is_name_char(c)) return false;
  return true;
}

// Each item is wrapped as a string value; an empty input gives an empty list, which is written as
// [].
ConfigValue ConfigValue::strings(const std::vector<std::string>& items) {
  ConfigList l;
  for (const auto& s : items) l.push_back(of(s));
  return of(std::move(l));
}

ConfigValue ConfigValue::ints(const std::vector<std::int64_t>& items) {
  ConfigList l;
  for (std::int64_t n : items) l.push_back(of(n));
  return of(std::move(l));
}

// Old content is dropped first, so parsing replaces rather than merges. Repeated sections are
// joined, and a repeated key keeps its first position with its last value.
int ConfigFile::parse(std::string_view text, std::string_view origin) {
  sections_.clear();
  int bad = 0;
  int line_no = 0;
  Section* current = nullptr;
  auto complain = [&](std::string_view why) {
    ++bad;
    log_line(std::string(origin) + ": line " + std::to_string(line_no) + " " + std::string(why) + "; skipped");
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++line_no;
    if (line.empty() || line.front() == ';' || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    if (line.front() == '[') {
      // A lone "[" fails the first test, since its last character is not ']', so size() - 2 is not
      // computed for a line of one character.
      if (line.back() != ']' || !is_config_name(line.substr(1, line.size() - 2))) {
        complain("is not a section header");
        current = nullptr;  // its keys belong to no known section
      } else {
        std::string name(line.substr(1, line.size() - 2));
        current = nullptr;
        for (auto& sec : sections_)
          if (sec.name == name) current = &sec;
        if (!current) current = &sections_.emplace_back(Section{name, {}});
      }
    } else {
      // Only the first '=' splits, so a quoted value may contain others.
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) {
        complain("has no '='");
      } else if (!current) {
        complain("lies outside any section");
      } else {
        std::string_view key = trim(line.substr(0, eq));
        ValueReader r{trim(line.substr(eq + 1))};
        ConfigValue value;
        if (!is_config_name(key)) {
          complain("has an unusable key");
        } else if (!r.read(value, 0) || !r.at_end()) {
          complain("has an unreadable value");
        } else {
          // set_value finds this section by name and so adds none; that keeps both current and the
          // name reference passed in valid.
          set_value(current->name, std::string(key), std::move(value));
        }
      }
    }
    if (end == text.size()) break;
  }
  return bad;
}

// Sections and entries are written in stored order, with a blank line between sections. Names need
// no quoting because parse and set_value let in only those that pass is_config_name.
std::string ConfigFile::to_text() const {
  std::string out;
  for (const auto& sec : sections_) {
    if (!out.empty()) out += '\n';
    out += "[" + sec.name + "]\n";
    for (const auto& [key, value] : sec.entries) {
      out += key + "=";
      write_value(out, value);
      out += '\n';
    }
  }
  return out;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, ConfigValue value) {
  if (!is_config_name(section) || !is_config_name(key)) {
    log_line("config: refused the name [" + section + "] " + key);
    return;
  }
  Section* sec = nullptr;
  for (auto& s : sections_)
    if (s.name == section) sec = &s;
  if (!sec) sec = &sections_.emplace_back(Section{section, {}});
  for (auto& [k, v] : sec->entries)
    if (k == key) {
      v = std::move(value);
      return;
    }
  sec->entries.emplace_back(key, std::move(value));
}

// The pointer leads into sections_ and holds until the next parse or set_value, which may move or
// replace the entry.
const ConfigValue* ConfigFile::get_value(std::string_view section, std::string_view key) const {
  for (const auto& s : sections_)
    if (s.name == section)
      for (const auto& [k, v] : s.entries)
        if (k == key) return &v;
  return nullptr;
}

bool ConfigFile::has_section(std::string_view section) const {
  for (const auto& s : sections_)
    if (s.name == section) return true;
  return false;
}

std::optional<bool> ConfigFile::get_bool(std::string_view section, std::string_view key) const {
  const ConfigValue* v = get_value(section, key);
  if (const bool* b = v ? std::get_if<bool>(&v->v) : nullptr) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> ConfigFile::get_int(std::string_view section, std::string_view key) const {
  const ConfigValue* v = get_value(section, key);
  if (const std::int64_t* n = v ? std::get_if<std::int64_t>(&v->v) : nullptr) return *n;
  return std::nullopt;
}

std::optional<double> ConfigFile::get_real(std::string_view section, std::string_view key) const {
  const ConfigValue* v = get_value(section, key);
  if (!v) return std::nullopt;
  if (const double* d = std::get_if<double>(&v->v)) return *d;
  // Beyond 2^53 the double may be rounded, so use get_int where each digit counts.
  if (const std::int64_t* n = std::get_if<std::int64_t>(&v->v)) return static_cast<double>(*n);
  return std::nullopt;
}

std::optional<std::string> ConfigFile::get_string(std::string_view section, std::string_view key) const {
  const ConfigValue* v = get_value(section, key);
  if (const std::string* s = v ? std::get_if<std::string>(&v->v) : nullptr) return *s;
  return std::nullopt;
}

std::optional<std::vector<std::string>> ConfigFile::get_string_list(std::string_view section,
                                                                    std::string_view key) const {
  const ConfigValue* v = get_value(section, key);
  const ConfigList* l = v ? std::get_if<ConfigList>(&v->v) : nullptr;
  if (!l) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : *l) {
    const std::string* s = std::get_if<std::string>(&item.v);
    if (!s) return std::nullopt;
    out.push_back(*s);
  }
  return out;
}

std::optional<std::vector<std::int64_t>> ConfigFile::get_int_list(std::string_view section,
                                                                  std::string_view key) const {
  const ConfigValue* v = get_value(section, key);
  const ConfigList* l = v ? std::get_if<ConfigList>(&v->v) : nullptr;
  if (!l) return std::nullopt;
  std::vector<std::int64_t> out;
  for (const auto& item : *l) {
    const std::int64_t* n = std::get_if<std::int64_t>(&item.v);
    // A real fails here even when it is whole: [1, 2.0] gives nullopt.
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<ConfigFile> read_config(std::string_view name, std::size_t max_bytes) {
  auto text = read_checked_text(name, max_bytes);
  if (!text) return std::nullopt;
  ConfigFile cfg;
  // The count of bad lines is dropped: they were logged, and the caller still gets the lines that
  // could be read.
  cfg.parse(*text, name);
  return cfg;
}

bool write_config(std::string_view name, const ConfigFile& config) {
  if (!write_checked_text(name, config.to_text())) {
    log_line("config: could not write " + std::string(name));
    return false;
  }
  return true;
}

}  // namespace engine::io
