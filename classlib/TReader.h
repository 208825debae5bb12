// Reading form descriptions into components.
//
// The reader creates the components of the description in resource order with the
// loading state set, assigns their properties through the setters, resolves the
// references to components after every property of the form is read, and then
// calls the after-loading hook (Loaded) of each component in resource order, the
// root first. Unknown classes, properties and values, and malformed text, raise an
// error naming the line.
#pragma once

#include "TComponent.h"
#include "Win.h"

struct TPropAssignment;

class TReader {
public:
    struct TNode;

    explicit TReader(const String& text);
    ~TReader();

    // Reads the description into Root, which must be of the description's class.
    void ReadRootComponent(TComponent* root);

private:
    struct TFixup;
    const String FText;
    TComponent* FRoot = nullptr;
    std::vector<TFixup>* FFixups = nullptr;

    void ApplyNode(TComponent* instance, const TNode& node);
    void CreateChildren(TComponent* parent, const TNode& node, std::vector<TComponent*>& loaded);
    void SetProperty(TObject* instance, const String& componentName, const TPropAssignment& a);
    void ResolveFixups();
    void Abandon(TComponent* root, std::vector<TComponent*>& loaded);
};

// Reads the form description resource named after the class of Instance (its class
// name in capitals, RCDATA) from the module; a class without a description of its own
// reads that of its nearest ancestor that has one. False when the module has none.
bool ReadComponentResource(TComponent* instance, HINSTANCE module = nullptr);

// Reads a form description from text into Root.
void ReadComponentText(TComponent* root, const String& text);
