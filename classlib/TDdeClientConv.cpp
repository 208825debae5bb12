#include "TDdeClientConv.h"

#include <vector>

IMPLEMENT_CLASS(TDdeClientConv, TComponent, nullptr)

namespace {

// A client only takes part in transactions it starts; it has nothing to answer.
HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// A string handle of the DDE management library, freed with its owner.
class TDdeString {
public:
    TDdeString(DWORD instance, const String& text)
        : FInstance(instance), FHandle(DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
    ~TDdeString() {
        if (FHandle) DdeFreeStringHandle(FInstance, FHandle);
    }
    TDdeString(const TDdeString&) = delete;
    TDdeString& operator=(const TDdeString&) = delete;
    HSZ Handle() const { return FHandle; }

private:
    DWORD FInstance;
    HSZ FHandle;
};

// A data handle returned by a request, freed when done.
class TDdeData {
public:
    explicit TDdeData(HDDEDATA handle) : FHandle(handle) {}
    ~TDdeData() {
        if (FHandle) DdeFreeDataHandle(FHandle);
    }
    TDdeData(const TDdeData&) = delete;
    TDdeData& operator=(const TDdeData&) = delete;
    HDDEDATA Handle() const { return FHandle; }

private:
    HDDEDATA FHandle;
};

// A link of its own for one request: an instance of the library with one
// conversation. Some servers acknowledge the data they send once more after the
// request has ended; that late acknowledgement goes to this link's window, which is
// gone once the request is done, and never meets a later transaction.
class TRequestLink {
public:
    TRequestLink(const String& service, const String& topic) {
        if (DdeInitializeA(&FInstance, &ClientCallback, APPCLASS_STANDARD | APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
            FInstance = 0;
            return;
        }
        TDdeString serviceName(FInstance, service);
        TDdeString topicName(FInstance, topic);
        if (serviceName.Handle() && topicName.Handle())
            FConv = DdeConnect(FInstance, serviceName.Handle(), topicName.Handle(), nullptr);
    }
    ~TRequestLink() {
        if (FConv) DdeDisconnect(FConv);
        if (FInstance) DdeUninitialize(FInstance);
    }
    TRequestLink(const TRequestLink&) = delete;
    TRequestLink& operator=(const TRequestLink&) = delete;
    DWORD Instance() const { return FInstance; }
    HCONV Conversation() const { return FConv; }

private:
    DWORD FInstance = 0;
    HCONV FConv = nullptr;
};

// The text of a data handle up to its first zero.
String DataText(HDDEDATA handle) {
    DWORD size = DdeGetData(handle, nullptr, 0, 0);
    if (size == 0) return String();
    std::vector<char> buffer(size);
    DWORD got = DdeGetData(handle, reinterpret_cast<LPBYTE>(buffer.data()), size, 0);
    String text(buffer.data(), got);
    size_t end = text.find('\0');
    if (end != String::npos) text.resize(end);
    return text;
}

}  // namespace

void TDdeClientConv::Destroy() {
    CloseLink();
    if (FInstance) DdeUninitialize(FInstance);
    FInstance = 0;
    inherited::Destroy();
}

bool TDdeClientConv::EnsureInstance() {
    if (FInstance) return true;
    DWORD instance = 0;
    if (DdeInitializeA(&instance, &ClientCallback, APPCLASS_STANDARD | APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
        return false;
    FInstance = instance;
    return true;
}

bool TDdeClientConv::SetLink(const String& service, const String& topic) {
    CloseLink();
    FService = service;
    FTopic = topic;
    return FConnectMode == ddeAutomatic ? OpenLink() : true;
}

bool TDdeClientConv::OpenLink() {
    if (FConv) return true;
    if (FService.empty() || !EnsureInstance()) return false;
    TDdeString service(FInstance, FService);
    TDdeString topic(FInstance, FTopic);
    if (!service.Handle() || !topic.Handle()) return false;
    FConv = DdeConnect(FInstance, service.Handle(), topic.Handle(), nullptr);
    return FConv != nullptr;
}

void TDdeClientConv::CloseLink() {
    if (FConv) DdeDisconnect(FConv);
    FConv = nullptr;
}

bool TDdeClientConv::ExecuteMacro(const String& command, bool) {
    if (!FConv) return false;
    DWORD result = 0;
    // The command travels with its terminating zero; an execute transaction names no
    // item and no data format.
    HDDEDATA answer = DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(command.c_str())),
                                           static_cast<DWORD>(command.size() + 1), FConv, nullptr, 0, XTYP_EXECUTE,
                                           TransactionTimeout, &result);
    return answer != nullptr;
}

bool TDdeClientConv::RequestData(const String& item, String& data) {
    data.clear();
    if (!FConv) return false;
    TRequestLink link(FService, FTopic);
    if (!link.Conversation()) return false;
    TDdeString name(link.Instance(), item);
    if (!name.Handle()) return false;
    TDdeData answer(DdeClientTransaction(nullptr, 0, link.Conversation(), name.Handle(), CF_TEXT, XTYP_REQUEST,
                                         TransactionTimeout, nullptr));
    if (!answer.Handle()) return false;
    data = DataText(answer.Handle());
    return true;
}
