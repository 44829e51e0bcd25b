// How every engine operation reports that it could not do its work: the
// reason as a value of the operation's own enum, with what it concerns. The
// Russian text is made from it at the edge (the window, the CLI) by the
// subsystem's Message function; the engine itself builds no message text.
#pragma once

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace quenmar::common {

template <class Reason>
struct Failure {
  Failure() = default;
  // Brace lists name the members in order; the later ones may be left out.
  Failure(Reason reason, int row = 0, std::string subject = {}, std::error_code system = {},  // NOLINT: implicit
          std::string detail = {})
      : reason(reason), row(row), subject(std::move(subject)), system(system), detail(std::move(detail)) {}

  Reason reason{};
  int row = 0;             // the secondary winding (1 ... 5) a reason concerns, else 0
  std::string subject;     // what it concerns (UTF-8): a file's path, a field key, a core name
  std::error_code system;  // the system's own reason, for file operations
  std::string detail;      // a second thing it concerns, where the reason's declaration says which

  friend bool operator==(const Failure&, const Failure&) = default;
};

// Success, or one failure.
template <class Reason>
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure<Reason> failure) : failure_(std::move(failure)), ok_(false) {}  // NOLINT: implicit

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // Only when !ok().
  const Failure<Reason>& failure() const { return failure_; }

 private:
  Failure<Reason> failure_;
  bool ok_ = true;
};

// A value, or the failure that kept the operation from making it.
template <class T, class Reason>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}                  // NOLINT: implicit
  Result(Failure<Reason> failure) : v_(std::move(failure)) {}  // NOLINT: implicit

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Only when ok().
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const T* operator->() const { return &value(); }
  const T& operator*() const { return value(); }
  // Only when !ok().
  const Failure<Reason>& failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Failure<Reason>> v_;
};

}  // namespace quenmar::common
