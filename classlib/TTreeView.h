// A tree view: the common control, with nodes that carry a text, a pointer of data
// and a state image (the symbol before the text, from the StateImages list). The
// nodes are kept here and shown by the window; a window made again shows them again
// with their expansion and the selection.
#pragma once

#include "TWinControl.h"

#include <commctrl.h>
#include <memory>
#include <vector>

class TImageList;
class TTreeNodes;
class TTreeView;

class TTreeNode {
public:
    TTreeNode(TTreeNodes& owner, TTreeNode* parent, const String& text, void* data);
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    const String& Text() const { return FText; }
    void SetText(const String& value);
    void* Data() const { return FData; }
    void SetData(void* value) { FData = value; }
    // The state image's index in StateImages; -1 shows none.
    int StateIndex() const { return FStateIndex; }
    void SetStateIndex(int value);

    TTreeNode* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FChildren.size()); }
    TTreeNode* Item(int index) const;
    int Level() const { return FParent ? FParent->Level() + 1 : 0; }

    bool Expanded() const;
    // Shows the children; Recurse also those of every descendant.
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;

    HTREEITEM ItemId() const { return FItem; }

private:
    TTreeNodes& FOwner;
    TTreeNode* FParent;
    String FText;
    void* FData;
    int FStateIndex = -1;
    bool FExpanded = false;  // while there is no window
    HTREEITEM FItem = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> FChildren;

    void CreateItem();
    void SaveState();

    friend class TTreeNodes;
    friend class TTreeView;
};

class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView& treeView) : FTreeView(treeView) {}
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    TTreeView& TreeView() const { return FTreeView; }
    // Top-level nodes.
    int Count() const { return static_cast<int>(FRoots.size()); }
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }

    // A new last child of Parent (nil: a new top-level node).
    TTreeNode* AddChild(TTreeNode* parent, const String& text) { return AddChildObject(parent, text, nullptr); }
    TTreeNode* AddChildObject(TTreeNode* parent, const String& text, void* data);
    void Clear();

    // Painting of the window waits until the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();

private:
    TTreeView& FTreeView;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    int FUpdateCount = 0;

    void CreateItems();
    void SaveStates();

    friend class TTreeView;
};

class TTreeView : public TWinControl {
    DECLARE_CLASS(TTreeView, TWinControl)
public:
    TTreeView();

    TTreeNodes* Items() const { return FItems.get(); }
    // The selected node; nil when none.
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    int Indent() const { return FIndent; }
    void SetIndent(int value);
    TImageList* StateImages() const { return FStateImages; }
    void SetStateImages(TImageList* value);

    // The selection changed, by the user or by code.
    TEvent<TObject*, TTreeNode*> OnChange;

    // The node that a window item stands for; nil for none.
    TTreeNode* NodeOf(HTREEITEM item) const;

    void WndProc(TMessage& message) override;

    static void Publish(TPropertyTable& table);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Destroy() override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual void Change(TTreeNode* node);

private:
    std::unique_ptr<TTreeNodes> FItems;
    bool FReadOnly = false;
    bool FHideSelection = true;
    int FIndent = 19;
    TImageList* FStateImages = nullptr;
    TTreeNode* FSelected = nullptr;  // while there is no window
    // Nodes are being removed or remade: the window's selection changes say nothing.
    int FQuiet = 0;

    void ApplyStateImages();
    void ApplyIndent();
    void HandleNotify(TMessage& message);
    void SaveWindowState();

    friend class TTreeNode;
    friend class TTreeNodes;
};
