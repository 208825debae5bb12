// A single-line edit box: the native EDIT control, with its text, read-only state,
// character case and a change event fired for every change of the text.
#pragma once

#include "TWinControl.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TWinControl {
    DECLARE_CLASS(TEdit, TWinControl)
public:
    TEdit();

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    void SetText(const String& value) override;

    // Fired after the text changed, by the user or by code.
    TNotifyEvent OnChange;

    void WndProc(TMessage& message) override;

    static void Publish(TPropertyTable& table);

protected:
    void CreateParams(TCreateParams& params) override;
    void TextChanged() override;
    virtual void Change();

private:
    bool FReadOnly = false;
    TEditCharCase FCharCase = ecNormal;

    String CasedText(const String& value) const;
};
