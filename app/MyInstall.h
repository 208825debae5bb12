// The installer's main form. Everything it holds, the whole installation, is its
// form description (resources/MyInstall.dfm).
#pragma once

#include "TForm.h"

class TForm1 : public TForm {
    DECLARE_CLASS(TForm1, TForm)
};

extern TForm1* Form1;
