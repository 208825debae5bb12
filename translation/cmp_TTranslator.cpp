/*
 * Translates single texts, text lists and component trees from a source language into the target
 * language. A text is looked up by its wording in the source table, and the GLID found there leads
 * to the entry in the target table; a failed lookup leaves the text as it was. TranslateForm
 * replaces a component's own texts and then calls itself for the owned components that are not
 * forms. The target language is shared state: the Into variants swap it for one operation and put
 * it back. The free functions forward to GlobalTranslator, which Create sets and Destroy clears.
 */
#include "cmp_TTranslator.h"

#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMemo.h"
#include "cmp_TTranslateBitBtn.h"
#include "cmp_TTranslateLabel.h"
#include "routines_Finally.h"
#include "routines_LanguageFonts.h"

IMPLEMENT_COMPONENT(TTranslator, TComponent, &TTranslator::Publish)

TTranslator* GlobalAutoTranslator = nullptr;

namespace {

struct TLgProperty {
    const char* Name;
    TNrvnLanguage Value;
};

// In the order the form descriptions hold them (Korean before Japanese).
const TLgProperty LgProperties[] = {
    {"lgChineseSimplified", nlChineseSimplified},
    {"lgCzech", nlCzech},
    {"lgDanish", nlDanish},
    {"lgEnglish", nlEnglish},
    {"lgFrench", nlFrench},
    {"lgGerman", nlGerman},
    {"lgGreek", nlGreek},
    {"lgHebrew", nlHebrew},
    {"lgItalian", nlItalian},
    {"lgKorean", nlKorean},
    {"lgJapanese", nlJapanese},
    {"lgPortugese", nlPortugese},
    {"lgRussian", nlRussian},
    {"lgSpanish", nlSpanish},
    {"lgVietnamese", nlVietnamese},
};

struct TLangIDLanguage {
    LANGID Primary;
    TNrvnLanguage Value;
};

const TLangIDLanguage UserLanguages[] = {
    {0x04, nlChineseSimplified}, {0x05, nlCzech},   {0x06, nlDanish},   {0x07, nlGerman},
    {0x08, nlGreek},             {0x09, nlEnglish}, {0x0A, nlSpanish},  {0x0C, nlFrench},
    {0x0D, nlHebrew},            {0x10, nlItalian}, {0x11, nlJapanese}, {0x12, nlKorean},
    {0x16, nlPortugese},         {0x19, nlRussian}, {0x2A, nlVietnamese},
};

// Sets the target language for the length of one operation.
template <class B>
void WithTarget(TNrvnLanguage& field, TNrvnLanguage target, B body) {
    // The previous value is kept in this call's own frame, so nested calls unwind in the right
    // order, and TryFinally puts it back even when the body throws.
    const TNrvnLanguage previous = field;
    field = target;
    TryFinally(body, [&] { field = previous; });
}

// While its texts are replaced a control is hidden (forms and images excepted), so
// that it is not painted half translated, and a label does not follow the size of
// each text; both come back afterwards, also when the translation fails, the label
// then taking the size of its final text.
class TControlTranslation {
public:
    // For a component that is not a control both casts give nil, and constructor and Restore then
    // do nothing. There is no destructor to undo the changes: whoever creates the object must run
    // Restore, as TranslateForm does.
    explicit TControlTranslation(TComponent* component)
        : FControl(dynamic_cast<TControl*>(component)), FLabel(dynamic_cast<TCustomLabel*>(component)) {
        if (!FControl) return;
        // Visible must be read before the control is hidden, or Restore would leave it hidden for
        // good.
        FVisible = FControl->Visible();
        if (!dynamic_cast<TForm*>(FControl) && !dynamic_cast<TImage*>(FControl)) FControl->SetVisible(false);
        if (!FLabel) return;
        FAutoSize = FLabel->AutoSize();
        FLabel->SetAutoSize(false);
    }

    void Restore() {
        if (!FControl) return;
        // AutoSize comes back first, while the label is still hidden, so its change of size is not
        // seen. A control that was hidden before the translation stays hidden.
        if (FLabel) FLabel->SetAutoSize(FAutoSize);
        FControl->SetVisible(FVisible);
        if (auto* windowed = dynamic_cast<TWinControl*>(FControl)) windowed->Realign();
    }

private:
    TControl* FControl;
    TCustomLabel* FLabel;
    bool FVisible = false;
    bool FAutoSize = false;
};

// The caption of a control that carries a GLID of its own comes from the target
// table by that GLID; such a control (any GLID but 0) is kept out of the translation
// by text. False for every other component.
template <class C>
bool TranslateCaptionByGlid(const TTranslator& translator, C& control) {
    // With GLID 12 the caption becomes entry 12 of the target table, or stays if there is none. A
    // negative GLID leaves the caption alone but still returns true, which keeps the control's
    // other texts untranslated too. GLID 0 returns false and hands the control to the translation
    // by text.
    if (control.Glid() > 0) control.SetCaption(translator.TranslateGLID(control.Glid(), control.Caption()));
    return control.Glid() != 0;
}

bool TranslateByGlid(const TTranslator& translator, TComponent* component) {
    if (auto* label = dynamic_cast<TTranslateLabel*>(component)) return TranslateCaptionByGlid(translator, *label);
    if (auto* button = dynamic_cast<TTranslateBitBtn*>(component)) return TranslateCaptionByGlid(translator, *button);
    return false;
}

// The items of a list control, translated one by one; nil for other components.
TStrings* ListItems(TComponent* component) {
    if (auto* listBox = dynamic_cast<TListBox*>(component)) return listBox->Items();
    return nullptr;
}

}  // namespace

TNrvnLanguage LanguageFromLangID(LANGID langID) {
    // Only the primary part is compared, so regional variants share one table: 0x0407 and 0x0C07
    // both reduce to 0x07 and give nlGerman.
    const LANGID primary = PRIMARYLANGID(langID);
    for (const TLangIDLanguage& entry : UserLanguages)
        if (entry.Primary == primary) return entry.Value;
    throw Exception("Unrecognized language");
}

// ---- the component ------------------------------------------------------------------------

void TTranslator::Publish(TPropertyTable& table) {
    TPublisher<TTranslator> p(table);
    for (const TLgProperty& lg : LgProperties) {
        const TNrvnLanguage value = lg.Value;
        // The value is captured by copy, so that each property keeps its own language after the
        // loop has moved on. The object handed out is the table the translator owns.
        p.Object(lg.Name, [value](TTranslator& t) { return t.FindLanguage(value); });
    }
    p.Enum<TNrvnLanguage>("TranslateIntoLanguage", NrvnLanguageInfo, &TTranslator::TranslateIntoLanguage,
                          &TTranslator::SetTranslateIntoLanguage, nlUser);
}

void TTranslator::Create(TComponent* owner) {
    inherited::Create(owner);
    // A translator made by an installation component stands in only until one is
    // placed on the form.
    FreeAndNil(GlobalAutoTranslator);
    size_t slot = 0;
    // The values run from 0 to 15 with nlUser at 14 left out, so the slot lags by one after it:
    // nlVietnamese, value 15, goes into slot 14, the last of the fifteen. The array owns the
    // tables; the list only refers to them, in the same order.
    for (int value = nlChineseSimplified; value <= nlVietnamese; ++value) {
        if (value == nlUser) continue;
        FLanguages[slot].reset(new TLanguage(this, static_cast<TNrvnLanguage>(value)));
        FLanguageList.Add(FLanguages[slot].get());
        ++slot;
    }
    FTranslateIntoLanguage = nlUser;
    // This has to follow the freeing of GlobalAutoTranslator above: if that one was also the
    // global translator, its Destroy has just cleared the pointer and this translator can take its
    // place.
    if (!GlobalTranslator) GlobalTranslator = this;
}

void TTranslator::Destroy() {
    // The list is emptied before the tables are freed, so it holds no pointers to freed objects.
    FLanguageList.Clear();
    for (auto& language : FLanguages) language.reset();
    // Another translator that still exists does not move up. The pointer stays nil until the next
    // Create.
    if (GlobalTranslator == this) GlobalTranslator = nullptr;
    // Freed with its form, it must not be freed again by the next translator.
    if (GlobalAutoTranslator == this) GlobalAutoTranslator = nullptr;
    inherited::Destroy();
}

void TTranslator::SetLanguage(TNrvnLanguage value, TPersistent* source) {
    TLanguage* language = FindLanguage(value);
    if (language) language->Assign(source);
}

TLanguage* TTranslator::GetLanguageItem(int index) const {
    return static_cast<TLanguage*>(FLanguageList.Items(index));
}

TLanguage* TTranslator::FindLanguage(TNrvnLanguage value) const {
    for (TObject* item : FLanguageList.Data()) {
        auto* language = static_cast<TLanguage*>(item);
        if (language->LanguageIdent() == value) return language;
    }
    return nullptr;
}

TLanguage* TTranslator::GetUserLanguage() const {
    TNrvnLanguage value;
    // A Windows language outside the table, such as 0x0415, raises the exception in
    // LanguageFromLangID. Here it becomes nil, which the callers treat as nothing to translate, so
    // an unsupported system language does not stop a form from opening.
    try {
        value = LanguageFromLangID(GetUserDefaultLangID());
    } catch (const Exception&) {
        return nullptr;
    }
    return FindLanguage(value);
}

TLanguage* TTranslator::ResolveLanguage(TNrvnLanguage value) const {
    return value == nlUser ? GetUserLanguage() : FindLanguage(value);
}

TLanguage* TTranslator::GetTargetLanguage() const { return ResolveLanguage(FTranslateIntoLanguage); }

// ---- texts ------------------------------------------------------------------------------------

String TTranslator::TranslateString(TNrvnLanguage source, const String& text) const {
    TLanguage* sourceLanguage = ResolveLanguage(source);
    if (!sourceLanguage) return text;
    // With "17;Cancel" in the English table and "17;Abbrechen" in the German one, the text
    // "cancel" finds GLID 17 and comes back as "Abbrechen". The original text travels along as the
    // fallback for a target table without that GLID.
    TLanguageString* sourceEntry = sourceLanguage->FindStringByText(text);
    if (!sourceEntry) return text;
    return TranslateGLID(sourceEntry->Glid(), text);
}

String TTranslator::TranslateGLID(GLID glid, const String& text) const {
    TLanguage* target = GetTargetLanguage();
    if (!target) return text;
    TLanguageString* entry = target->FindStringByGLID(glid);
    return entry ? entry->Text() : text;
}

void TTranslator::TranslateStrings(TNrvnLanguage source, TStrings* lines, TStrings* dest) const {
    // The copy comes first, so each early return below leaves dest with the untranslated lines.
    dest->Assign(lines);
    TLanguage* sourceLanguage = ResolveLanguage(source);
    if (!sourceLanguage) return;
    TLanguageMemo* sourceMemo = sourceLanguage->FindMemoByText(*lines);
    if (!sourceMemo) return;
    TLanguage* target = GetTargetLanguage();
    if (!target) return;
    TLanguageMemo* memo = target->FindMemoByGLID(sourceMemo->Glid());
    // The cast is needed because Assign takes its source as non-const.
    if (memo) dest->Assign(const_cast<TStrings*>(&memo->Lines()));
}

// ---- forms ------------------------------------------------------------------------------------

TNrvnLanguage TTranslator::TranslateForm(TNrvnLanguage source, TComponent* component) {
    if (!component) return source;
    TNrvnLanguage result = source;
    // Each level of the recursion has its own state object, so an owned control is restored as
    // soon as its own subtree is done, before its owner is.
    TControlTranslation state(component);
    TryFinally(
        [&] {
            TranslateTexts(source, component);
            TranslateOwnedComponents(source, component);
            result = ResultLanguage(source);
        },
        [&] { state.Restore(); });
    return result;
}

TNrvnLanguage TTranslator::TranslateFormInto(TNrvnLanguage source, TNrvnLanguage target, TComponent* component) {
    TNrvnLanguage result = source;
    WithTarget(FTranslateIntoLanguage, target, [&] { result = TranslateForm(source, component); });
    return result;
}

void TTranslator::TranslateTexts(TNrvnLanguage source, TComponent* component) {
    // A control with a GLID of its own must not go on to the text lookup, which could replace the
    // caption just set by matching its wording again.
    if (TranslateByGlid(*this, component)) return;
    TranslateStringProperties(source, component);
    TranslateListItems(source, component);
}

void TTranslator::TranslateStringProperties(TNrvnLanguage source, TComponent* component) {
    for (const TPropInfo* prop : GetPropList(component->ClassType())) {
        // Name is a published string as well, but it identifies the component; translating it
        // would break references by name.
        if (prop->Kind != TPropKind::String || SameText(prop->Name, "NAME")) continue;
        const String value = prop->GetStr(*component);
        // Trim serves only the test for blank texts; the lookup gets the value with its outer
        // spaces. A text the tables do not know is written back unchanged, so the property's
        // setter runs in that case too.
        if (!Trim(value).empty()) prop->SetStr(*component, TranslateString(source, value));
    }
}

void TTranslator::TranslateListItems(TNrvnLanguage source, TComponent* component) {
    if (auto* memo = dynamic_cast<TMemo*>(component)) {
        // A memo is matched as one whole text, not line by line. The result is built in a separate
        // list because TranslateStrings still reads the source lines after it has written to dest.
        TStringList lines;
        TranslateStrings(source, memo->Lines(), &lines);
        memo->Lines()->Assign(&lines);
        return;
    }
    TStrings* items = ListItems(component);
    if (!items) return;
    // Items are replaced in place by index, so one unknown item stays as it is while its
    // neighbours are translated.
    for (int i = 0; i < items->Count(); ++i) items->Put(i, TranslateString(source, items->Get(i)));
}

void TTranslator::TranslateOwnedComponents(TNrvnLanguage source, TComponent* component) {
    for (int i = 0; i < component->ComponentCount(); ++i) {
        TComponent* owned = component->Components(i);
        // An owned form is skipped together with what it owns; it is translated only when passed
        // to TranslateForm itself. The nested results are dropped, since the outermost call works
        // out the language for the whole tree.
        if (!dynamic_cast<TForm*>(owned)) TranslateForm(source, owned);
    }
}

TNrvnLanguage TTranslator::ResultLanguage(TNrvnLanguage source) const {
    TLanguage* target = GetTargetLanguage();
    // An empty target table cannot have replaced anything, so the texts still count as being in
    // the source language: from nlEnglish into an empty nlCzech table gives nlEnglish. Lines are
    // counted here, not parsed entries, so a table of comment lines alone counts as filled. The
    // result may be nlUser, which is returned unresolved.
    return target && target->Strings()->Count() > 0 ? FTranslateIntoLanguage : source;
}

void TTranslator::SetFormFont(TControl* control, bool force) {
    if (!control) return;
    TLanguage* language = GetTargetLanguage();
    if (!language) return;
    // An empty table leaves the texts untranslated, so the fonts fall back to English to match.
    // Create makes an English table for each translator, so this lookup finds one.
    if (language->Strings()->Count() == 0 && !force) language = FindLanguage(nlEnglish);
    SetControlFonts(control, language);
}

void TTranslator::SetFormFontInto(TNrvnLanguage target, TControl* control, bool force) {
    WithTarget(FTranslateIntoLanguage, target, [&] { SetFormFont(control, force); });
}

// ---- the global functions ------------------------------------------------------------------

TNrvnLanguage TranslateForm(TNrvnLanguage source, TComponent* form) {
    return GlobalTranslator ? GlobalTranslator->TranslateForm(source, form) : source;
}

TNrvnLanguage TranslateFormInto(TNrvnLanguage source, TNrvnLanguage target, TComponent* form) {
    return GlobalTranslator ? GlobalTranslator->TranslateFormInto(source, target, form) : source;
}

void SetFormLanguageFont(TControl* form, bool force) {
    if (GlobalTranslator) GlobalTranslator->SetFormFont(form, force);
}

void SetFormLanguageFontInto(TNrvnLanguage target, TControl* form, bool force) {
    if (GlobalTranslator) GlobalTranslator->SetFormFontInto(target, form, force);
}

// ---- unit start-up -------------------------------------------------------------------------

namespace {
// Counts the Initialize calls not yet matched by a Finalize. After two Initialize calls the first
// Finalize only lowers the count to 1, and the second unregisters the classes.
int InitCount = 0;
}

void cmp_TTranslator_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TLanguage_Initialize();
    // The translating controls are the translator's: the page forms that hold them
    // are translated by it.
    RegisterClass(TTranslateLabel::StaticClass());
    RegisterClass(TTranslateBitBtn::StaticClass());
    RegisterClass(TTranslator::StaticClass());
}

void cmp_TTranslator_Finalize() {
    // A Finalize without an Initialize is ignored, which keeps the count from going negative. The
    // steps below undo the start-up in reverse order.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TTranslator::StaticClass());
    UnRegisterClass(TTranslateBitBtn::StaticClass());
    UnRegisterClass(TTranslateLabel::StaticClass());
    cmp_TLanguage_Finalize();
}
