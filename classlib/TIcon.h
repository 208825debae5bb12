// Icons: the bytes of an icon file (as the form description stores them) and the
// icon made from its image of the system's icon size.
#pragma once

#include "TGraphic.h"

class TIcon : public TGraphic {
    DECLARE_CLASS(TIcon, TGraphic)
public:
    ~TIcon() override;

    bool Empty() const override { return FFile.empty(); }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void Draw(HDC dc, const RECT& rect, bool transparent) override;
    HICON Handle();

    String SaveData() const override { return FFile; }
    void LoadData(const String& data) override;
    void Assign(TPersistent* source) override;

private:
    String FFile;
    int FWidth = 0;
    int FHeight = 0;
    size_t FImageOffset = 0;
    size_t FImageSize = 0;
    HICON FHandle = nullptr;

    void ReleaseHandle();
};
