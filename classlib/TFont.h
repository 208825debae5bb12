// The font of a control: typeface, height, style, colour and character set, with
// the GDI font made from them on first use.
#pragma once

#include "TColor.h"
#include "TPersistent.h"
#include "TSet.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// A Windows font character set number (ANSI_CHARSET, DEFAULT_CHARSET, ...).
using TFontCharset = int;

class TFont : public TPersistent {
    DECLARE_CLASS(TFont, TPersistent)
public:
    TFont();
    ~TFont() override;

    const String& Name() const { return FName; }
    void SetName(const String& value);
    // Negative: the character height in pixels; positive: the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int value);
    // In points, at PixelsPerInch.
    int Size() const;
    void SetSize(int value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }

    // The GDI font; made on first use, made again after a change. Owned by the font.
    HFONT Handle();

    void Assign(TPersistent* source) override;

    // Fired after every change of a setting.
    TNotifyEvent OnChange;

    static void Publish(TPropertyTable& table);

protected:
    void Changed();

private:
    String FName = "MS Sans Serif";
    int FHeight = -11;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    int FPixelsPerInch;
    HFONT FHandle = nullptr;

    void ReleaseHandle();
};

// The logical pixels per inch of the screen.
int ScreenPixelsPerInch();

// The character set identifiers (ANSI_CHARSET ... OEM_CHARSET) for integer properties.
const TIntIdents& CharsetIdents();
