#include "TRichEdit.h"

#include "Exception.h"
#include "TPropertyTable.h"
#include "TStream.h"

#include <exception>
#include <richedit.h>

IMPLEMENT_COMPONENT(TRichEdit, TCustomMemo, &TRichEdit::Publish)

namespace {

// The window class of the newest rich edit library there is; the library stays
// loaded for the rest of the program, as its windows need it.
const char* RichEditClass() {
    static const char* className = [] {
        if (LoadLibraryA("riched20.dll")) return "RichEdit20A";
        if (LoadLibraryA("riched32.dll")) return "RICHEDIT";
        return static_cast<const char*>(nullptr);
    }();
    if (!className) throw EOutOfResources("Cannot load the rich edit library");
    return className;
}

struct TStreamCookie {
    TStream* Stream;
    std::exception_ptr Error;
};

DWORD CALLBACK ReadBlock(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* read) {
    auto* c = reinterpret_cast<TStreamCookie*>(cookie);
    try {
        *read = c->Stream->Read(buffer, count);
        return 0;
    } catch (...) {
        // The exception goes on once the control has given up reading.
        c->Error = std::current_exception();
        *read = 0;
        return 1;
    }
}

}  // namespace

void TRichEdit::Publish(TPropertyTable& table) {
    TPublisher<TRichEdit> p(table);
    PublishMemo(p);
    p.Boolean("PlainText", &TRichEdit::PlainText, &TRichEdit::SetPlainText, false);
}

void TRichEdit::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, RichEditClass());
}

void TRichEdit::CreateWnd() {
    inherited::CreateWnd();
    // Changes by the user are told to the parent, as an edit control does by itself.
    SendMessageA(FHandle, EM_SETEVENTMASK, 0, ENM_CHANGE);  // returns the former mask
    SendMessageA(FHandle, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

void TRichEdit::ColorChanged() {
    inherited::ColorChanged();
    if (FHandle) SendMessageA(FHandle, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

void TRichEdit::LoadFromStream(TStream& stream) {
    TStreamCookie cookie{&stream, nullptr};
    EDITSTREAM edit{};
    edit.dwCookie = reinterpret_cast<DWORD_PTR>(&cookie);
    edit.pfnCallback = &ReadBlock;
    FShowingLines = true;
    SendMessageA(Handle(), EM_STREAMIN, FPlainText ? SF_TEXT : SF_RTF, reinterpret_cast<LPARAM>(&edit));
    FShowingLines = false;
    if (cookie.Error) std::rethrow_exception(cookie.Error);
    if (edit.dwError != 0) throw EReadError("Stream read error");
    TakeWindowText();
    OnChange(this);
}
