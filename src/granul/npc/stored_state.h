#pragma once
// A record's state that the behaviour branches on every tick: held as an enum, so hot loops
// compare numbers, with the name that saved files store. A stored name outside the list keeps
// its text (and writes back as read) and reads as the enum's Unknown value.
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// Names is a type with `static constexpr std::array<std::string_view, N> names`, indexed by
// the enum, whose value N is Unknown, and `static constexpr std::string_view initial`, the
// name a new record starts with.
template <class E, class Names>
class StoredState {
 public:
  StoredState() { *this = Names::initial; }
  StoredState(E e) { *this = e; }
  StoredState(std::string_view name) { *this = name; }
  StoredState(const char* name) : StoredState(std::string_view(name)) {}
  StoredState(const std::string& name) : StoredState(std::string_view(name)) {}

  StoredState& operator=(E e) {
    value_ = e;
    const auto i = static_cast<std::size_t>(e);
    name_ = i < Names::names.size() ? Names::names[i] : std::string_view();
    return *this;
  }
  StoredState& operator=(std::string_view name) {
    value_ = static_cast<E>(Names::names.size());
    for (std::size_t i = 0; i < Names::names.size(); ++i)
      if (Names::names[i] == name) value_ = static_cast<E>(i);
    name_ = name;
    return *this;
  }
  StoredState& operator=(const char* name) { return *this = std::string_view(name); }
  StoredState& operator=(const std::string& name) { return *this = std::string_view(name); }

  E value() const { return value_; }
  const std::string& str() const { return name_; }
  operator const std::string&() const { return name_; }

  bool operator==(E e) const { return value_ == e; }
  bool operator==(std::string_view name) const { return name_ == name; }
  bool operator==(const char* name) const { return name_ == name; }
  bool operator==(const std::string& name) const { return name_ == name; }
  bool operator==(const StoredState& other) const { return name_ == other.name_; }
  friend std::ostream& operator<<(std::ostream& os, const StoredState& s) { return os << s.name_; }

 private:
  E value_{};
  std::string name_;
};
