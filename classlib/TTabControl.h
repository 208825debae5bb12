// Tab controls: the native tab control of the common controls. Tabs are its tabs'
// captions; TabIndex the selected tab (-1 none), set without notification. A change
// through the control's own interface asks OnChanging, then fires OnChange.
#pragma once

#include "TStrings.h"
#include "TWinControl.h"

using TTabChangingEvent = TEvent<TObject*, bool&>;

class TTabControl : public TWinControl {
    DECLARE_CLASS(TTabControl, TWinControl)
public:
    TTabControl();

    TStrings* Tabs() const;
    void SetTabs(TStrings* value);
    int TabIndex() const;
    void SetTabIndex(int value);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    void WndProc(TMessage& message) override;

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual bool CanChange();
    virtual void Change();

private:
    class TTabStrings;
    TTabStrings* FTabs = nullptr;
    int FTabIndex = -1;  // kept while the control has no window
};
