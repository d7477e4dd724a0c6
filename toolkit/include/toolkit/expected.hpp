// Expected<T>: a value, or the text of the error that kept it from being made. The toolkit's
// fallible calls (images from outside data) return one instead of throwing.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace toolkit {

// The error side of an Expected, converting to any Expected<T>.
struct Unexpected {
  std::string message;
};

template <class T>
class Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}                   // NOLINT: a value converts implicitly
  Expected(Unexpected error) : error_(std::move(error.message)) {}  // NOLINT: so does an error

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why there is no value; empty when there is one.
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

}  // namespace toolkit
