/*
 * Checks a store of named data files, and the settings kept in it, against real files under the
 * system's temporary folder. The tests change files through a DataDirectory and then look at the
 * disk with Text and fs calls, so the class is not its own only witness. Crashes are played by a
 * DiskWriteCounter shared with the directory: the change it is told to cut at fails, and so do the
 * later ones. What remains is then compared file by file or read through a fresh DataDirectory, as
 * a new start would. Tests that swap the log sink must put it back, since it outlives them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

// Both fixture names below are aliases of this class, so a change here touches the directory tests
// and the settings tests alike. The path joins the process id and the test's name, which keeps
// runs going on side by side apart. The folder itself is not made here: a test relies on Write for
// that or creates it.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("seabed-dd-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that died before TearDown may have left its folder behind, and process ids come
    // round again.
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }
  static std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
  // A file that cannot be opened reads as an empty string, so a caller that must tell a missing
  // file from an empty one has to ask fs::exists.
  static std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path root;
};

TEST(DataDirectoryNames, KeysThatCouldLeaveTheDirectoryAreRefused) {
  // Refused are names that are empty or absolute, that have an empty, "." or ".." part between
  // slashes, or that hold a backslash or a control character, 0x7f included.
  const char* refused[] = {"",  "/etc/passwd", "..",    "../x", "a/../../x", "a//b",      "a/",
                           "/", "./a",         "a/./b", "a\\b", "a\nb",      "tab\tname", "del\x7f"};
  for (const char* name : refused) {
    // Declared inside the loop so that the reason given for one name cannot pass for the next
    // one's.
    std::string why;
    EXPECT_FALSE(engine::DataDirectory::IsSafeName(name, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
  // Dots matter only when they make up a whole part, so "a..b" and ".hidden" pass. The bytes of
  // "Ünï cödé" above 0x7f are negative where char is signed, and a bare `c < 0x20` test for
  // control characters would refuse them.
  const char* allowed[] = {
      "Player", "Processes/field_03", "CreatureTokens/Creature_c-1", "a..b", ".hidden", "Ünï cödé", "x/y/z"};
  for (const char* name : allowed)
    EXPECT_TRUE(engine::DataDirectory::IsSafeName(name)) << name;
}

TEST(DataDirectoryNames, DefaultRootFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv and unsetenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(engine::DataDirectory::DefaultRoot(), fs::path("/tmp/xdg-test/seabed"));
  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(engine::DataDirectory::DefaultRoot(), fs::path(home) / ".local/share/seabed");
  }
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

using DataDirectoryTest = TempDir;

TEST_F(DataDirectoryTest, WriteCreatesFoldersAndReplacesWholeFiles) {
  engine::DataDirectory dir(root);
  std::string error;
  ASSERT_TRUE(dir.Write("A/B/c.data", Bytes("first, long contents"), error)) << error;
  ASSERT_TRUE(dir.Write("A/B/c.data", Bytes("second"), error)) << error;
  EXPECT_EQ(Text(root / "A/B/c.data"), "second");
  // The new bytes go into c.data.tmp and the two names are then swapped, which leaves the old
  // contents under the temporary name.
  EXPECT_EQ(Text(root / "A/B/c.data.tmp"), "first, long contents") << "the old file, kept for the next write";
  std::vector<uint8_t> back;
  ASSERT_TRUE(dir.Read("A/B/c.data", 100, back, error));
  EXPECT_EQ(back, Bytes("second"));
  // "second" has 6 bytes, over the limit of 3: the read is refused, not cut short.
  EXPECT_FALSE(dir.Read("A/B/c.data", 3, back, error));
  EXPECT_NE(error.find("limit"), std::string::npos);
  EXPECT_FALSE(dir.Write("../outside.data", Bytes("x"), error));
  // This is where the name would have led had its ".." been followed.
  EXPECT_FALSE(fs::exists(root.parent_path() / "outside.data"));
}

// Saving a record again and again creates and deletes no file: the file and its temporary one
// swap places, so the same two files take turns (a file system may be slow to give out a file).
TEST_F(DataDirectoryTest, ReplacingAFileWritesIntoTheOldOne) {
  engine::DataDirectory dir(root);
  std::string error;
  {
    // Some file systems cannot swap two files; saves there rename over the record instead.
    fs::create_directories(root);
    std::ofstream(root / "probe.a") << "a";
    std::ofstream(root / "probe.b") << "b";
    // The exchange needs both files to exist, hence two probes. They are removed before the skip,
    // because GTEST_SKIP returns from the test.
    const bool swaps = ::renameat2(AT_FDCWD, (root / "probe.a").c_str(), AT_FDCWD, (root / "probe.b").c_str(),
                                   RENAME_EXCHANGE) == 0;
    fs::remove(root / "probe.a");
    fs::remove(root / "probe.b");
    if (!swaps) GTEST_SKIP() << "this file system cannot swap files";
  }
  // An inode number stays with a file through renames, so it tells which of the two files bears
  // the name now. A failed stat gives 0.
  auto fileNumber = [&](const char* name) {
    struct stat st {};
    return ::stat((root / name).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  std::vector<ino_t> numbers;
  // Call the first file 1 and the second 2. "one" lands in 1; "two, longer" goes into a new file 2
  // and is swapped in; "3" is written into 1 and "four" into 2. So p.data is 1, 2, 1, 2 in turn,
  // and the .tmp ends as file 1 with "3". Writing "3" over "one" also needs the old bytes cut off,
  // or the file would read "3ne".
  for (const char* text : {"one", "two, longer", "3", "four"}) {
    ASSERT_TRUE(dir.Write("p.data", Bytes(text), error)) << error;
    EXPECT_EQ(Text(root / "p.data"), text);
    numbers.push_back(fileNumber("p.data"));
  }
  EXPECT_EQ(Text(root / "p.data.tmp"), "3");
  EXPECT_NE(numbers[0], numbers[1]);
  EXPECT_EQ(numbers[2], numbers[0]);
  EXPECT_EQ(numbers[3], numbers[1]);
  EXPECT_EQ(dir.List("", ".data"), std::vector<std::string>{"p.data"}) << "the kept file is no record";
}

TEST_F(DataDirectoryTest, ListGivesDataEntriesInNameOrderOnly) {
  engine::DataDirectory dir(root);
  std::string error;
  for (const char* name :
       {"F/b.data", "F/a.data", "F/B.data", "F/c.data.bad", "F/d.data.tmp", "F/e.json", "F/sub/x.data"}) {
    ASSERT_TRUE(dir.Write(name, Bytes("x"), error)) << error;
  }
  // A folder with the suffix is listed too: whoever reads it finds out it is no file.
  fs::create_directories(root / "F/dir.data");
  // The order is by byte value, so "B" (66) comes before "a" (97). The suffix must end the name,
  // which drops c.data.bad and d.data.tmp, and sub/x.data is missing because folders are not
  // searched.
  EXPECT_EQ(dir.List("F", ".data", &error),
            (std::vector<std::string>{"B.data", "a.data", "b.data", "dir.data"}));
  EXPECT_TRUE(dir.List("Missing", ".data", &error).empty());
  EXPECT_EQ(error, "") << "a missing folder is no fault";
}

// What went wrong tells a missing file from one that is there and cannot be read. (Nothing but
// the read runs while no descriptor is left: the sanitizers need some of their own.)
TEST_F(DataDirectoryTest, AReadSaysWhyItFailed) {
  engine::DataDirectory dir(root);
  std::string error;
  ASSERT_TRUE(dir.Write("big.data", Bytes("0123456789"), error)) << error;
  fs::create_directories(root / "folder.data");
  std::vector<uint8_t> out;
  engine::ReadFault fault = engine::ReadFault::None;
  EXPECT_FALSE(dir.Read("missing.data", 100, out, error, &fault));
  EXPECT_EQ(fault, engine::ReadFault::Missing);
  EXPECT_FALSE(dir.Read("big.data", 4, out, error, &fault));
  EXPECT_EQ(fault, engine::ReadFault::TooBig);
  EXPECT_FALSE(dir.Read("folder.data", 100, out, error, &fault));
  EXPECT_EQ(fault, engine::ReadFault::NotRegular);
  // A refused name reports Failed and not Missing, so a caller cannot take it for a file that was
  // simply never written.
  EXPECT_FALSE(dir.Read("../escape.data", 100, out, error, &fault));
  EXPECT_EQ(fault, engine::ReadFault::Failed);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int next = ::dup(0);  // the lowest free descriptor: with the limit there, none is left
  ASSERT_GE(next, 0);
  ::close(next);
  rlimit tight = saved;
  // The limit is one more than the highest number allowed: with 0 to 2 open, next is 3, and a
  // limit of 3 leaves nothing to give out. Only the soft limit is lowered, because an unprivileged
  // process could not raise the hard one again.
  tight.rlim_cur = static_cast<rlim_t>(next);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const bool read = dir.Read("big.data", 100, out, error, &fault);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_FALSE(read);
  EXPECT_EQ(fault, engine::ReadFault::Failed);
  EXPECT_NE(error.find("Too many open files"), std::string::npos) << error;
  // The same read now succeeds, and the fault left from the failed one is set back to None.
  EXPECT_TRUE(dir.Read("big.data", 100, out, error, &fault));
  EXPECT_EQ(fault, engine::ReadFault::None);
}

TEST_F(DataDirectoryTest, MoveAsideKeepsEveryBadFile) {
  engine::DataDirectory dir(root);
  std::string error;
  ASSERT_TRUE(dir.Write("P.data", Bytes("one"), error));
  EXPECT_EQ(dir.MoveAside("P.data", error), "P.data.bad");
  ASSERT_TRUE(dir.Write("P.data", Bytes("two"), error));
  // P.data.bad is taken by now, so the second file gets a number instead of replacing the first.
  EXPECT_EQ(dir.MoveAside("P.data", error), "P.data.2.bad");
  EXPECT_EQ(Text(root / "P.data.bad"), "one");
  EXPECT_EQ(Text(root / "P.data.2.bad"), "two");
  EXPECT_FALSE(fs::exists(root / "P.data"));
}

TEST_F(DataDirectoryTest, RemoveAndRemoveAll) {
  engine::DataDirectory dir(root);
  std::string error;
  ASSERT_TRUE(dir.Write("X/y.data", Bytes("x"), error));
  EXPECT_TRUE(dir.Remove("X/y.data", error));
  EXPECT_TRUE(dir.Remove("X/y.data", error));  // already gone: nothing to do
  // Remove leaves the emptied folder standing; RemoveAll takes the folders too, the root among
  // them.
  EXPECT_TRUE(fs::is_directory(root / "X"));
  EXPECT_TRUE(dir.RemoveAll(error));
  EXPECT_FALSE(fs::exists(root));
}

// A group of changes cut at any of its writes: the next start sees (through the journal) and
// then finds on disk either every change or none, and nothing left over.
TEST_F(DataDirectoryTest, AGroupOfChangesHappensWholeWhereverACutComes) {
  // One change of each kind: A.data is replaced, F/B.data is removed (nullopt) and F/D.data is
  // new. F/C.data is not in the group and must come through every cut.
  const std::vector<engine::FileChange> group = {
      {"A.data", Bytes("a1")}, {"F/B.data", std::nullopt}, {"F/D.data", Bytes("d1")}};
  // Holds what can be seen of all three changes at once. A mix, such as "a1" with B.data still
  // there, equals neither before nor after and fails the test.
  struct State {
    std::string a;
    bool b;
    std::vector<std::string> listed;
    bool operator==(const State&) const = default;
  };
  const State before{"a0", true, {"B.data", "C.data"}};
  const State after{"a1", false, {"C.data", "D.data"}};
  const auto seen = [](const engine::DataDirectory& dir) {
    std::vector<uint8_t> bytes;
    std::string error;
    dir.Read("A.data", 100, bytes, error);
    return State{std::string(bytes.begin(), bytes.end()), dir.Exists("F/B.data"), dir.List("F", ".data")};
  };
  int64_t total = 0;
  // Each round starts from the same files and cuts one change later. The loop has no bound of its
  // own: it ends at the first cut that the group does not reach. A false result does not mean the
  // group is lost, since with the cut at 8 only the journal's removal is left undone.
  for (int64_t cut = 1;; ++cut) {
    fs::remove_all(root);
    std::string error;
    {
      // This directory has no counter, so the setup uses up none of the counted changes.
      engine::DataDirectory plain(root);
      for (const auto& [name, text] : {std::pair{"A.data", "a0"}, {"F/B.data", "b0"}, {"F/C.data", "c0"}})
        ASSERT_TRUE(plain.Write(name, Bytes(text), error)) << error;
    }
    auto writes = std::make_shared<engine::DiskWriteCounter>();
    engine::DataDirectory dir(root, writes);
    writes->CutAt(cut);
    const bool whole = dir.WriteTogether(group, error);
    // Plays the next start. ReadJournal alone makes a pending group visible to Read, Exists and
    // List; SettleJournal then brings the disk into line with it.
    engine::DataDirectory next(root);
    ASSERT_TRUE(next.ReadJournal(error)) << error;
    const State found = seen(next);
    EXPECT_TRUE(found == before || found == after) << "cut at change " << cut;
    ASSERT_TRUE(next.SettleJournal(error)) << error;
    // A directory that has read no journal sees the disk alone, so this compares the settled files
    // with what the journal promised.
    EXPECT_EQ(seen(engine::DataDirectory(root)), found) << "cut at change " << cut;
    EXPECT_FALSE(fs::exists(root / engine::DataDirectory::kJournalName));
    // A single Write over an existing file leaves the old version as .tmp, but after a settled
    // group none may remain.
    for (const auto& entry : fs::recursive_directory_iterator(root))
      EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path() << ", cut at change " << cut;
    if (whole) {
      EXPECT_EQ(found, after);
      // The cut was not reached, so the group took fewer changes than that: it first comes through
      // whole at 9, which gives 8.
      total = cut - 1;
      break;
    }
  }
  EXPECT_EQ(total, 8) << "the journal (2), A (2), B's removal, D (2), the journal's removal";
}

TEST_F(DataDirectoryTest, AJournalThatIsNoJournalIsMovedAsideAndItsGroupDropped) {
  engine::DataDirectory dir(root);
  std::string error;
  ASSERT_TRUE(dir.Write("A.data", Bytes("a0"), error));
  ASSERT_TRUE(dir.Write(engine::DataDirectory::kJournalName, Bytes("SBJRNL01 but then garbage"), error));
  engine::Log::SetSink([](const std::string&) {});
  EXPECT_TRUE(dir.ReadJournal(error)) << "read, and no journal: not a reason to stop";
  EXPECT_TRUE(dir.SettleJournal(error)) << error;
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(Text(root / "A.data"), "a0");
  EXPECT_FALSE(fs::exists(root / engine::DataDirectory::kJournalName));
  EXPECT_TRUE(fs::exists(root / (std::string(engine::DataDirectory::kJournalName) + ".bad")));

  fs::remove_all(root / engine::DataDirectory::kJournalName);
  // A folder in the journal's place cannot be read at all, so nobody can tell whether a group is
  // pending. That is why it fails, while readable garbage is moved aside and passes.
  fs::create_directories(root / engine::DataDirectory::kJournalName);
  EXPECT_FALSE(dir.ReadJournal(error)) << "a journal that cannot be read stops the start";
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

using SettingsTest = TempDir;

// A counter cutting at each change of a replacing write leaves on disk what a crash there
// would: before the temporary file, the old file alone; before the rename, the old file and the
// new bytes beside it; after the last change, the new file, with the old one beside it (the
// next write's temporary file).
TEST_F(DataDirectoryTest, AWriteCounterCutsTheDiskOffAtTheChangeItIsToldTo) {
  struct Case {
    int64_t cutAt;
    const char* file;
    const char* temp;  // null: no temporary file
  } cases[] = {{1, "old", nullptr}, {2, "old", "new"}, {3, "new", "old"}};
  for (const Case& c : cases) {
    fs::remove_all(root);
    auto writes = std::make_shared<engine::DiskWriteCounter>();
    engine::DataDirectory dir(root, writes);
    std::string error;
    // A first write has no old file to keep and so leaves no .tmp; the first case, which expects
    // none, depends on that.
    ASSERT_TRUE(dir.Write("F/p.data", Bytes("old"), error)) << error;
    EXPECT_EQ(writes->count(), 2) << "the temporary file and the rename";
    // The cut counts from this call and not from the counter's start. Two changes are already
    // counted here, yet a cut at 3 lets both changes of the next write through and the count
    // reaches 4.
    writes->CutAt(c.cutAt);
    EXPECT_TRUE(writes->armed());
    EXPECT_EQ(dir.Write("F/p.data", Bytes("new"), error), c.cutAt == 3) << c.cutAt;
    EXPECT_EQ(Text(root / "F/p.data"), c.file) << c.cutAt;
    EXPECT_EQ(fs::exists(root / "F/p.data.tmp"), c.temp != nullptr) << c.cutAt;
    if (c.temp) {
      EXPECT_EQ(Text(root / "F/p.data.tmp"), c.temp);
    }
    if (c.cutAt == 3) {
      EXPECT_EQ(writes->count(), 4);
      EXPECT_TRUE(writes->armed()) << "the cut still waits for the next change";
      EXPECT_TRUE(dir.Remove("F/missing.data", error)) << "removing nothing is no change";
      EXPECT_FALSE(writes->cut());
    } else {
      EXPECT_TRUE(writes->cut());
      EXPECT_NE(error.find("cut off"), std::string::npos) << error;
    }
  }
  // Once cut, nothing more changes: no removal, no move aside, no settings.
  auto writes = std::make_shared<engine::DiskWriteCounter>();
  // A fresh counter over the files of the last round, where F/p.data holds "new".
  engine::DataDirectory dir(root, writes);
  std::string error;
  writes->CutAt(2);
  EXPECT_FALSE(dir.Write("G.data", Bytes("x"), error));
  EXPECT_TRUE(fs::exists(root / "G.data.tmp"));
  // This file exists, so removing it is a real change and fails, unlike the missing file above.
  EXPECT_FALSE(dir.Remove("F/p.data", error));
  EXPECT_EQ(dir.MoveAside("F/p.data", error), "");
  EXPECT_FALSE(dir.RemoveAll(error));
  EXPECT_EQ(Text(root / "F/p.data"), "new");
  engine::Settings settings(dir);
  settings.SetInt("k", 1);
  EXPECT_FALSE(settings.Save());
  EXPECT_FALSE(fs::exists(root / engine::Settings::kFileName));
}

TEST_F(SettingsTest, ValuesOutliveTheStoreOnceSaved) {
  engine::DataDirectory dir(root);
  {
    engine::Settings settings(dir);
    EXPECT_EQ(settings.GetInt("TakeInventory_house_01"), 0);
    EXPECT_EQ(settings.GetInt("missing", 5), 5);
    settings.SetInt("TakeInventory_house_01", 1);
    settings.SetInt("negative", -7);
    EXPECT_TRUE(settings.HasKey("negative"));
    settings.DeleteKey("negative");
    EXPECT_FALSE(settings.HasKey("negative"));
    // A second store on the same directory starts from the disk, which SetInt alone has not
    // touched.
    engine::Settings unsaved(dir);
    EXPECT_FALSE(unsaved.HasKey("TakeInventory_house_01"));
    ASSERT_TRUE(settings.Save());
  }
  engine::Settings again(dir);
  EXPECT_EQ(again.GetInt("TakeInventory_house_01"), 1);
  EXPECT_FALSE(again.HasKey("negative"));
  // No Save follows, yet the next store finds the key gone: DeleteAll reaches the disk by itself,
  // unlike SetInt.
  again.DeleteAll();
  EXPECT_FALSE(engine::Settings(dir).HasKey("TakeInventory_house_01"));
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
  engine::DataDirectory dir(root);
  fs::create_directories(root / engine::Settings::kFileName);
  engine::Log::SetSink([](const std::string&) {});
  engine::Settings settings(dir);
  EXPECT_NE(settings.readError().find("is a directory"), std::string::npos) << settings.readError();
  settings.SetInt("k", 1);
  // The store could not learn what was there, so it refuses to save rather than replace it with
  // the one key it knows.
  EXPECT_FALSE(settings.Save());
  engine::Log::SetSink(nullptr);
  EXPECT_TRUE(fs::is_directory(root / engine::Settings::kFileName));
  EXPECT_FALSE(fs::exists(root / "settings.json.bad"));
}

TEST_F(SettingsTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  engine::DataDirectory dir(root);
  std::string error;
  ASSERT_TRUE(dir.Write(engine::Settings::kFileName, Bytes("{not json"), error));
  std::vector<std::string> lines;
  // The sink refers to the local `lines`, so it has to be taken out before the test can return.
  // That is why it is reset ahead of the ASSERT below.
  engine::Log::SetSink([&](const std::string& line) { lines.push_back(line); });
  engine::Settings settings(dir);
  engine::Log::SetSink(nullptr);
  EXPECT_FALSE(settings.HasKey("anything"));
  EXPECT_TRUE(fs::exists(root / "settings.json.bad"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("moved aside"), std::string::npos);
}

}  // namespace
