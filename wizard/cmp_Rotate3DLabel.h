// The product's name on the main form: a label whose caption is drawn turned by an
// angle, raised, recessed or with a shadow. TLabelStyle holds the angle and the 3D
// effect; the label repaints when its style changes.
#pragma once

#include "TLabel.h"

enum T3DEffectShort { A3dNormal, A3dResit, A3dRaised, A3dShadowed };

class TLabelStyle : public TPersistent {
    DECLARE_CLASS(TLabelStyle, TPersistent)
public:
    // Degrees, 0 to 359; other values become 0.
    int Angle() const { return FAngle; }
    void SetAngle(int value);
    T3DEffectShort AStyle3D() const { return FAStyle3D; }
    void SetAStyle3D(T3DEffectShort value);
    int AHShadeOffSet() const { return FAHShadeOffSet; }
    void SetAHShadeOffSet(int value);
    int AVShadeOffSet() const { return FAVShadeOffSet; }
    void SetAVShadeOffSet(int value);
    TColor AShadeRightBottom() const { return FAShadeRightBottom; }
    void SetAShadeRightBottom(TColor value);
    // The highlight; locked to white while AShadeLTSet, which keeps the former one aside.
    TColor AShadeLeftTop() const { return FAShadeLeftTop; }
    void SetAShadeLeftTop(TColor value);
    bool AShadeLTSet() const { return FAShadeLTSet; }
    void SetAShadeLTSet(bool value);

    // Takes every setting of Other through the setters, then tells of the change.
    void CopyFrom(const TLabelStyle& other);
    void Assign(TPersistent* source) override;

    TNotifyEvent OnChange;

    static void Publish(TPropertyTable& table);

protected:
    void Changed() { OnChange(this); }

private:
    int FAngle = 0;
    T3DEffectShort FAStyle3D = A3dRaised;
    int FAHShadeOffSet = 5;
    int FAVShadeOffSet = -5;
    TColor FAShadeRightBottom = clGray;
    TColor FAShadeLeftTop = clWhite;
    TColor FSavedShadeLeftTop = clWhite;
    bool FAShadeLTSet = false;
};

class TRotate3DLabel : public TCustomLabel {
    DECLARE_CLASS(TRotate3DLabel, TCustomLabel)
public:
    void Create(TComponent* owner) override;

    TLabelStyle* LabelStyle() const { return FLabelStyle.get(); }
    void SetLabelStyle(TLabelStyle* value);
    bool MyTransparent() const { return FMyTransparent; }
    void SetMyTransparent(bool value);

    static void Publish(TPropertyTable& table);

protected:
    void Paint() override;

private:
    double FDegreeFactor = 0.017453292519943295;
    double FCosine = 1.0;
    double FSine = 0.0;
    TOwned<TLabelStyle> FLabelStyle;
    bool FMyTransparent = true;

    void StyleChanged(TObject*) { Invalidate(); }
    POINT Corner(int cx, int cy, double halfWidth, double halfHeight, int signW, int signH) const;
    void PaintBackground(int cx, int cy, SIZE text);
};

void cmp_Rotate3DLabel_Initialize();
void cmp_Rotate3DLabel_Finalize();
