#pragma once
// Settles each field of a generation: marks it on the form, finds or creates its record in
// FIELDIN.DAT and, when the user names the fields, asks for its name or screen-input flag.

#include "core/generation_parameters.h"
#include "editor/editor_state.h"
#include "fields/naming_mode.h"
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
    FieldSourceDialog(Terminal& terminal, const EditorState& state, FieldStore& store,
                      GenerationParameters& params, NamingMode mode);

    FieldSource settle(const FormItem& field) override;

    NamingMode namingMode() const { return mode_; }
    ViewHalf viewHalf() const { return view_; }

private:
    int chooseView(const FormItem& field);
    void showPrompt(bool trailingSpace);
    // Asks the field's name until it is settled; false when F9 asked for a new preface.
    bool askName(FieldSourceRecord& record, const FieldKey& key, KeyCode& ended);

    Terminal& terminal_;
    const EditorState& state_;
    FieldStore& store_;
    GenerationParameters& params_;
    NamingMode mode_;

    int lineOrdinal_ = 0;
    int lastFieldRow_ = 0;
    ViewHalf view_ = ViewHalf::None;
    bool promptShown_ = false;
    bool rightPromptShown_ = false;
};

} // namespace korvante
