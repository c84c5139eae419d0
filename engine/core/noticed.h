#pragma once
// A scene-data field whose every assignment moves a counter of its kind, so that a
// system learns that some field of that kind changed without reading every object at
// every step. It reads as its value; a change assigns the whole value.

#include <cstdint>

namespace engine {

// `Counter` names the kind: a type with `static inline uint64_t changes`.
template <typename T, typename Counter>
class Noticed {
 public:
  Noticed() = default;
  Noticed(const T& value) : value_(value) {}  // NOLINT(google-explicit-constructor): written as the plain field
  Noticed(const Noticed&) = default;
  Noticed& operator=(const Noticed& other) { return *this = other.value_; }
  Noticed& operator=(const T& value) {
    value_ = value;
    ++Counter::changes;
    return *this;
  }
  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
  const T& get() const { return value_; }

 private:
  T value_{};
};

}  // namespace engine
