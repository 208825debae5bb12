// The wizard host: one window into which a dialog manager's pages are loaded as
// child windows, sorted by Order, and shown one at a time: only the current page is
// visible. The host has no buttons of its own; each page's buttons call the host's
// paging. The current page is the selected tab of an invisible tab control. Closing
// the host (Alt+F4, a session's end) is the current page's Cancel; only the end of
// the pages completes the wizard.
#pragma once

#include "dlgcmp_TBaseDlg.h"

class TPanel;
class TTabControl;

class TBaseFormContainer : public TForm {
    DECLARE_CLASS(TBaseFormContainer, TForm)
public:
    TBaseFormContainer();

    TPanel* DisplayPanel = nullptr;
    TTabControl* Tabs = nullptr;
    // Set while FormCreate sets the size.
    bool ResizeLocked = false;

    // Builds the pages of GlobalCurrentDialogManager; their number.
    int LoadPages();
    // Shows the page at Index or, when it skips itself, the nearest one in the
    // direction, and hides the page that was current; False when none was shown.
    bool ShowPage(int index, bool backward);
    virtual void PreviousPage();
    // When no later page shows, completes the wizard (modal result mrOk).
    virtual void NextPage();
    // Whether any page would be shown: False when every page skips itself.
    bool HasPageToShow();
    // Every page before the current one skips itself.
    bool IsFirstPage();
    // The current page is the last one, whether or not the later ones would skip.
    bool IsLastPage();

    int PageCount() const { return FPageList ? FPageList->Count() : 0; }
    TBaseInstallForm* Page(int index) const;
    // The index of the current page; -1 before one is shown.
    int CurrentIndex() const;

    // Handlers of the host's description.
    void FormCreate(TObject* sender);
    void FormDestroy(TObject* sender);
    void FormResize(TObject* sender);
    void FormShow(TObject* sender);
    void TabsChange(TObject* sender);
    void TabsChanging(TObject* sender, bool& allowChange);

    void WndProc(TMessage& message) override;

protected:
    void Loaded() override;

private:
    // The pages in display order; the pages themselves belong to the host.
    TOwned<TList> FPageList;

    bool CreatePage(TBIFEntry& entry, TDialogManager& manager);
    void SortPages();
    void SelectPage(int index);
    TBaseInstallForm* CurrentPage() const;
    // What a close request does: the current page's Cancel.
    void CloseRequested();
};

void dlgcmp_TBaseContainer_Initialize();
void dlgcmp_TBaseContainer_Finalize();

// A page dialog unit's start-up after its page form unit's: the wizard's units, the
// withdrawal of the page form unit's own registry entry (each dialog registers its
// page while it lives) and the dialog class for the form reader. The shut-down
// undoes what is left of it.
void StartPageDialogUnit(TClass dialogClass, TBIFEntry*& formEntry);
void StopPageDialogUnit(TClass dialogClass);
