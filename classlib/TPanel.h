// Panels: a window of our own class with bevels, a border and a caption; its
// aligned children share the area inside the border and the bevels.
#pragma once

#include "TForm.h"
#include "TWinControl.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// The panel's border: bsNone or bsSingle of the form's border styles.
using TBorderStyle = TFormBorderStyle;

const TEnumInfo& BevelCutNames();

class TCustomPanel : public TWinControl {
    DECLARE_CLASS(TCustomPanel, TWinControl)
public:
    TCustomPanel();

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    TNotifyEvent OnResize;

protected:
    void CreateParams(TCreateParams& params) override;
    void AdjustClientRect(RECT& rect) override;
    void PaintWindow(HDC dc) override;
    void TextChanged() override { Invalidate(); }
    void Resize() override { OnResize(this); }

private:
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;

    void BordersChanged();
};

class TPanel : public TCustomPanel {
    DECLARE_CLASS(TPanel, TCustomPanel)
public:
    static void Publish(TPropertyTable& table);
};
