#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "tev/geometry.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

using EventCode = std::uint32_t;

// One message parameter of an event (mp1 or mp2): unset, a number, a position pair, a size
// pair or a rectangle. A number is real or whole: whole numbers (a key code, a tick index, the
// modifier keys' bits) travel as integers, exactly. Reading it as the wrong alternative raises
// a RuntimeError that names the operation, the expected and the actual kind; it never
// reinterprets the value.
class MessageParam {
  public:
    using Value = std::variant<std::monostate, double, PositionPair, SizePair, Rect, std::int64_t>;

    MessageParam() = default;
    MessageParam(double number) : value_(number) {}
    MessageParam(int number) : value_(std::int64_t{number}) {}
    MessageParam(long number) : value_(std::int64_t{number}) {}
    MessageParam(long long number) : value_(std::int64_t{number}) {}
    MessageParam(unsigned number) : value_(std::int64_t{number}) {}
    MessageParam(PositionPair pos) : value_(pos) {}
    MessageParam(SizePair size) : value_(size) {}
    MessageParam(Rect rect) : value_(rect) {}

    bool isUnset() const { return std::holds_alternative<std::monostate>(value_); }
    // Real or whole.
    bool isNumber() const {
        return std::holds_alternative<double>(value_) ||
               std::holds_alternative<std::int64_t>(value_);
    }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isPosition() const { return std::holds_alternative<PositionPair>(value_); }
    bool isSize() const { return std::holds_alternative<SizePair>(value_); }
    bool isRect() const { return std::holds_alternative<Rect>(value_); }

    // Each accessor names the operation that reads the parameter, for the error message.
    double asNumber(const char* operation) const;
    // A number that is whole and within int, such as a tick index; anything else raises.
    int asInt(const char* operation) const;
    PositionPair asPosition(const char* operation) const;
    SizePair asSize(const char* operation) const;
    Rect asRect(const char* operation) const;

    // "unset", "number", "position pair", "size pair" or "rectangle".
    const char* kindName() const;
    std::string toString() const;

    const Value& value() const { return value_; }
    // Numbers compare by value, whether real or whole; other kinds alternative by alternative.
    friend bool operator==(const MessageParam& a, const MessageParam& b);

  private:
    Value value_;
};

bool operator==(const MessageParam& a, const MessageParam& b);

#pragma GCC visibility pop

}  // namespace tev
