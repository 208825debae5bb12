// The DDE client conversation: one link to a DDE server's service and topic over
// the DDE management library, through which macros are executed and data items are
// requested as text. Transactions are synchronous and run on the calling thread's
// messages.
#pragma once

#include "TComponent.h"
#include "Win.h"

#include <ddeml.h>

enum TDataMode { ddeAutomatic, ddeManual };

class TDdeClientConv : public TComponent {
    DECLARE_CLASS(TDdeClientConv, TComponent)
public:
    // How long one transaction may take before it counts as failed.
    static constexpr DWORD TransactionTimeout = 30000;

    TDataMode ConnectMode() const { return FConnectMode; }
    void SetConnectMode(TDataMode value) { FConnectMode = value; }
    const String& DdeService() const { return FService; }
    const String& DdeTopic() const { return FTopic; }

    // Names the service and topic; an open link is closed first. In automatic mode
    // the new link is opened at once and the result tells whether it opened.
    bool SetLink(const String& service, const String& topic);
    // Opens the link named by SetLink; false when no server answers.
    bool OpenLink();
    void CloseLink();
    bool Connected() const { return FConv != nullptr; }

    // Sends the command text to the server; false when there is no link or the
    // server rejects it. The transaction waits for the server's answer, so a
    // rejection is always seen; WaitFlag is kept for callers of the library's form.
    bool ExecuteMacro(const String& command, bool waitFlag);
    // Requests the item as text. False when there is no link or no data comes back;
    // Data then is empty.
    bool RequestData(const String& item, String& data);

protected:
    void Destroy() override;

private:
    TDataMode FConnectMode = ddeAutomatic;
    String FService;
    String FTopic;
    DWORD FInstance = 0;
    HCONV FConv = nullptr;

    bool EnsureInstance();
};
