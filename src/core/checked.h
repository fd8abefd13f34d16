#pragma once
// A value, or the failure that kept it from being made. A function that either gives something
// or fails returns one of these, and its caller reports the failure once, where it decides what
// the failure ends.

#include <cassert>
#include <optional>
#include <utility>

#include "core/file_result.h"

namespace korvante {

template <typename T> class [[nodiscard]] Checked {
public:
    Checked(T value) : value_(std::move(value)) {}
    // A failure; a done result given here still counts as one ("no value"), so that a Checked
    // without a value is never ok().
    Checked(FileResult failure)
        : failure_(failure.ok() ? FileResult::failure("", "no value") : std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    // Done when ok().
    const FileResult& failure() const { return failure_; }

    T& value() {
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::optional<T> value_;
    FileResult failure_;
};

} // namespace korvante
