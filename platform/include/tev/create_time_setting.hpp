#pragma once

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "tev/runtime_error.hpp"
#include "tev/tev_static.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// A setting of a control that its Create reads once to lay the control out (a slider's Ticks
// and Vertical). It reads and assigns like the value it holds, `slider->Ticks = 5`, until the
// control is created; from then on an assignment raises a RuntimeError that names the setting
// and leaves the value as Create used it, so the control never draws or reports a layout it
// does not have.
template <class T>
class CreateTimeSetting {
  public:
    CreateTimeSetting(const TevStatic& owner, const char* name, T value)
        : owner_(owner), name_(name), value_(std::move(value)) {}
    // A setting belongs to its control: it is neither copied nor moved with another's.
    CreateTimeSetting(const CreateTimeSetting&) = delete;

    CreateTimeSetting& operator=(T value) {
        if (owner_.isCreated()) {
            throw RuntimeError(name_, "must be set before Create (the control was created with " +
                                          text(value_) + ", and cannot take " + text(value) +
                                          " afterwards)");
        }
        value_ = std::move(value);
        return *this;
    }
    CreateTimeSetting& operator=(const CreateTimeSetting& other) { return *this = other.value_; }

    operator const T&() const { return value_; }
    const T& value() const { return value_; }

    friend std::ostream& operator<<(std::ostream& out, const CreateTimeSetting& setting) {
        return out << text(setting.value_);
    }

  private:
    static std::string text(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else {
            return std::to_string(value);
        }
    }

    const TevStatic& owner_;
    const char* name_;
    T value_;
};

#pragma GCC visibility pop

}  // namespace tev
