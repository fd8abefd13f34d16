#pragma once
// Pieces of generated modules, picked out for compact expectations.

#include <string>
#include <vector>

#include "generator/module_sink.h"

namespace korvante::tests {

// The item lines of record PRINT-nn in FORMOUT.
inline std::vector<std::string> printRecord(const MemoryModules& out, int row) {
    const auto& lines = out.lines(Module::Formout);
    const std::string head = "       01  PRINT-" + twoDigits(static_cast<unsigned>(row)) + ".";
    std::vector<std::string> items;
    bool in = false;
    for (const auto& line : lines) {
        if (line == head) {
            in = true;
        } else if (in) {
            if (line.empty()) break;
            items.push_back(line);
        }
    }
    return items;
}

// The lines of a module that contain needle.
inline std::vector<std::string> linesWith(const MemoryModules& out, Module m,
                                          const std::string& needle) {
    std::vector<std::string> picked;
    for (const auto& line : out.lines(m))
        if (line.find(needle) != std::string::npos) picked.push_back(line);
    return picked;
}

} // namespace korvante::tests
