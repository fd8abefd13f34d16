#include "generator/form_item.h"

namespace korvante {

Fixed<18> FormItem::defaultName() const {
    if (!isField()) return {};
    std::string name(1, kind == ItemKind::Alphanumeric ? 'C' : 'N');
    name += twoDigits(static_cast<unsigned>(rowNumber));
    name += '-';
    name += twoDigits(static_cast<unsigned>(kindOrdinal));
    return Fixed<18>(name);
}

} // namespace korvante
