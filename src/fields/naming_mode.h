#pragma once
// Whether the user names the fields of a generation: "D" keeps the stored or default names
// and asks nothing; "E" asks for every field.

namespace korvante {

enum class NamingMode : char {
    Default = 'D',
    Enter = 'E',
};

} // namespace korvante
