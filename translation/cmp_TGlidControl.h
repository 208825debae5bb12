// The GLID that the translating controls carry: the form translation takes such a
// control's caption from the target language's table by that GLID instead of by the
// caption's text.
#pragma once

#include "TPropertyTable.h"
#include "cmp_TLanguage.h"

template <class B>
class TGlidControl : public B {
public:
    // Above 0: the caption comes from the target table by this GLID. Any value other
    // than 0 keeps the control out of the translation by text.
    GLID Glid() const { return FGlid; }
    void SetGlid(GLID value) { FGlid = value; }

protected:
    template <class C>
    static void PublishGlid(TPublisher<C>& p) {
        // No default: always written.
        p.Integer("GLID", &TGlidControl::Glid, &TGlidControl::SetGlid);
    }

private:
    GLID FGlid = 0;
};
