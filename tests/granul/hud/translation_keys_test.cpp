// Every translation key the code looks up is in every language's table. The keys are read from
// the sources themselves, so a new caption cannot be forgotten in a hand-kept list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/i18n/translator.h"

namespace {
namespace fs = std::filesystem;

// A source file with its comments blanked out (string literals kept as they are).
std::string read_code(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"' || s[i] == '\'') {
      const char q = s[i];
      for (++i; i < s.size() && s[i] != q; ++i)
        if (s[i] == '\\') ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') s[i++] = ' ';
    } else if (s.compare(i, 2, "/*") == 0) {
      for (; i < s.size() && s.compare(i, 2, "*/") != 0; ++i) s[i] = ' ';
      if (i + 1 < s.size()) s[i] = s[i + 1] = ' ';
    }
  }
  return s;
}

// The text between the bracket at `open` and its partner; string literals are skipped over.
std::string balanced(const std::string& s, std::size_t open) {
  const char o = s[open], c = o == '(' ? ')' : o == '{' ? '}' : ']';
  int depth = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    if (s[i] == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    } else if (s[i] == o) {
      ++depth;
    } else if (s[i] == c && --depth == 0) {
      return s.substr(open + 1, i - open - 1);
    }
  }
  return {};
}

// Arguments of a call, split at the commas outside brackets and literals.
std::vector<std::string> split_args(const std::string& a) {
  std::vector<std::string> out(1);
  int depth = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char ch = a[i];
    if (ch == '"') {
      const std::size_t start = i;
      for (++i; i < a.size() && a[i] != '"'; ++i)
        if (a[i] == '\\') ++i;
      out.back() += a.substr(start, i - start + 1);
      continue;
    }
    const bool arrow = ch == '>' && i > 0 && a[i - 1] == '-';
    if (ch == '(' || ch == '{' || ch == '[' || ch == '<') ++depth;
    if (ch == ')' || ch == '}' || ch == ']' || (ch == '>' && !arrow)) --depth;
    if (ch == ',' && depth == 0) {
      out.emplace_back();
      continue;
    }
    out.back() += ch;
  }
  return out;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\n"), e = s.find_last_not_of(" \t\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// String literals that stand whole in an expression: not glued to another piece by "+" (a prefix
// or a suffix is no key of its own).
std::vector<std::string> whole_literals(const std::string& expr) {
  std::vector<std::string> out;
  static const std::regex lit(R"re("([^"\\]*)")re");
  for (auto it = std::sregex_iterator(expr.begin(), expr.end(), lit); it != std::sregex_iterator(); ++it) {
    const std::size_t b = static_cast<std::size_t>(it->position()), e = b + static_cast<std::size_t>(it->length());
    const std::string before = trim(expr.substr(0, b)), after = trim(expr.substr(e));
    if ((!before.empty() && before.back() == '+') || (!after.empty() && after.front() == '+')) continue;
    out.push_back((*it)[1]);
  }
  return out;
}

struct KeyScan {
  std::set<std::string> keys;
  std::map<std::string, std::string> sources;  // file -> code
  std::set<std::string> done;                  // tables already read
  // Functions (Class::name, or a lambda of one file) that pass a parameter to a lookup, with the
  // parameter's index and whether it is a whole list of keys.
  struct KeyParam {
    std::string file;  // empty: a member function, callable from any file
    std::size_t index;
    bool list;
    // The parameter is a row of a table of this struct, and this field of it the key.
    std::string field_type, field;
  };
  std::multimap<std::string, KeyParam> key_functions;

  // The literals of an array's initialiser, `NAME = {"a", "b"}` or `NAME[] = {...}`, in any file.
  void add_array(const std::string& name) {
    if (!done.insert("array " + name).second) return;
    const std::regex def("\\b" + name + R"(\s*(\[\s*\])?\s*=\s*\{)");
    for (const auto& [file, code] : sources) {
      std::smatch m;
      if (!std::regex_search(code, m, def)) continue;
      for (const std::string& k :
           whole_literals(balanced(code, static_cast<std::size_t>(m.position() + m.length() - 1))))
        keys.insert(k);
    }
  }

  // `row.field` where the rows are a table of `type`: the field's literal in every row of every
  // table of that struct.
  void add_field(const std::string& type, const std::string& field) {
    if (!done.insert("field " + type + "." + field).second) return;
    const std::regex decl("\\bstruct\\s+" + type + R"(\s*\{)");
    for (const auto& [file, code] : sources) {
      std::smatch m;
      if (!std::regex_search(code, m, decl)) continue;
      const std::string body = balanced(code, static_cast<std::size_t>(m.position() + m.length() - 1));
      std::vector<std::string> fields;
      std::stringstream ss(body);
      for (std::string part; std::getline(ss, part, ';');)
        if (part.find('(') == std::string::npos && !trim(part).empty()) fields.push_back(trim(part));
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (std::regex_search(fields[i], std::regex("\\b" + field + R"(\s*(=.*)?$)"))) add_rows(type, i);
    }
  }

  // The struct type of a variable named at `pos`: a range-for's element (through its table's
  // declaration when it is `auto`), or a parameter or local declared with its type.
  std::string type_of(const std::string& code, std::size_t pos, const std::string& var) const {
    const std::string before = code.substr(0, pos);
    std::smatch m, last;
    const std::regex loop(R"(for\s*\(\s*(?:const\s+)?(\w+)\s*[&*]?\s*)" + var + R"(\s*:\s*(\w+))");
    bool found = false;
    for (auto it = std::sregex_iterator(before.begin(), before.end(), loop); it != std::sregex_iterator(); ++it) {
      last = *it;
      found = true;
    }
    if (found && last[1] != "auto") return last[1];
    if (found) {
      const std::regex table(R"(array<\s*(\w+)\s*,\s*\w+\s*>\s*)" + last[2].str() + R"(\b)");
      for (const auto& [file, c] : sources)
        if (std::regex_search(c, m, table)) return m[1];
      return {};
    }
    const std::regex declared(R"((\w+)\s*[&*]\s*)" + var + R"(\b)");
    std::string type;
    for (auto it = std::sregex_iterator(before.begin(), before.end(), declared); it != std::sregex_iterator(); ++it)
      type = (*it)[1];
    return type;
  }

  void add_rows(const std::string& type, std::size_t index) {
    const std::regex table(R"(\b)" + type + R"(\s*,\s*\w+\s*>\s*\w+\s*=\s*\{|\b)" + type +
                           R"(\s+\w+\s*\[\s*\w*\s*\]\s*=\s*\{)");
    for (const auto& [file, code] : sources) {
      for (auto it = std::sregex_iterator(code.begin(), code.end(), table); it != std::sregex_iterator(); ++it) {
        std::string rows = trim(balanced(code, static_cast<std::size_t>(it->position() + it->length() - 1)));
        if (rows.size() > 1 && rows.front() == '{' && split_args(rows).size() == 1) rows = balanced(rows, 0);
        for (const std::string& row : split_args(rows)) {
          const std::string r = trim(row);
          if (r.empty() || r.front() != '{') continue;
          const std::vector<std::string> items = split_args(balanced(r, 0));
          if (index < items.size()) add_argument(items[index], false);
        }
      }
    }
  }

  // A lookup's argument found in `code` at `pos`.
  void add_argument(const std::string& arg, bool list, const std::string& code = {}, std::size_t pos = 0) {
    std::smatch m;
    if (!list && std::regex_match(arg, m, std::regex(R"(\s*(\w+)\s*(\.|->)\s*(\w+)\s*)"))) {
      if (const std::string type = type_of(code, pos, m[1]); !type.empty()) add_field(type, m[3]);
      return;
    }
    if (!list && std::regex_match(arg, m, std::regex(R"(\s*(\w+)\s*)")) && !code.empty()) {
      // A range-for's element: every literal of the table it runs over.
      const std::string before = code.substr(0, pos);
      const std::regex loop(R"(for\s*\([^:;()]*\b)" + m[1].str() + R"(\s*:\s*(\w+)\s*\))");
      std::string table;
      for (auto it = std::sregex_iterator(before.begin(), before.end(), loop); it != std::sregex_iterator(); ++it)
        table = (*it)[1];
      // Or a variable the code sets from a table read by index: `key = TABLE[i]`.
      std::smatch set;
      if (table.empty() && std::regex_search(code, set, std::regex("\\b" + m[1].str() + R"(\s*=\s*(\w+)\s*\[)")))
        table = set[1];
      if (!table.empty()) add_array(table);
      return;
    }
    if (list) {
      if (std::regex_match(trim(arg), std::regex(R"(\w+)"))) add_array(trim(arg));
      return;
    }
    for (const std::string& k : whole_literals(arg)) keys.insert(k);
  }

  void add_passed(const std::string& arg, const KeyParam& p, const std::string& code, std::size_t pos) {
    if (!p.field_type.empty()) {
      add_field(p.field_type, p.field);
      return;
    }
    add_argument(arg, p.list, code, pos);
  }

  void find_key_functions() {
    // A definition: `Class::name(params) ... {` or `auto name = [...](params) {`.
    static const std::regex def(R"re((?:\b\w+::(\w+)|\bauto\s+(\w+)\s*=\s*\[[^\]]*\])\s*\()re");
    static const std::regex lookup(R"(\b_?tr\(\s*(\w+)\s*(\)|\[|(?:\.|->)\s*(\w+)\s*\)))");
    for (const auto& [file, code] : sources) {
      for (auto it = std::sregex_iterator(code.begin(), code.end(), def); it != std::sregex_iterator(); ++it) {
        const bool member = (*it)[1].matched;
        const std::string name = member ? (*it)[1].str() : (*it)[2].str();
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
        const std::string params = balanced(code, open);
        const std::size_t body_at = code.find_first_of("{;", open + params.size() + 2);
        if (body_at == std::string::npos || code[body_at] != '{') continue;
        const std::string body = balanced(code, body_at);
        std::vector<std::string> names;
        for (const std::string& p : split_args(params)) {
          std::smatch m;
          const std::string t = trim(p.substr(0, p.find('=')));
          names.push_back(std::regex_search(t, m, std::regex(R"((\w+)$)")) ? m[1].str() : "");
        }
        for (auto l = std::sregex_iterator(body.begin(), body.end(), lookup); l != std::sregex_iterator(); ++l)
          for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && names[i] == (*l)[1].str()) {
              const bool field = (*l)[3].matched;
              std::smatch t;
              const std::string type =
                  field && std::regex_search(params, t, std::regex(R"((\w+)\s*[&*]\s*)" + names[i])) ? t[1].str()
                                                                                                     : std::string();
              if (field && type.empty()) continue;
              key_functions.insert(
                  {name, {member ? std::string() : file, i, (*l)[2].str() == "[", type, (*l)[3].str()}});
            }
      }
    }
  }

  void scan(const fs::path& src) {
    for (const auto& e : fs::recursive_directory_iterator(src))
      if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
        sources[e.path().string()] = read_code(e.path());
    find_key_functions();
    static const std::regex call(R"(\b(\w+)\s*\()");
    for (const auto& [file, code] : sources) {
      for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
        // The world's lookup, and the services' (handed the world's as `translate`).
        if (name == "_tr" || name == "tr" || name == "translate") {
          const std::string arg = balanced(code, open);
          std::smatch m;
          if (std::regex_match(arg, m, std::regex(R"(\s*(\w+)\s*\[[\s\S]*)")))
            add_array(m[1]);  // _tr(TABLE[i])
          else
            add_argument(arg, false, code, open);
          continue;
        }
        auto [b, e] = key_functions.equal_range(name);
        if (b == e) continue;
        const std::vector<std::string> args = split_args(balanced(code, open));
        for (auto k = b; k != e; ++k)
          if ((k->second.file.empty() || k->second.file == file) && k->second.index < args.size())
            add_passed(args[k->second.index], k->second, code, open);
      }
    }
  }
};

const KeyScan& scanned_keys() {
  static const KeyScan scan = [] {
    KeyScan s;
    s.scan(fs::path(GRANUL_ASSET_DIR).parent_path() / "src");
    return s;
  }();
  return scan;
}
}  // namespace

TEST(TranslationKeys, EveryKeyTheCodeLooksUpIsInEveryTable) {
  const KeyScan& scan = scanned_keys();
  engine::Translator t;
  for (const std::string& key : scan.keys)
    for (auto code : engine::SUPPORTED_LANGUAGES) EXPECT_TRUE(t.has(code, key)) << code << " lacks \"" << key << "\"";
}

TEST(TranslationKeys, TheScanFindsLookupsOfEveryShape) {
  const KeyScan& scan = scanned_keys();
  // A direct lookup, each side of a choice, a key passed through a helper's parameter, a key
  // table read by index, a table handed to a helper, and a service's own lookup.
  for (const char* key : {"paint_custom_color", "selecting_npc", "active", "TUTORIAL_STEP_2", "coming_soon", "lab",
                          "team_red", "GRAV_SLOW", "STATE_SOLID", "sand", "and_more", "NOTIF_MISS_YOU"})
    EXPECT_TRUE(scan.keys.count(key)) << key;
  EXPECT_GT(scan.keys.size(), 150u);
  // Literals glued to others are pieces of a key, never keys.
  EXPECT_FALSE(scan.keys.count("LAB_FLAG_"));
}

TEST(TranslationKeys, TheAchievementTabAndItsMenuShareOneName) {
  engine::Translator t;
  for (auto code : engine::SUPPORTED_LANGUAGES) {
    ASSERT_TRUE(t.set_locale(code));
    EXPECT_EQ(t.tr("achievement_btn"), t.tr("achievement_menu_title")) << code;
  }
}
