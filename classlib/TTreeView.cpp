/*
 * Keeps a tree of nodes in memory and mirrors it in a native tree-view window. The nodes own their
 * children and survive the window; an item handle in a node ties it to the window, and the item's
 * lParam points back to the node, which is how a notification finds it. While a window exists,
 * expansion and selection are read from it. On WM_DESTROY both are copied into the fields, and
 * CreateWnd later rebuilds items, expansion and selection from them. A shared counter, FQuiet,
 * holds back OnChange during such bulk work.
 */
#include "TTreeView.h"

#include "CommonControls.h"
#include "Exception.h"
#include "TImageList.h"
#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TTreeView, TWinControl, &TTreeView::Publish)

namespace {

// Counts a stretch of work during which the window's notifications are not passed on.
class TQuietScope {
public:
    // The count goes back in the destructor, so an exception cannot leave the tree silent; a
    // counter rather than a flag lets scopes nest.
    explicit TQuietScope(int& count) : FCount(count) { ++FCount; }
    ~TQuietScope() { --FCount; }
    TQuietScope(const TQuietScope&) = delete;
    TQuietScope& operator=(const TQuietScope&) = delete;

private:
    int& FCount;
};

// The state image index sits in bits 12 to 15 of the item state: index 2 gives 0x2000. Index 0
// gives no bits, just as -1 does, so neither shows an image.
UINT StateImageMask(int index) { return index < 0 ? 0 : INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index)); }

}  // namespace

// ---- nodes ---------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes& owner, TTreeNode* parent, const String& text, void* data)
    : FOwner(owner), FParent(parent), FText(text), FData(data) {}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FChildren[static_cast<size_t>(index)].get();
}

// Inserts this node and then its descendants. The parent's item must exist already, because its
// handle is the insertion point; TVI_LAST keeps the window's order equal to that of the vectors.
void TTreeNode::CreateItem() {
    TTreeView& tree = FOwner.TreeView();
    TVINSERTSTRUCTA insert{};
    insert.hParent = FParent ? FParent->FItem : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<char*>(FText.c_str());
    // NodeOf reads this pointer back, so a node must keep its address while its item exists; the
    // unique_ptr lists allow the vectors to grow without moving nodes.
    insert.item.lParam = reinterpret_cast<LPARAM>(this);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.state = StateImageMask(FStateIndex);
    FItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree.FHandle, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!FItem) throw EOutOfResources(Format("Cannot add the node '%s' to the tree", {FText}));
    for (auto& child : FChildren) child->CreateItem();
    // Comes after the children, since the control does not expand an item that has none.
    if (FExpanded) Expand(false);
}

// Reads the expansion from the window and forgets the item handle, for the whole branch. From then
// on the node's methods work on the fields alone until CreateItem runs again.
void TTreeNode::SaveState() {
    if (FItem) {
        FExpanded = (SendMessageA(FOwner.TreeView().FHandle, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItem),
                                  TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    FItem = nullptr;
    for (auto& child : FChildren) child->SaveState();
}

void TTreeNode::SetText(const String& value) {
    FText = value;
    // Without an item the stored text is enough: CreateItem passes it on when the window is made.
    if (!FItem) return;
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = FItem;
    item.pszText = const_cast<char*>(FText.c_str());
    if (!SendMessageA(FOwner.TreeView().FHandle, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        throw EInvalidOperation(Format("Cannot change the node '%s'", {FText}));
}

void TTreeNode::SetStateIndex(int value) {
    // Any negative value is stored as -1.
    FStateIndex = value < 0 ? -1 : value;
    if (!FItem) return;
    TVITEMA item{};
    item.mask = TVIF_STATE;
    item.hItem = FItem;
    // The mask limits the change to the state image bits, so selection and expansion stay as they
    // are.
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = StateImageMask(FStateIndex);
    if (!SendMessageA(FOwner.TreeView().FHandle, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        throw EInvalidOperation(Format("Cannot change the node '%s'", {FText}));
}

bool TTreeNode::Expanded() const {
    // The user can expand or collapse an item with the mouse, so the field counts only while there
    // is no item.
    if (!FItem) return FExpanded;
    return (SendMessageA(FOwner.TreeView().FHandle, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItem), TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

void TTreeNode::Expand(bool recurse) {
    // Kept even without an item, so that CreateItem can expand the node later.
    FExpanded = true;
    // A node without children cannot expand; the control answers False then, which is
    // no failure.
    if (FItem) SendMessageA(FOwner.TreeView().FHandle, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItem));
    if (recurse)
        for (auto& child : FChildren) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    FExpanded = false;
    if (FItem) SendMessageA(FOwner.TreeView().FHandle, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItem));
    if (recurse)
        for (auto& child : FChildren) child->Collapse(true);
}

bool TTreeNode::Selected() const { return FOwner.TreeView().Selected() == this; }

// ---- the node list ---------------------------------------------------------------------

TTreeNode* TTreeNodes::Item(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FRoots[static_cast<size_t>(index)].get();
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const String& text, void* data) {
    // A top-level node goes to the root list, any other to its parent's children; that list owns
    // it.
    auto& list = parent ? parent->FChildren : FRoots;
    list.push_back(std::make_unique<TTreeNode>(*this, parent, text, data));
    TTreeNode* node = list.back().get();
    // A parent without an item gives nothing to insert under. The node then waits in memory and is
    // made along with its parent by CreateItem.
    bool parentShown = !parent || parent->FItem;
    if (FTreeView.HandleAllocated() && parentShown) {
        try {
            node->CreateItem();
        } catch (...) {
            // The node was appended last, so this removes exactly the one whose item could not be
            // made, and the caller sees an unchanged list.
            list.pop_back();
            throw;
        }
    }
    return node;
}

void TTreeNodes::Clear() {
    // Deleting the selected item makes the control report selection changes, which would otherwise
    // hand OnChange nodes that are about to go.
    TQuietScope quiet(FTreeView.FQuiet);
    FTreeView.FSelected = nullptr;
    if (FTreeView.HandleAllocated() &&
        !SendMessageA(FTreeView.FHandle, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)))
        throw EInvalidOperation("Cannot clear the tree");
    // The nodes go after the window's items, whose lParam points to them. When the window refuses,
    // the exception above leaves the nodes in place.
    FRoots.clear();
}

void TTreeNodes::BeginUpdate() {
    // Calls nest: only the step from 0 to 1 stops the painting. Two calls to BeginUpdate need two
    // to EndUpdate, and the count runs 1, 2, 1, 0.
    if (FUpdateCount++ == 0 && FTreeView.HandleAllocated()) SendMessageA(FTreeView.FHandle, WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
    // A call without a matching BeginUpdate is ignored, so the count cannot become negative.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    if (!FTreeView.HandleAllocated()) return;
    SendMessageA(FTreeView.FHandle, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redrawing was off, so the whole window is asked to paint now.
    FTreeView.Invalidate();
}

void TTreeNodes::CreateItems() {
    for (auto& root : FRoots) root->CreateItem();
}

void TTreeNodes::SaveStates() {
    for (auto& root : FRoots) root->SaveState();
}

// ---- the control -------------------------------------------------------------------------

void TTreeView::Publish(TPropertyTable& table) {
    TPublisher<TTreeView> p(table);
    TControl::PublishLook<TTreeView, clWindow, false>(p);
    p.Boolean("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection, true);
    p.Integer("Indent", &TTreeView::Indent, &TTreeView::SetIndent, 19);
    p.Boolean("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly, false);
    p.Reference<TImageList>("StateImages", &TTreeView::StateImages, &TTreeView::SetStateImages);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    p.Event("OnClick", &TControl::OnClick);
    p.Event("OnChange", &TTreeView::OnChange);
}

TTreeView::TTreeView() : FItems(std::make_unique<TTreeNodes>(*this)) {
    // The fields are set directly, as there is no window yet that would have to follow.
    FWidth = 121;
    FHeight = 97;
    FColor = clWindow;
    FTabStop = true;
}

void TTreeView::Destroy() {
    // Done first, while this object is still whole: it withdraws the free notification, so that
    // the image list no longer refers to this control.
    SetStateImages(nullptr);
    inherited::Destroy();
}

void TTreeView::CreateParams(TCreateParams& params) {
    // Makes sure the native class is registered; RegisterWindowClass looks it up by name later and
    // fails when it is unknown.
    InitCommonControlClasses(ICC_TREEVIEW_CLASSES);
    inherited::CreateParams(params);
    CreateSubClass(params, WC_TREEVIEWA);
    params.Style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
    if (!FReadOnly) params.Style |= TVS_EDITLABELS;
    if (!FHideSelection) params.Style |= TVS_SHOWSELALWAYS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TTreeView::CreateWnd() {
    inherited::CreateWnd();
    ApplyStateImages();
    ApplyIndent();
    // Inserting, expanding and selecting here restore a known state, so OnChange stays silent.
    TQuietScope quiet(FQuiet);
    FItems->CreateItems();
    // The saved node is taken out of the field before it is selected, because from here on the
    // window holds the selection.
    TTreeNode* selected = FSelected;
    FSelected = nullptr;
    if (selected) SetSelected(selected);
}

void TTreeView::SaveWindowState() {
    // Must precede SaveStates and needs the window still bound: Selected asks the control for its
    // caret item.
    FSelected = Selected();
    FItems->SaveStates();
}

void TTreeView::SetReadOnly(bool value) {
    if (FReadOnly == value) return;
    FReadOnly = value;
    // The style bits are chosen in CreateParams, so an existing window is made again; without one,
    // RecreateWnd does nothing.
    RecreateWnd();
}

void TTreeView::SetHideSelection(bool value) {
    if (FHideSelection == value) return;
    FHideSelection = value;
    RecreateWnd();
}

void TTreeView::SetIndent(int value) {
    FIndent = value;
    ApplyIndent();
}

void TTreeView::ApplyIndent() {
    // TVM_SETINDENT has no result; the control keeps its own minimum.
    if (HandleAllocated()) SendMessageA(FHandle, TVM_SETINDENT, static_cast<WPARAM>(FIndent), 0);
}

void TTreeView::SetStateImages(TImageList* value) {
    if (FStateImages == value) return;
    // The old list is released before the new one is watched, so one list at a time has this
    // control to notify.
    if (FStateImages) FStateImages->RemoveFreeNotification(this);
    FStateImages = value;
    if (FStateImages) FStateImages->FreeNotification(this);
    ApplyStateImages();
}

void TTreeView::ApplyStateImages() {
    if (!HandleAllocated()) return;
    // Answers the former list, nil when there was none: no failure can be told apart.
    SendMessageA(FHandle, TVM_SETIMAGELIST, TVSIL_STATE,
                 reinterpret_cast<LPARAM>(FStateImages ? FStateImages->Handle() : nullptr));
}

void TTreeView::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == FStateImages) {
        // The list is being freed, so the pointer is dropped before the window is told to show no
        // state images.
        FStateImages = nullptr;
        ApplyStateImages();
    }
}

TTreeNode* TTreeView::NodeOf(HTREEITEM item) const {
    // A null item is normal here: it is what the control answers when nothing is selected.
    if (!item || !HandleAllocated()) return nullptr;
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!SendMessageA(FHandle, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return nullptr;
    return reinterpret_cast<TTreeNode*>(data.lParam);
}

TTreeNode* TTreeView::Selected() const {
    if (!HandleAllocated()) return FSelected;
    return NodeOf(reinterpret_cast<HTREEITEM>(SendMessageA(FHandle, TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TTreeView::SetSelected(TTreeNode* node) {
    // An item handle means something only to the window that made it, so a node of another tree is
    // refused.
    if (node && &node->FOwner != FItems.get()) throw EInvalidOperation("The node is not one of this tree's");
    // Without an item to select, the choice is stored for CreateWnd to apply.
    if (!HandleAllocated() || (node && !node->FItem)) {
        FSelected = node;
        return;
    }
    // A null node clears the selection; a refusal counts as an error only when a node was given.
    if (!SendMessageA(FHandle, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node ? node->FItem : nullptr)) &&
        node)
        throw EInvalidOperation(Format("Cannot select the node '%s'", {node->Text()}));
}

void TTreeView::Change(TTreeNode* node) { OnChange(this, node); }

void TTreeView::HandleNotify(TMessage& message) {
    auto* header = reinterpret_cast<NMHDR*>(message.LParam);
    switch (header->code) {
    case NM_CLICK:
        Click();
        break;
    // Selections made by code arrive here as well as the user's.
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
        // The two forms differ only in their texts, which are not read here.
        if (!FQuiet) Change(NodeOf(reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem));
        break;
    case TVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITW:
        // TRUE tells the control to cancel the editing of the label, FALSE lets it begin.
        message.Result = FReadOnly ? TRUE : FALSE;
        break;
    default:
        break;
    }
}

void TTreeView::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CN_NOTIFY:
        HandleNotify(message);
        return;
    case WM_DESTROY:
        // Runs before the inherited handling passes the message to the native control, while the
        // items can still be asked for their state.
        SaveWindowState();
        break;
    default:
        break;
    }
    inherited::WndProc(message);
}
