#pragma once
// Turns the form into its modules (eight, or nine in the screen dialect): walks the 20 rows,
// hands each field to the field source, and has every module writer append its lines in the
// fixed order.

#include <array>
#include <string_view>

#include "core/dialect.h"
#include "core/generation_parameters.h"
#include "core/screen_mode.h"
#include "generator/field_source.h"
#include "generator/module_sink.h"

namespace korvante {

// Form lines 3 to 22 (rows 1 to 20), 132 characters each.
using FormText = std::array<std::string_view, 20>;

enum class [[nodiscard]] GenerationEnd{
    Complete,
    Restart, // the field source asked for a new start: the lines written so far are void
    Stopped, // the field source could not settle a field: the modules are incomplete
};

// Writes heads (screen mode), the 20 rows and tails (screen mode) into sink. params is only
// read, as the field source leaves it for each field (the source may change the preface in
// force during the run). Nothing more is written once the field source asks for a restart or
// stops. The screen dialect applies to screen mode; a report-mode generation is the classic
// one in either.
GenerationEnd generateModules(const FormText& rows, ScreenMode mode,
                              const GenerationParameters& params, FieldSourceProvider& source,
                              ModuleSink& sink, Dialect dialect = Dialect::Classic);

} // namespace korvante
