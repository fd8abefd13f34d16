#pragma once
// Settles each field of a generation: marks it on the form, finds or creates its record in
// FIELDIN.DAT and, when the user names the fields, asks for its name or screen-input flag.

#include "core/file_result.h"
#include "core/generation_parameters.h"
#include "fields/naming_mode.h"
#include "form/painted_form.h"
#include "generator/field_source.h"
#include "library/field_store.h"
#include "terminal/terminal.h"

namespace korvante {

// The view of a report-mode form that was drawn last.
enum class ViewHalf {
    None,
    Left,  // form columns 1 to 80
    Right, // form columns 53 to 132
};

class FieldSourceDialog : public FieldSourceProvider {
public:
    // params: its working and trimmed preface follow the preface of each field settled.
    // mode: switched from Enter to Default when the user ends a name with F10.
    FieldSourceDialog(Terminal& terminal, const PaintedForm& state, FieldStore& store,
                      GenerationParameters& params, NamingMode mode);

    // Restart when the user changed the file name (through F9 at a field); Stop when
    // FIELDIN.DAT failed, with failure() saying why.
    Settlement settle(const FormItem& field, FieldSource& source) override;

    NamingMode namingMode() const { return mode_; }
    ViewHalf viewHalf() const { return view_; }
    // After Stop: one line naming FIELDIN.DAT and the reason.
    const FileResult& failure() const { return failure_; }

private:
    enum class [[nodiscard]] Answer{
        Named,         // the name or flag is settled
        NewPreface,    // F9: the field is asked again under the preface now in force
        NewParameters, // F9 changed a value other than the preface
        Failed,        // the record could not be rewritten
    };

    int chooseView(const FormItem& field);
    void showPrompt(bool trailingSpace);
    // Asks the field's name until it is settled or F9 asked for a new preface.
    Answer askName(FieldSourceRecord& record, const FieldKey& key, KeyCode& ended);
    Settlement stop(FileStatus status);

    Terminal& terminal_;
    const PaintedForm& state_;
    FieldStore& store_;
    GenerationParameters& params_;
    NamingMode mode_;

    int lineOrdinal_ = 0;
    int lastFieldRow_ = 0;
    ViewHalf view_ = ViewHalf::None;
    bool promptShown_ = false;
    bool rightPromptShown_ = false;
    FileResult failure_;
};

} // namespace korvante
