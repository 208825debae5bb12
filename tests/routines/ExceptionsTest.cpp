/*
 * Pins down the exception hierarchy and the texts the exceptions carry. A template helper throws a
 * given exception and reports whether a handler for a chosen class catches it, so each expectation
 * states one "is a" relation or its absence. Handlers elsewhere depend on these relations: a
 * changed base class would silently send an error to another catch clause.
 */
#include "routines_ComponentErrors.h"
#include "routines_Exceptions.h"
#include "routines_ShellFolders.h"

#include <gtest/gtest.h>

namespace {

// Handler is named by the caller and Thrown is deduced from the argument, so the object is thrown
// with its full type. The second clause swallows everything else, which turns a mismatch into
// false instead of ending the test.
template <class Handler, class Thrown>
bool Catches(const Thrown& thrown) {
    try {
        throw thrown;
    } catch (const Handler&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

TEST(Exceptions, HandlersCatchTheirOwnBranchOnly) {
    using Base = ECustomNorvaneAbnormal;
    EXPECT_TRUE(Catches<Base>(IEInstall("x")));
    EXPECT_TRUE(Catches<Base>(IEbdeFileDoesNotExist("x")));
    EXPECT_TRUE(Catches<Base>(ENrvnCompress("x")));
    EXPECT_TRUE(Catches<Base>(ENrvnFTPCode("x", 550)));
    EXPECT_TRUE(Catches<Base>(ENrvnSocketLogin(10061)));
    EXPECT_FALSE(Catches<Base>(EKRUserAbort()));
    EXPECT_FALSE(Catches<Base>(EKRCannotExpandContainerDirMV("x")));
    EXPECT_FALSE(Catches<Base>(EKRCannotExpandInstallDirMV("x")));

    // Similar names do not mean kinship: the FTP code error is no ENrvnFTP, and of the three login
    // errors only the host name one is caught as ENrvnFTPLogin.
    EXPECT_FALSE(Catches<ENrvnFTP>(ENrvnFTPCode("x", 550)));
    EXPECT_FALSE(Catches<ENrvnFTPLogin>(ENrvnFTPLogin_UserName("x")));
    EXPECT_FALSE(Catches<ENrvnFTPLogin>(ENrvnFTPLogin_Password("x")));
    EXPECT_TRUE(Catches<ENrvnFTPLogin>(ENrvnFTPLogin_HostName("x")));
    EXPECT_TRUE(Catches<IEFileContainer>(IEfcDuplicateFile("x")));
    EXPECT_TRUE(Catches<IEInstallBDE>(IEbdeCannotFindNorvanePath("x")));
    EXPECT_TRUE(Catches<ENrvnCompress>(EncDiskFull("x")));
    EXPECT_TRUE(Catches<EKR>(EKRUserAbort()));
    EXPECT_TRUE(Catches<EKR>(EKRCannotExpandContainerDirMV("x")));
    EXPECT_TRUE(Catches<EKR>(EKRCannotExpandInstallDirMV("x")));
    EXPECT_FALSE(Catches<EKRUserAbort>(EKRCannotExpandInstallDirMV("x")));
}

TEST(Exceptions, FieldsAndFixedTexts) {
    ENrvnFTPCode code("550 No such file", 550);
    EXPECT_EQ(code.Code(), 550);
    EXPECT_EQ(code.Message(), "550 No such file");
    ENrvnSocketLogin socket(10061);
    EXPECT_EQ(socket.ErrorCode(), 10061);
    EXPECT_EQ(socket.Message(), "Error creating socket");
    EXPECT_EQ(EKRUserAbort().Message(), "Installation aborted by the user");
    // The overload with an argument list does format: %s takes Install1 and %d takes 2.
    EXPECT_EQ(IEInstall("%s is missing %d", {"Install1", 2}).Message(), "Install1 is missing 2");
    EXPECT_EQ(IEInstall("100%").Message(), "100%");  // a plain message is never formatted
    EXPECT_EQ(IEInstall("x").ClassName(), "IEInstall");
}
