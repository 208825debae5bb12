// SHA-256 against the standard's published test vectors, and the list of the
// downloads' checksums that the build writes and the installation checks with.
#include "NetworkTestSupport.h"
#include "routines_ComponentErrors.h"
#include "routines_DownloadChecksums.h"
#include "routines_SHA256.h"

#include <gtest/gtest.h>

namespace {

struct TVector {
    const char* Label;
    String Message;
    const char* Digest;
};

const TVector Vectors[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"a million a", String(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(SHA256, GivesThePublishedDigests) {
    for (const TVector& v : Vectors) EXPECT_EQ(v.Digest, SHA256Hex(v.Message)) << v.Label;
}

// The digest does not depend on how the message is cut into pieces: every cut of
// the 896-bit message, around the 64-byte blocks and the padding's edge.
TEST(SHA256, GivesTheSameDigestWhateverPiecesTheMessageComesIn) {
    const TVector& v = Vectors[3];
    for (size_t cut = 0; cut <= v.Message.size(); ++cut) {
        TSHA256 hash;
        hash.Update(v.Message.data(), cut);
        hash.Update(v.Message.data() + cut, v.Message.size() - cut);
        EXPECT_EQ(v.Digest, TSHA256::Hex(hash.Final())) << "cut at " << cut;
    }
    // One byte at a time, and the object starts anew after its digest.
    TSHA256 hash;
    for (char c : v.Message) hash.Update(&c, 1);
    EXPECT_EQ(v.Digest, TSHA256::Hex(hash.Final()));
    hash.Update("abc", 3);
    EXPECT_EQ(Vectors[1].Digest, TSHA256::Hex(hash.Final()));
}

TEST(SHA256, OfAFileReadsItInBlocks) {
    TTempDir dir("sha");
    WriteTextFile(dir.File("a.bin"), String(1000000, 'a'));
    int64_t size = 0;
    EXPECT_EQ(Vectors[4].Digest, SHA256OfFile(dir.File("a.bin"), size));
    EXPECT_EQ(1000000, size);
}

class DownloadChecksums : public TNetworkTest {};

TEST_F(DownloadChecksums, TheListIsWrittenAndReadBack) {
    TTempDir dir("sums");
    WriteTextFile(dir.File("Data.1"), "the archive");
    TDownloadChecksums written;
    written.AddFile("Data.1", dir.File("Data.1"));
    written.Add({"filelist.lst", 4, Vectors[1].Digest});
    written.Add({"FILELIST.LST", 3, Vectors[1].Digest});  // the same name replaces
    written.SaveToFile(dir.File("list"));
    TDownloadChecksums read;
    read.LoadFromFile(dir.File("list"));
    ASSERT_EQ(2u, read.Entries().size());
    EXPECT_EQ("Data.1", read.Entries()[0].Name);
    EXPECT_EQ(11, read.Entries()[0].Size);
    EXPECT_EQ(SHA256Hex("the archive"), read.Entries()[0].SHA256);
    ASSERT_NE(nullptr, read.Find("data.1"));
    EXPECT_EQ(3, read.Find("filelist.lst")->Size);
    EXPECT_EQ(nullptr, read.Find("other.1"));
}

TEST_F(DownloadChecksums, ADamagedListIsRefused) {
    TTempDir dir("sums");
    const String digest = Vectors[1].Digest;
    for (const String& line : {String("not a list"), digest + " 12", digest + " twelve Data.1",
                               digest.substr(1) + " 12 Data.1", UpperCase(digest) + " 12 Data.1",
                               digest + " -1 Data.1"}) {
        WriteTextFile(dir.File("list"), digest + " 3 filelist.lst\r\n" + line + "\r\n");
        TDownloadChecksums list;
        try {
            list.LoadFromFile(dir.File("list"));
            ADD_FAILURE() << line;
        } catch (const IENetInstallLocation& e) {
            EXPECT_EQ("The list of the network files' checksums " + dir.File("list") + " is damaged at line 2",
                      String(e.Message()));
        }
    }
}

// Only the very file passes: the same size with one byte changed does not, nor a
// file that ran short. A file that does not pass is deleted.
TEST_F(DownloadChecksums, OnlyTheRecordedFilePassesAndAnyOtherIsDeleted) {
    TTempDir dir("sums");
    const String archive = Noise(70000, 3);
    TDownloadChecksums list;
    list.Add({"Data.1", static_cast<int64_t>(archive.size()), SHA256Hex(archive)});
    String changed = archive;
    changed[40000] ^= 1;
    struct TCase {
        const char* Label;
        String Name, Content;
        const char* Message;  // nullptr: it passes
    } cases[] = {
        {"the file", "Data.1", archive, nullptr},
        {"the name in other letters", "DATA.1", archive, nullptr},
        {"one byte changed", "Data.1", changed, "is not the one this installation was made with"},
        {"short", "Data.1", archive.substr(0, 69999), "is not the one this installation was made with"},
        {"not listed", "Other.1", archive, "is not among the files this installation was made with"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        String file = dir.File("download.1");
        WriteTextFile(file, c.Content);
        try {
            list.Check(c.Name, file, "ftp.example.com/pub");
            EXPECT_EQ(nullptr, c.Message);
            EXPECT_TRUE(FileExists(file));
        } catch (const IENetInstallLocation& e) {
            ASSERT_NE(nullptr, c.Message) << e.Message();
            EXPECT_EQ("The file " + c.Name + " from the FTP site ftp.example.com/pub " + c.Message +
                          ". It has been deleted",
                      String(e.Message()));
            EXPECT_FALSE(FileExists(file));
        }
    }
}

TEST_F(DownloadChecksums, ASiteIsItsHostAndDirectory) {
    TLoginInformation login;
    login.Hostname = "ftp.example.com";
    for (const auto& [directory, site] : {std::pair<String, String>{"", "ftp.example.com/"},
                                          {"/pub/app", "ftp.example.com/pub/app"},
                                          {"pub", "ftp.example.com/pub"}}) {
        login.Directory = directory;
        EXPECT_EQ(site, TDownloadChecksums::SiteOf(login));
    }
}

}  // namespace
