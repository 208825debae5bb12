// A label translated by the GLID of its caption (see TGlidControl).
#pragma once

#include "TLabel.h"
#include "cmp_TGlidControl.h"

class TTranslateLabel : public TGlidControl<TLabel> {
    DECLARE_CLASS(TTranslateLabel, TGlidControl<TLabel>)
public:
    static void Publish(TPropertyTable& table);
};
