#include "generator/field_places.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "generator/row_scanner.h"

namespace korvante {

std::vector<FieldPlace> fieldPlaces(const FormLines& lines, int width) {
    std::vector<FieldPlace> places;
    int lineOrdinal = 0;
    for (int formLine = 3; formLine <= 22; ++formLine) {
        const ScannedRow scanned =
            scanRow(lines[static_cast<std::size_t>(formLine - 1)].view(), formLine - 2, width);
        bool counted = false;
        for (const FormItem& item : scanned.items) {
            if (!item.isField()) continue;
            if (!counted) ++lineOrdinal;
            counted = true;
            places.push_back({formLine, item.startColumn, item.kind,
                              FieldOrdinals{lineOrdinal, item.fieldOrdinal}});
        }
    }
    return places;
}

int fieldWidth(const FormLines& lines) {
    const bool wide = std::any_of(lines.begin(), lines.end(), [](const Fixed<132>& line) {
        const auto last = line.view().find_last_not_of(' ');
        return last != std::string_view::npos && last >= 80;
    });
    return wide ? 132 : 80;
}

std::vector<KeptField> keptFields(const FormLines& before, const FormLines& after,
                                  const std::array<int, 23>& origin) {
    const int width = std::max(fieldWidth(before), fieldWidth(after));
    std::map<std::tuple<int, int, ItemKind>, FieldOrdinals> old;
    for (const FieldPlace& p : fieldPlaces(before, width))
        old.emplace(std::tuple{p.formLine, p.column, p.kind}, p.ordinals);
    std::vector<KeptField> kept;
    for (const FieldPlace& p : fieldPlaces(after, width)) {
        const int from = origin[static_cast<std::size_t>(p.formLine - 1)];
        if (from == 0) continue;
        if (auto it = old.find({from, p.column, p.kind}); it != old.end())
            kept.push_back({it->second, p.ordinals});
    }
    return kept;
}

std::array<int, 23> unmovedLines() {
    std::array<int, 23> origin{};
    for (int n = 1; n <= 23; ++n) origin[static_cast<std::size_t>(n - 1)] = n;
    return origin;
}

} // namespace korvante
