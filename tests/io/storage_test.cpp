// The storage layer: reads take regular files of a bounded size only; a write replaces the
// whole file or nothing, whatever step fails, and says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "io/storage/os_file_system.h"
#include "io/storage/storage.h"
#include "support/faulty_file_system.h"

namespace storage_test {

namespace fs = std::filesystem;

// A fresh folder of its own, removed afterwards.
class Folder {
 public:
  // Two draws from std::random_device make the folder name unlikely to clash with another run's
  // folder.
  Folder() {
    std::random_device device;
    path_ = fs::temp_directory_path() / ("pinmap-storage-" + std::to_string(device()) + std::to_string(device()));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    // Owner permissions are added back first so remove_all can still enter and empty the folder if
    // they were taken away; errors go to an ignored code so the destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_)) out.push_back(entry.path().filename().string());
    // Sorted so that two listings compare equal whatever order the directory returns its entries
    // in.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

void put(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes exactly as given, with no newline translation on Windows.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(Storage, ReadsRegularFilesAndRefusesEverythingElse) {
  Folder dir;
  const std::string good = dir.file("p.json");
  put(good, "{\"a\": \"한글\"}");
  const ReadResult read = storage::osStorage().read(good);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.data, "{\"a\": \"한글\"}");
  EXPECT_TRUE(read.identity.exists);
  // Nine ASCII bytes plus two Hangul letters of three bytes each make 15.
  EXPECT_EQ(read.identity.size, 15);
  EXPECT_EQ(read.identity.contentHash, storage::contentHash(read.data));

  struct Case {
    const char* what;
    std::string path;
    std::int64_t limit;
    const char* says;
  };
  // dir.file("") names the folder itself, which must be refused as not a regular file; the limit
  // of 5 makes the 15-byte good file too large.
  std::vector<Case> cases = {
      {"missing", dir.file("missing.json"), kMaxTextFileBytes, "파일이나 폴더가 없습니다"},
      {"folder", dir.file(""), kMaxTextFileBytes, "일반 파일이 아니어서"},
      {"over the limit", good, 5, "파일이 너무 큽니다"},
  };
#ifndef _WIN32
  cases.push_back({"device", "/dev/zero", kMaxTextFileBytes, "일반 파일이 아니어서"});
  // Reading a FIFO with no writer would block, so it must be refused by its type.
  ASSERT_EQ(::mkfifo(dir.file("pipe.json").c_str(), 0600), 0);
  cases.push_back({"pipe (would block for ever)", dir.file("pipe.json"), kMaxTextFileBytes, "일반 파일이 아니어서"});
  fs::create_symlink("/dev/zero", dir.file("zero.json"));
  cases.push_back({"link to a device", dir.file("zero.json"), kMaxTextFileBytes, "일반 파일이 아니어서"});
  // This link is no failure case; it is read after the loop to show that a link to a regular file
  // is followed.
  fs::create_symlink(good, dir.file("link.json"));
#endif
  for (const Case& c : cases) {
    const ReadResult r = storage::osStorage().read(c.path, c.limit);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.data.empty()) << c.what;
    // rfind at position 0 is a prefix test: every error must start with the path and ": ".
    EXPECT_EQ(r.error.rfind(c.path + ": ", 0), 0u) << c.what << ": " << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
  }
#ifndef _WIN32
  EXPECT_TRUE(storage::osStorage().read(dir.file("link.json")).ok) << "a link to a regular file is that file";
#endif
}

TEST(Storage, WriteReplacesTheWholeFileAndTellsWhatItWrote) {
  Folder dir;
  const std::string path = dir.file("p.json");
  storage::FileIdentity first;
  ASSERT_EQ(storage::osStorage().write(path, "{\r\n  \"이름\": \"첫 번째 내용이 더 깁니다\"\r\n}\n", &first),
            std::nullopt);
  // Shorter than the first text and holding a NUL, so the check shows that the old tail is gone
  // and that binary bytes pass through unchanged.
  const std::string shorter("{}\n\0x", 5);
  storage::FileIdentity second;
  ASSERT_EQ(storage::osStorage().write(path, shorter, &second), std::nullopt);
  EXPECT_EQ(content(path), shorter);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"p.json"}) << "no temporary file left";
  EXPECT_NE(first, second);
  // What the write says it wrote is what reading the file finds.
  EXPECT_EQ(second, storage::osStorage().identity(path));
  EXPECT_EQ(second, storage::osStorage().read(path).identity);

  // A file name as long as a name can be still leaves room for the temporary file beside it.
  const std::string longName = dir.file(std::string(250, 'n'));
  EXPECT_EQ(storage::osStorage().write(longName, "x"), std::nullopt);
  EXPECT_EQ(content(longName), "x");
}

// The heart of it: at every step, with every kind of failure, the old file stays byte for
// byte, no temporary file is left, and the reason names the file and says what happened.
TEST(Storage, EveryFailedStepLeavesTheOldFileAndNoTemporaryFile) {
  storage::OsFileSystem os;
  faulty::FaultyFileSystem faulty(os);
  // Writes go in short pieces, so the 110-byte text takes many write calls and the later check can
  // count more than ten.
  faulty.limitWrites(7);
  storage::Storage store(faulty);
  const std::string newText = std::string(100, 'n') + "새 내용";

  for (const faulty::FaultCase& c : faulty::everyFault()) {
    for (const bool existing : {true, false}) {
      const std::string what = faulty::describe(c) + (existing ? " over a file" : " as a new file");
      // A fresh folder for each case keeps files left by one case from hiding or faking a leftover
      // in the next.
      Folder dir;
      const std::string path = dir.file("현장.json");
      if (existing) put(path, "old contents");
      const auto before = dir.names();
      faulty.failAt(c.step, c.kind, c.nth);
      const std::optional<std::string> error = store.write(path, newText);
      // fired() proves the armed fault was actually reached; without it, a case whose step never
      // ran would pass without testing anything.
      ASSERT_TRUE(faulty.fired()) << what;
      ASSERT_TRUE(error.has_value()) << what;
      EXPECT_EQ(error->rfind(path + ": ", 0), 0u) << what << ": " << *error;
      const std::string systemWords = faulty::failureOf(c.kind).systemText;
      // The lostBytes step reports no system error, so its message is the size mismatch and not
      // the system text.
      if (c.step == faulty::Step::lostBytes)
        EXPECT_NE(error->find("기록된 크기가 맞지 않습니다"), std::string::npos) << what << ": " << *error;
      else
        EXPECT_NE(error->find(systemWords), std::string::npos) << what << ": " << *error;
      if (c.kind == storage::FailureKind::noSpace && c.step != faulty::Step::lostBytes) {
        EXPECT_NE(error->find("디스크에 남은 공간이 없습니다"), std::string::npos) << what << ": " << *error;
      }
      EXPECT_EQ(dir.names(), before) << what;
      if (existing) {
        EXPECT_EQ(content(path), "old contents") << what;
      }
    }
  }
  // And with nothing failing, the same store writes.
  faulty.heal();
  Folder dir;
  ASSERT_EQ(store.write(dir.file("p.json"), newText), std::nullopt);
  EXPECT_EQ(content(dir.file("p.json")), newText);
  EXPECT_GT(faulty.writeCalls(), 10) << "written in short pieces, as asked";
}

#ifndef _WIN32
TEST(Storage, ReplacingKeepsTheFilesPermissions) {
  Folder dir;
  const std::string path = dir.file("p.json");
  put(path, "old");
  // The replaced file must end up with this mode, not whatever mode a freshly created file would
  // get.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(storage::osStorage().write(path, "new"), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits and drops the file type bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

}  // namespace storage_test
