// Rich-text boxes: the rich edit control (riched20, else riched32). Lines given as
// text are shown as text, RTF included when it begins with "{\rtf"; a stream is
// read as RTF unless PlainText is set.
#pragma once

#include "TMemo.h"

class TStream;

class TRichEdit : public TCustomMemo {
    DECLARE_CLASS(TRichEdit, TCustomMemo)
public:
    bool PlainText() const { return FPlainText; }
    void SetPlainText(bool value) { FPlainText = value; }

    // Reads the control's content from Stream, in blocks: RTF, or text with PlainText.
    void LoadFromStream(TStream& stream);

    static void Publish(TPropertyTable& table);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void ColorChanged() override;

private:
    bool FPlainText = false;
};
