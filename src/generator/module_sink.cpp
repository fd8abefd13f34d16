#include "generator/module_sink.h"

#include <cassert>

namespace korvante {

std::string_view moduleFileName(Module m) {
    static constexpr std::string_view names[moduleCount] = {
        "FORMOUT",  "FORMOUT1", "FORMOUT2", "FORMOUT3", "FORMOUT4",
        "FORMOUT5", "FORMOUT6", "FORMOUT7", "FORMOUT8",
    };
    return names[static_cast<std::size_t>(m)];
}

std::span<const Module> dialectModules(Dialect d) {
    static constexpr Module classic[] = {Module::Formout,  Module::Formout1, Module::Formout2,
                                         Module::Formout3, Module::Formout4, Module::Formout6,
                                         Module::Formout7, Module::Formout8};
    static constexpr Module screen[] = {Module::Formout,  Module::Formout1, Module::Formout2,
                                        Module::Formout3, Module::Formout4, Module::Formout5,
                                        Module::Formout6, Module::Formout7, Module::Formout8};
    if (d == Dialect::Screen) return screen;
    return classic;
}

void MemoryModules::writeLine(Module module, std::string_view line) {
    assert(line.size() <= 80 && "a generated line never passes column 80");
    auto end = line.find_last_not_of(' ');
    lines_[static_cast<std::size_t>(module)].emplace_back(
        end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1));
}

std::string MemoryModules::text(Module m) const {
    std::string out;
    for (const auto& line : lines(m)) out += line + '\n';
    return out;
}

} // namespace korvante
