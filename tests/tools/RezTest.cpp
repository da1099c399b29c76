// The rez command: pack a manifest, list and extract, and its errors.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "tools/rez/RezCommand.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs the rez command in a scratch folder that SetUp fills with three resource files and a
// manifest. Run keeps the exit code, output and error text of a single call, so a test can pack
// the manifest and then list or extract from the archive that this left in the folder. The first
// test follows that path with good input; the second packs the same archive, cuts and damages
// copies of it, writes faulty manifests, and expects exit code 1 with a one-line message for each
// case.
class RezTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("rez-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise mix its files with
        // these.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("setup.txt", Bytes(50, 's'));
        Write("a.bin", Bytes(40, 7));
        Write("b.bin", Bytes(600, 0));
        // The manifest leaves out id 11, which must then appear as an empty entry, and gives types
        // in both decimal and hex: 14 for id 12 is listed as 0x0e.
        Write("manifest.txt",
              "# the archive of the test\n"
              "first 10\n"
              "10 0x00 setup.txt\n"
              "12 14 b.bin pack   # packs well\n"
              "14 0x29 b.bin stream 128 flags 0x40\n"
              "group 13\n"
              "  0x0E a.bin\n"
              "  0x0F b.bin pack\n"
              "end\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const Bytes& b) {
        // The temporary stream closes at the end of the statement, so a command run next sees the
        // whole file.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    Bytes Read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return rez::RunRez(args, out, err);
    }
    std::string P(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(RezTest, PacksListsAndExtracts) {
    ASSERT_EQ(Run({"pack", P("manifest.txt"), P("out.rez")}), 0) << err.str();
    ASSERT_EQ(Run({"list", P("out.rez")}), 0) << err.str();
    std::string listing = out.str();
    std::istringstream lines(listing);
    std::vector<std::string> l;
    for (std::string s; std::getline(lines, s);) {
        l.push_back(s);
    }
    // Five ids, 10 to 14, plus the two members of group 13. ASSERT protects the indexing below.
    ASSERT_EQ(l.size(), 7u) << listing;
    // The columns are id, type, stored size and unpacked size. The 600 bytes of b.bin are stored
    // as they are, padded to 608, while the 128 comes from the manifest's stream word and is not
    // measured.
    EXPECT_EQ(l[6], "14 0x29 608 128 packed") << "a stream keeps its headers";
    EXPECT_EQ(l[0], "10 0x00 64 64 plain");
    EXPECT_EQ(l[1], "11 0x00 0 0 plain");
    EXPECT_EQ(l[2].substr(0, 8), "12 0x0e ");
    // The packed size depends on the packer, so the test checks just the unpacked size and the
    // state behind it.
    EXPECT_NE(l[2].find(" 608 packed"), std::string::npos) << l[2];
    EXPECT_EQ(l[3].substr(0, 8), "13 0x13 ");
    EXPECT_NE(l[3].find(" group"), std::string::npos);
    EXPECT_EQ(l[4], "  13:0 0x0e 64 64 plain");
    EXPECT_EQ(l[5].substr(0, 12), "  13:1 0x0f ");
    EXPECT_NE(l[5].find(" 608 packed"), std::string::npos) << l[5];

    // 13:1 names a member by its group's id and its position, counted from zero.
    ASSERT_EQ(Run({"extract", P("out.rez"), "13:1", P("member.bin")}), 0) << err.str();
    Bytes want(608, 0);
    EXPECT_EQ(Read("member.bin"), want) << "the unpacked member, padded to 32 bytes";
    ASSERT_EQ(Run({"extract", P("out.rez"), "10", P("setup.out")}), 0) << err.str();
    want.assign(50, 's');
    // 50 bytes of text come back as 64, because the padding is part of the stored resource.
    want.resize(64, 0);
    EXPECT_EQ(Read("setup.out"), want);
}

TEST_F(RezTest, ReportsBadInputOnOneLine) {
    ASSERT_EQ(Run({"pack", P("manifest.txt"), P("out.rez")}), 0) << err.str();
    Bytes archive = Read("out.rez");
    // 1000 bytes are less than the 2048 of the trailer alone.
    Write("short.rez", Bytes(archive.begin(), archive.begin() + 1000));
    // The last 2148 bytes hold the whole trailer but just 100 bytes of the 2048 before it, where
    // the table was.
    Write("front-cut.rez", Bytes(archive.end() - 2048 - 100, archive.end()));  // trailer kept, table lost
    Bytes damaged = archive;
    // Back over the trailer and the table, 2048 bytes each, then two entries of 24 bytes on to id
    // 12, and 4 more to its stored size. That is big-endian, so 0x40 in its first byte makes it at
    // least 0x40000000.
    damaged[damaged.size() - 2048 - 2048 + 24 * 2 + 4] = 0x40;  // id 12's stored size runs past the data
    Write("damaged.rez", damaged);
    Write("missing-file.txt", "10 0 nowhere.bin\n");
    Write("bad-line.txt", "10 0x00\n");
    Write("bad-type.txt", "10 0x200 a.bin\n");
    Write("open-group.txt", "group 3\n 0 a.bin\n");
    Write("twice.txt", "10 0 a.bin\n10 0 a.bin\n");
    Write("bad-stream.txt", "10 0 a.bin stream 64\n");
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"a missing manifest", {"pack", P("none.txt"), P("x.rez")}, "cannot open"},
        {"a missing resource file",
         {"pack", P("missing-file.txt"), P("x.rez")},
         "missing-file.txt:1: cannot open"},
        {"a line without its file", {"pack", P("bad-line.txt"), P("x.rez")}, "bad-line.txt:1:"},
        {"a type above the last", {"pack", P("bad-type.txt"), P("x.rez")}, "bad type"},
        {"a group without end", {"pack", P("open-group.txt"), P("x.rez")}, "without end"},
        {"an id given twice", {"pack", P("twice.txt"), P("x.rez")}, "twice"},
        {"stream headers of a type other than 0x29",
         {"pack", P("bad-stream.txt"), P("x.rez")},
         "stream headers"},
        {"a missing archive", {"list", P("none.rez")}, "cannot open"},
        {"a truncated archive", {"list", P("short.rez")}, "too short to be a resource archive"},
        {"an archive cut at the front", {"list", P("front-cut.rez")}, "not a resource archive, or cut short"},
        {"an inconsistent archive", {"list", P("damaged.rez")}, "resource 12"},
        {"an unknown id", {"extract", P("out.rez"), "99", P("x.bin")}, "no resource 99"},
        {"a member past the group's count",
         {"extract", P("out.rez"), "13:2", P("x.bin")},
         "no resource 13:2"},
        {"a member of something that is no group",
         {"extract", P("out.rez"), "10:0", P("x.bin")},
         "no resource"},
        {"an id that is no number", {"extract", P("out.rez"), "ten", P("x.bin")}, "bad resource id"},
        {"no arguments", {}, "usage: rez"},
        {"an unknown command", {"frobnicate"}, "usage: rez"},
        {"a command short of its arguments", {"extract", P("out.rez"), "10"}, "usage: rez"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.args), 1);
        std::string e = err.str();
        EXPECT_NE(e.find(c.says), std::string::npos) << e;
        // The first line break must be the last character, so a message of two lines or one
        // without its line break fails.
        EXPECT_EQ(e.find('\n'), e.size() - 1) << "one line: " << e;
    }
}

}  // namespace
