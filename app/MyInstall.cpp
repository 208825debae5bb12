#include "MyInstall.h"

IMPLEMENT_COMPONENT(TForm1, TForm, nullptr)

TForm1* Form1 = nullptr;
