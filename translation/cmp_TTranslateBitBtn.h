// A bitmap button translated by the GLID of its caption (see TGlidControl).
#pragma once

#include "TBitBtn.h"
#include "cmp_TGlidControl.h"

class TTranslateBitBtn : public TGlidControl<TBitBtn> {
    DECLARE_CLASS(TTranslateBitBtn, TGlidControl<TBitBtn>)
public:
    static void Publish(TPropertyTable& table);
};
