#pragma once
// Form libraries of a given size for the benchmarks.

#include <string>

#include "library/form_record.h"

namespace korvante::bench {

// The n-th form of a benchmark library: name "F" + five digits, twenty rows of text and
// fields like a real form.
FormRecord benchForm(int n);

// Makes path a library of `count` forms: created empty by FormStore, then filled in one
// transaction. False (with why) when anything fails; an existing file is not touched.
bool makeLibrary(const std::string& path, int count, std::string& why);

// A library of `count` forms kept in the temporary directory between runs, made on first use.
// Returns its path, or an empty string (with why) when it cannot be made.
std::string cachedLibrary(int count, std::string& why);

} // namespace korvante::bench
