/*
 * Drives the desktop commands through TestCore. Its fake clipboard, timer, dialogs and opener let
 * the tests see what each command did, and the tests check the returned codes, messages and files
 * on disk. The disk tests build real folders, links and an over-long path under the test home, so
 * they rely on POSIX calls.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "encoding/base64.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::file_text;
using testing::message_of;

namespace fs = std::filesystem;
using std::chrono::seconds;

class DesktopTest : public ::testing::Test {
 protected:
  Outcome copy(const std::string& text, double clear_after) {
    // Calls clipboard_secure with the text and the clear delay in seconds.
    return core.call("clipboard_secure", args({{"text", text}, {"clearAfter", clear_after}}));
  }
  // The folder that file_save and file_save_bytes write into, below the test home.
  fs::path documents() const { return core.home() / "Documents" / "Talvoris"; }

  testing::TestCore core;
};

TEST_F(DesktopTest, SecureCopyIsClearedLaterUnlessReplaced) {
  ASSERT_EQ(code_of(copy("riadok 1\nriadok 2", 1)), "ok");
  // A lone newline becomes CR LF on the clipboard.
  EXPECT_EQ(core.clipboard().contents(), "riadok 1\r\nriadok 2");
  ASSERT_EQ(code_of(copy("tajné", 3600)), "ok");
  // Requested delays of 1 and 3600 seconds were scheduled as 5 and 600, so the clear delay is held
  // within those bounds.
  EXPECT_EQ(core.timer().delays(), (std::vector<seconds>{seconds(5), seconds(600)}));
  core.timer().run_all();
  // Both timers fire, and the clipboard ends empty because it still held this program's newest
  // secret.
  EXPECT_EQ(core.clipboard().contents(), std::nullopt) << "the newest copy is cleared";

  ASSERT_EQ(code_of(copy("tajné", 60)), "ok");
  core.clipboard().copy_elsewhere("niečo iné");
  core.timer().run_all();
  EXPECT_EQ(core.clipboard().contents(), "niečo iné") << "someone else's copy stays";
}

TEST_F(DesktopTest, ABusyClipboardIsTriedTenTimes) {
  // Nine busy attempts still leave a tenth attempt that succeeds. Ten busy attempts use up the
  // retries and give the clipboard error.
  core.clipboard().stay_busy_for(9);
  EXPECT_EQ(code_of(copy("a", 60)), "ok");
  core.clipboard().stay_busy_for(10);
  Outcome busy = copy("a", 60);
  EXPECT_EQ(code_of(busy), "clipboard");
  EXPECT_EQ(message_of(busy), "Schránka je práve obsadená iným programom – skúste to znova.");
}

TEST_F(DesktopTest, FileSaveWritesIntoTheDocumentsFolder) {
  Outcome saved = core.call("file_save", args({{"name", "Výpis (2).txt"}, {"contents", "x"}}));
  ASSERT_EQ(code_of(saved), "ok");
  EXPECT_TRUE(std::get<Json>(saved).get<std::string>().ends_with("Talvoris/Výpis (2).txt"));
  EXPECT_EQ(file_text(documents() / "Výpis (2).txt"), "x");

  // A name that climbs out of the folder is refused.
  Outcome bad = core.call("file_save", args({{"name", "../x.txt"}, {"contents", "x"}}));
  EXPECT_EQ(to_line(envelope(std::get<Error>(bad))),
            R"({"code":"path","message":"Neplatný názov súboru: ../x.txt"})");

  // file_save_bytes takes base64 and writes the decoded bytes. Text that is not valid base64 gives
  // the path code.
  Outcome bytes = core.call("file_save_bytes", args({{"name", "a.zip"}, {"contents", "UEsDBA=="}}));
  ASSERT_EQ(code_of(bytes), "ok");
  EXPECT_EQ(file_text(documents() / "a.zip"), "PK\x03\x04");
  Outcome invalid = core.call("file_save_bytes", args({{"name", "a.zip"}, {"contents", "UEsD*"}}));
  EXPECT_EQ(code_of(invalid), "path");
  EXPECT_EQ(message_of(invalid), "Neplatný obsah súboru.");
}

TEST_F(DesktopTest, EveryExportNeedsItsOwnDialog) {
  fs::create_directories(core.home() / "Dropbox");
  // The dialog answers with a path that lacks the extension. export_pick adds the extension and
  // reports the cloud service whose folder holds the path.
  core.dialogs().answer(core.home() / "Dropbox" / "zoznam");
  Outcome picked = core.call("export_pick", args({{"name", "zoznam.pdf"}}));
  ASSERT_EQ(code_of(picked), "ok");
  EXPECT_EQ(std::get<Json>(picked)["name"], "zoznam.pdf");
  EXPECT_EQ(std::get<Json>(picked)["cloud"], "Dropbox");

  Outcome written = core.call("export_write", args({{"contents", base64_encode(std::vector<std::uint8_t>{'%', 'P'})}}));
  ASSERT_EQ(code_of(written), "ok");
  EXPECT_EQ(file_text(core.home() / "Dropbox" / "zoznam.pdf"), "%P");
  // A successful write uses up the picked target, so a second write without a new pick fails.
  Outcome again = core.call("export_write", args({{"contents", "JVA="}}));
  EXPECT_EQ(code_of(again), "path");
  EXPECT_EQ(message_of(again), "Najprv vyberte, kam sa má súbor uložiť.");

  // A chosen path whose extension differs only in case is kept as the user typed it, and no cloud
  // is reported.
  core.dialogs().answer(core.home() / "zoznam.PDF");
  Outcome kept = core.call("export_pick", args({{"name", "zoznam.pdf"}}));
  EXPECT_EQ(std::get<Json>(kept)["name"], "zoznam.PDF");
  EXPECT_TRUE(std::get<Json>(kept)["cloud"].is_null());

  // The requested name must itself pass the lowercase extension check, unlike the dialog's answer.
  EXPECT_EQ(code_of(core.call("export_pick", args({{"name", "zoznam.PDF"}}))), "path");
  // A cancelled dialog yields null and leaves no target, so the following write fails.
  core.dialogs().answer(std::nullopt);
  EXPECT_TRUE(std::get<Json>(core.call("export_pick", args({{"name", "zoznam.pdf"}}))).is_null());
  EXPECT_EQ(code_of(core.call("export_write", args({{"contents", "JVA="}}))), "path");
}

// A folder chosen as the export's path: the write fails with the system's
// reason, and no temporary file with the export's plain text is left.
TEST_F(DesktopTest, AnExportToAFolderFailsAndLeavesNoTemporaryFile) {
  fs::create_directories(core.home() / "zoznam.csv");
  core.dialogs().answer(core.home() / "zoznam.csv");
  ASSERT_EQ(code_of(core.call("export_pick", args({{"name", "zoznam.csv"}}))), "ok");
  Outcome written = core.call("export_write", args({{"contents", "YSxi"}}));
  // The message is the system's text for writing onto a folder.
  EXPECT_EQ(to_line(envelope(std::get<Error>(written))),
            R"({"code":"path","message":"Is a directory"})");
  for (const auto& entry : fs::directory_iterator(core.home())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }
}

TEST_F(DesktopTest, RecordExportsNeedTheVaultUnlocked) {
  // These two extensions carry record data, so the write needs the vault unlocked. While the vault
  // is locked, the write fails and creates no file.
  for (const char* name : {"zaznamy.zip", "spis.jex"}) {
    core.dialogs().answer(core.home() / name);
    ASSERT_EQ(code_of(core.call("export_pick", args({{"name", name}}))), "ok");
    Outcome locked = core.call("export_write", args({{"contents", "UEsDBA=="}}));
    EXPECT_EQ(code_of(locked), "locked") << name;
    EXPECT_FALSE(fs::exists(core.home() / name));
  }
}

TEST_F(DesktopTest, OpenWebOpensOnlyAllowedAddresses) {
  EXPECT_EQ(code_of(core.call("open_web", args({{"url", "https://www.talvoris.sk/pomoc.html"}}))), "ok");
  Outcome refused = core.call("open_web", args({{"url", "https://www.talvoris.sk.evil.example/"}}));
  EXPECT_EQ(message_of(refused), "Táto adresa sa z programu neotvára.");
  EXPECT_EQ(core.opener().opened(), std::vector<std::string>{"https://www.talvoris.sk/pomoc.html"});
}

TEST_F(DesktopTest, DiskSpaceCountsTheCatalogueWithoutFollowingLinks) {
  fs::create_directories(core.data_folder() / "subory");
  std::ofstream(core.data_folder() / "subory" / "a") << std::string(1000, 'a');
  // If links were followed, the link back to the data folder would loop and the link to a system
  // folder would count foreign bytes.
  fs::create_directory_symlink(core.data_folder(), core.data_folder() / "subory" / "loop");
  fs::create_directory_symlink("/usr", core.data_folder() / "subory" / "outside");
  Outcome space = core.call("disk_space");
  ASSERT_EQ(code_of(space), "ok") << message_of(space);
  Json result = std::get<Json>(space);
  EXPECT_EQ(result["catalogBytes"], 1000u);
  EXPECT_GT(result["dataFree"].get<std::uint64_t>(), 0u);
  // The backup folder does not exist yet, so its free space is taken from its nearest existing
  // parent, which here gives the data folder's figure.
  EXPECT_EQ(result["backupFree"], result["dataFree"]) << "the backup folder's parent is used";
}

// A chain of folders below `start` whose full path is longer than the system
// accepts, so a walk cannot open its far end (permissions cannot show this to
// a test that runs as root). Returns the chain's first folder name.
std::string make_too_deep_chain(const fs::path& start) {
  // Twenty-five levels of 200-byte names give a path of over 5000 bytes. Each step works relative
  // to the previous folder's handle, so no call ever passes the whole path.
  const std::string name(200, 'd');
  int folder = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int depth = 0; depth < 25 && folder >= 0; ++depth) {
    ::mkdirat(folder, name.c_str(), 0700);
    int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = next;
  }
  if (folder >= 0) ::close(folder);
  return name;
}

// Removes such a chain by handles, which a path-based removal cannot do.
void remove_chain(int parent, const std::string& name) {
  int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  // Recurses to the deepest folder first, so each folder is empty when it is removed on the way
  // back up.
  remove_chain(folder, name);
  ::close(folder);
  ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

TEST_F(DesktopTest, DiskSpaceCountsOnAfterAFolderItCannotRead) {
  std::vector<fs::path> folders;
  // Ten readable files of 100 bytes each, so a total of 1000 shows that every folder was counted
  // despite the unreadable chain inside each.
  for (int i = 0; i < 10; ++i) {
    fs::path folder = core.data_folder() / "subory" / ("f" + std::to_string(i));
    fs::create_directories(folder);
    std::ofstream(folder / "x") << std::string(100, 'x');
    folders.push_back(folder);
  }
  std::vector<std::string> chains;
  for (const fs::path& folder : folders) chains.push_back(make_too_deep_chain(folder));

  Outcome space = core.call("disk_space");
  // The chains are removed before any assertion, because a failed ASSERT returns early and would
  // leave folders that path-based cleanup cannot delete.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    int folder = ::open(folders[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    remove_chain(folder, chains[i]);
    ::close(folder);
  }
  ASSERT_EQ(code_of(space), "ok") << message_of(space);
  EXPECT_EQ(std::get<Json>(space)["catalogBytes"], 1000u);
}

TEST_F(DesktopTest, WindowActivationRecordsTheFocusForSupport) {
  ASSERT_EQ(code_of(core.call("window_activate")), "ok");
  std::string log = file_text(core.data_folder() / "diktovanie-zaznam.txt");
  EXPECT_NE(log.find("fokus pri štarte: pred [popredie Okno · aktívne Okno · klávesnica WebView] · "
                     "okno ok · webview ok · po [popredie Okno · aktívne Okno · klávesnica WebView]"),
            std::string::npos)
      << log;
}

TEST_F(DesktopTest, EncryptionStatusNeverFailsAndInfoNamesTheVersions) {
  Json status = std::get<Json>(core.call("disk_encryption_status"));
  EXPECT_EQ(status["drive"], "/");
  // The host decides the encryption state, so the test accepts any of three values.
  EXPECT_TRUE(status["state"] == "on" || status["state"] == "off" || status["state"] == "unknown");

  Json info = std::get<Json>(core.call("app_info"));
  EXPECT_EQ(info["version"], "0.6.2");
  EXPECT_EQ(info["keyFileVersion"], 1);
  EXPECT_EQ(info["dataDir"], core.data_folder().string());
}

}  // namespace
}  // namespace talvoris
