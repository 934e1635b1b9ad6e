/*
 * Reads a message parameter as the kind a caller needs. When the kind does not match, it raises an
 * error that names the operation and shows the value held. Whole and real numbers are separate
 * alternatives but both count as numbers: asNumber and asInt accept either, and equality compares
 * them by value.
 */
#include "tev/message_param.hpp"

#include <cmath>
#include <limits>
#include <sstream>

#include "tev/runtime_error.hpp"

namespace tev {

namespace {

// Returns the held alternative of type T; otherwise it raises, naming the expected kind and the
// value actually held.
template <class T>
const T& expect(const MessageParam& param, const char* operation, const char* expectedKind) {
    if (const T* held = std::get_if<T>(&param.value())) {
        return *held;
    }
    throw RuntimeError(operation, std::string("expected a ") + expectedKind +
                                      " message parameter, got " + param.toString());
}

}  // namespace

double MessageParam::asNumber(const char* operation) const {
    if (const std::int64_t* whole = std::get_if<std::int64_t>(&value_)) {
        return static_cast<double>(*whole);
    }
    return expect<double>(*this, operation, "number");
}

int MessageParam::asInt(const char* operation) const {
    if (const std::int64_t* whole = std::get_if<std::int64_t>(&value_)) {
        // A whole number beyond int is refused rather than wrapped.
        if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max()) {
            throw RuntimeError(
                operation,
                "expected a whole number message parameter within int, got " + toString());
        }
        return static_cast<int>(*whole);
    }
    const double number = asNumber(operation);
    // A tick index or a key code read as an int: a fraction or a number beyond int would be
    // silently cut by a cast, so it is refused instead.
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // The comparison is written so that NaN fails it too; 2.0 passes and becomes 2, while 2.5 or
    // 3e9 raise.
    if (!(number >= kLowest && number <= kHighest) || std::trunc(number) != number) {
        throw RuntimeError(operation,
                           "expected a whole number message parameter, got " + toString());
    }
    return static_cast<int>(number);
}

PositionPair MessageParam::asPosition(const char* operation) const {
    return expect<PositionPair>(*this, operation, "position pair");
}

SizePair MessageParam::asSize(const char* operation) const {
    return expect<SizePair>(*this, operation, "size pair");
}

Rect MessageParam::asRect(const char* operation) const {
    return expect<Rect>(*this, operation, "rectangle");
}

const char* MessageParam::kindName() const {
    // The names follow the order of the value's alternatives, so the real and the whole
    // alternatives both read as number.
    static constexpr const char* kNames[] = {"unset",     "number",    "position pair",
                                             "size pair", "rectangle", "number"};
    return kNames[value_.index()];
}

std::string MessageParam::toString() const {
    struct Printer {
        std::string operator()(std::monostate) const { return "unset"; }
        std::string operator()(double number) const {
            std::ostringstream out;
            out << "number " << number;
            return out.str();
        }
        std::string operator()(const PositionPair& pos) const {
            return "position pair " + tev::toString(pos);
        }
        std::string operator()(const SizePair& size) const {
            return "size pair " + tev::toString(size);
        }
        std::string operator()(const Rect& rect) const {
            return "rectangle " + tev::toString(rect);
        }
        std::string operator()(std::int64_t number) const {
            return "number " + std::to_string(number);
        }
    };
    return std::visit(Printer{}, value_);
}

bool operator==(const MessageParam& a, const MessageParam& b) {
    // A whole number against a real one is compared by value, since comparing the alternatives
    // would never match.
    if (a.isNumber() && b.isNumber() && a.isInteger() != b.isInteger()) {
        const std::int64_t whole =
            a.isInteger() ? std::get<std::int64_t>(a.value_) : std::get<std::int64_t>(b.value_);
        const double real = a.isInteger() ? std::get<double>(b.value_) : std::get<double>(a.value_);
        // Equal only when the real number is exactly that whole number.
        constexpr double kBeyond = 9223372036854775808.0;  // 2^63
        // The range test comes first because casting a real outside the int64 range is undefined;
        // -2^63 is itself the lowest int64 and so allowed. Whole 3 equals real 3.0 but not 2.9999.
        return real >= -kBeyond && real < kBeyond && std::trunc(real) == real &&
               static_cast<std::int64_t>(real) == whole;
    }
    // Values of the same kind compare through the variant, so a real NaN never equals itself.
    return a.value_ == b.value_;
}

}  // namespace tev
