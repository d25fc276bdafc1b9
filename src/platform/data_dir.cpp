/*
 * Keeps the game's files under one root folder, so that a stop at a bad moment leaves whole files
 * behind. A name goes through IsSafeName and PathOf to become a path; contents are written by
 * WriteFileAtomic, through a temporary file, and read by ReadFileBytes. A group of several changes
 * is first encoded into one journal file, then applied change by change. At a start ReadJournal
 * loads a leftover journal into journal_, which Read, Exists and List consult before the disk, and
 * SettleJournal later writes it out; ReadJournal has to come first. The write counter and the
 * frozen reason can each refuse a change before it reaches the disk.
 */
#include "platform/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// `err` is the errno of the failed call. Callers build this message before they close or unlink
// anything, since those calls could replace errno.
std::string Why(const std::string& what, const fs::path& path, int err) {
  return what + " " + path.string() + ": " + std::strerror(err);
}

// Flushes a folder's entries (a rename into it) to disk.
bool SyncFolder(const fs::path& folder, std::string& error) {
  // A bare relative name such as "a" has an empty parent path, which stands for the current
  // folder, hence the ".".
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = Why("cannot open folder", folder, errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = Why("cannot flush folder", folder, errno);
  ::close(fd);
  return ok;
}

// Puts `from` in the place of `to` and `to` in the place of `from`, in one step. False (and nothing
// changed) where the system or the file system cannot; a plain rename serves then.
bool SwapFiles(const fs::path& from, const fs::path& to) {
#ifdef RENAME_EXCHANGE
  // The exchange needs both names to exist, so WriteFileAtomic asks for it only when it replaces a
  // file.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0;
#else
  (void)from, (void)to;
  return false;
#endif
}

// Creates a folder and any missing parents, flushing each new folder's entry in its parent:
// without that a power cut could lose a new folder, and the records saved into it with it.
bool MakeFolders(const fs::path& folder, std::string& error) {
  // Collected deepest first. With only /r present, a request for /r/a/b gives /r/a/b and then
  // /r/a, and the flushes below go to /r/a and then /r.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    // The root folder is its own parent, so without this stop the walk up would never end. A
    // relative path ends at its empty parent instead.
    if (p == p.parent_path()) break;
  }
  if (missing.empty()) return true;  // the usual case: a save into a folder that is there
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create folder " + folder.string() + ": " + ec.message();
    return false;
  }
  // The entry of a new folder lives in its parent, so the parent is what gets flushed.
  for (const fs::path& made : missing) {
    if (!SyncFolder(made.parent_path(), error)) return false;
  }
  return true;
}

// The error of a change the counter refused.
std::string Refused(const fs::path& path) {
  return "writes are cut off: " + path.string() + " was not changed";
}

// The journal: a magic, the number of changes, each change (its name, whether it writes, its
// bytes), and an FNV-1a hash of everything before it, all little-endian.
constexpr char kJournalMagic[8] = {'S', 'B', 'J', 'R', 'N', 'L', '0', '1'};
// The limit is 256 MiB. ReadJournal treats a larger file as no journal of ours instead of loading
// it.
constexpr size_t kMaxJournalBytes = size_t{256} << 20;

// The result depends on the order of the bytes as well as their values, and the product wraps at
// 64 bits. EncodeJournal and DecodeJournal must hash the same range: everything but the last 8
// bytes.
uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Lowest byte first, whatever the machine's own order: 258 is stored as 2, 1, 0, 0.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// DecodeJournal reads exactly this layout, so the two must change together. A journal that only
// removes a file named "a" takes 8 + 4 + 4 + 1 + 1 + 8 = 26 bytes; writing 3 bytes to it instead
// adds a length and the bytes, which makes 33.
std::vector<uint8_t> EncodeJournal(const std::vector<FileChange>& changes) {
  std::vector<uint8_t> out(std::begin(kJournalMagic), std::end(kJournalMagic));
  PutU32(out, static_cast<uint32_t>(changes.size()));
  for (const FileChange& c : changes) {
    PutU32(out, static_cast<uint32_t>(c.name.size()));
    out.insert(out.end(), c.name.begin(), c.name.end());
    out.push_back(c.bytes ? 1 : 0);
    if (c.bytes) {
      PutU32(out, static_cast<uint32_t>(c.bytes->size()));
      out.insert(out.end(), c.bytes->begin(), c.bytes->end());
    }
  }
  // Taken before the hash itself is appended, so it covers the magic, the count and every change.
  const uint64_t hash = Fnv1a(out);
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<uint8_t>(hash >> (8 * i)));
  return out;
}

// False with what is wrong when the bytes are no whole journal of ours.
bool DecodeJournal(std::span<const uint8_t> in, std::vector<FileChange>& out, std::string& why) {
  out.clear();
  // 20 bytes is the least a journal can have: the magic, a count and the hash. The subtractions of
  // 8 below rely on this check.
  if (in.size() < sizeof kJournalMagic + 4 + 8 ||
      !std::equal(std::begin(kJournalMagic), std::end(kJournalMagic), in.begin())) {
    why = "it does not start as a journal";
    return false;
  }
  const std::span<const uint8_t> body = in.first(in.size() - 8);
  uint64_t hash = 0;
  for (int i = 0; i < 8; ++i)
    hash |= uint64_t{in[in.size() - 8 + static_cast<size_t>(i)]} << (8 * i);
  // Checked before any field is parsed, so a file that was cut short or altered by accident is
  // normally turned down here as a whole.
  if (hash != Fnv1a(body)) {
    why = "its check sum does not match";
    return false;
  }
  size_t at = sizeof kJournalMagic;
  // Reads the next number and moves `at` past it. `at` never goes beyond body.size(), so the
  // unsigned subtraction cannot wrap; every step below keeps to that.
  const auto u32 = [&](uint32_t& v) {
    if (body.size() - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v |= uint32_t{body[at + static_cast<size_t>(i)]} << (8 * i);
    at += 4;
    return true;
  };
  uint32_t count = 0;
  if (!u32(count)) {
    why = "it is cut short";
    return false;
  }
  for (uint32_t n = 0; n < count; ++n) {
    FileChange c;
    uint32_t length = 0;
    // Asks for the name and the flag byte after it in one test. The size_t one widens the sum, so
    // with a 64-bit size_t a length of 0xFFFFFFFF does not wrap to 0 and pass.
    if (!u32(length) || body.size() - at < length + size_t{1}) {
      why = "it is cut short";
      return false;
    }
    c.name.assign(reinterpret_cast<const char*>(body.data() + at), length);
    at += length;
    const uint8_t writes = body[at++];
    // A matching hash says nothing about the names, so they meet the same rule as names given by
    // callers. A change to the journal itself would overwrite the list being worked through, and
    // the flag may only be 0 or 1.
    if (!DataDirectory::IsSafeName(c.name) || c.name == DataDirectory::kJournalName || writes > 1) {
      why = "it names a file it may not change";
      return false;
    }
    // For a removal `bytes` stays empty as an optional. A write of zero bytes still gets a vector,
    // so the two remain distinct.
    if (writes) {
      if (!u32(length) || body.size() - at < length) {
        why = "it is cut short";
        return false;
      }
      c.bytes.emplace(body.begin() + static_cast<std::ptrdiff_t>(at),
                      body.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    }
    out.push_back(std::move(c));
  }
  // The count and the lengths must use up the body exactly; leftover bytes mean that the fields do
  // not describe this file.
  if (at != body.size()) {
    why = "it has bytes after its last change";
    return false;
  }
  return true;
}

}  // namespace

// Once cut, it stays cut: nothing here sets cut_ back. The comparison is made on the count
// including this change, so the change numbered cutAt_ is the first one refused.
bool DiskWriteCounter::Allow() {
  if (cut_) return false;
  ++count_;
  if (cutAt_ > 0 && count_ >= cutAt_) {
    --count_;  // refused: it never happened
    cut_ = true;
    return false;
  }
  return true;
}

// Turns a number counted from now into an absolute one. With 5 changes made, CutAt(1) sets 6: the
// next Allow counts to 6, refuses, and puts the count back to 5. Zero or less disarms a cut that
// has not yet struck.
void DiskWriteCounter::CutAt(int64_t n) {
  cutAt_ = n > 0 ? count_ + n : 0;
}

// Takes st_mode. A symbolic link can only show up in a mode from lstat, because stat and fstat
// report what the link leads to.
const char* FileKind(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return S_ISREG(mode) ? "a regular file" : "a special file";
}

// The order carries the guarantee: all bytes go to the temporary file, that file is flushed, and
// only then does it take the target's name. Renaming before the flush could leave the new name on
// a file whose bytes never reached the disk.
bool WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes, std::string& error,
                     DiskWriteCounter* writes) {
  // One temporary name per target: a write killed half-way leaves at most this one file,
  // which the next write of the same target reuses.
  fs::path temp = path;
  // In the same folder as the target, because a rename cannot cross file systems.
  temp += ".tmp";
  // Never replaced: a folder, a FIFO or a device where the file belongs is not ours to remove.
  struct stat st {};
  const bool replacing = ::stat(path.c_str(), &st) == 0;
  if (replacing && !S_ISREG(st.st_mode)) {
    error = path.string() + " is " + FileKind(st.st_mode) + ", not a regular file";
    return false;
  }
  if (writes && !writes->Allow()) {
    error = Refused(temp);
    return false;
  }
  // O_TRUNC matters because the temporary file may still hold the old contents from an earlier
  // swap; a shorter record would otherwise keep their tail.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Why("cannot create", temp, errno);
    return false;
  }
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop moves on by what was accepted. EINTR
    // before any byte was taken is simply tried again.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Why("cannot write", temp, errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = Why("cannot flush", temp, errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = Why("cannot close", temp, errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The second of the two counted changes. A cut here leaves a complete temporary file and an
  // untouched target.
  if (writes && !writes->Allow()) {
    error = Refused(path);  // the temporary file stays, as it would after a crash here
    return false;
  }
  // A first write has nothing to swap with and renames at once. When a file is replaced, the swap
  // leaves the old one under the temporary name; if the swap cannot be done, the rename replaces
  // the target and the temporary name is gone.
  if (!(replacing && SwapFiles(temp, path)) && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = Why("cannot rename over", path, errno);
    ::unlink(temp.c_str());
    return false;
  }
  return SyncFolder(path.parent_path(), error);
}

// Type and size are taken from the open descriptor and not from the path, so they describe the
// very file that is then read, even if the name is given to another file meanwhile.
bool ReadFileBytes(const fs::path& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error,
                   ReadFault* fault) {
  out.clear();
  ReadFault ignored = ReadFault::None;
  // Lets the code below set the fault without asking each time whether the caller wanted it.
  ReadFault& why = fault ? *fault : ignored;
  why = ReadFault::None;
  // Without blocking: opening a FIFO for reading would wait for a writer that never comes. A
  // regular file ignores the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Callers depend on this split: to ReadJournal a missing file means that there is nothing to
    // do, while a file that fails to open stops the start.
    why = errno == ENOENT ? ReadFault::Missing : ReadFault::Failed;
    error = Why("cannot open", path, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = ReadFault::Failed;
    error = Why("cannot look at", path, errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = ReadFault::NotRegular;
    error = path.string() + " is " + FileKind(st.st_mode) + ", not a regular file";
    ::close(fd);
    return false;
  }
  // Tested before the buffer is sized, so the limit also bounds the memory this call takes.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    why = ReadFault::TooBig;
    error = path.string() + " is " + std::to_string(st.st_size) + " bytes, more than the limit of " +
            std::to_string(maxBytes);
    ::close(fd);
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // An I/O error is no end of file: what was read so far is not the file.
      why = ReadFault::Failed;
      error = Why("cannot read", path, errno);
      ::close(fd);
      out.clear();
      return false;
    }
    // The end came before the size seen at the start, so the file has shrunk; the buffer is cut to
    // what arrived.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // A file that grew meanwhile is cut at the size it had; one that shrank is read as it is.
  out.resize(got);
  ::close(fd);
  return true;
}

DataDirectory::DataDirectory() : root_(DefaultRoot()) {}

// Without a counter writes_ is null, and AllowChange then lets every change through unless the
// directory is frozen.
DataDirectory::DataDirectory(fs::path root, std::shared_ptr<DiskWriteCounter> writes)
    : root_(std::move(root)), writes_(std::move(writes)) {}

// Frozen is tested first, so a change refused for that reason does not use up a number in the
// counter.
bool DataDirectory::AllowChange(const fs::path& path, std::string& error) {
  if (!frozen_.empty()) {
    error = path.string() + " was not changed: " + frozen_;
    return false;
  }
  if (!writes_ || writes_->Allow()) return true;
  error = Refused(path);
  return false;
}

fs::path DataDirectory::DefaultRoot() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute value is taken; a relative one would make the folder depend on where the game
  // was started. It then falls through to HOME, and without that to a folder in the current
  // directory.
  if (xdg && *xdg == '/') return fs::path(xdg) / "seabed";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "seabed";
  return fs::path(".seabed");
}

bool DataDirectory::IsSafeName(std::string_view name, std::string* why) {
  auto no = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return no("it is empty");
  if (name.front() == '/') return no("it is an absolute path");
  for (const char c : name) {
    // Plain char may be signed, and bytes of UTF-8 text would then be negative and fall below
    // 0x20. As unsigned values they pass.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') return no("it holds a backslash");
    if (u < 0x20 || u == 0x7F) return no("it holds a control character");
  }
  size_t start = 0;
  // Looks at each piece between slashes, the last one included. "a/b" gives "a" and "b"; "a//b"
  // and "a/" both give an empty piece and are refused.
  for (;;) {
    const size_t end = name.find('/', start);
    const std::string_view segment =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty()) return no("it has an empty segment");
    if (segment == "." || segment == "..") return no("it has a \".\" or \"..\" segment");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

fs::path DataDirectory::PathOf(std::string_view name) const {
  // Does not check the name. An absolute right-hand side would replace root_ altogether, which is
  // why callers run IsSafeName first.
  return root_ / fs::path(std::string(name));
}

bool DataDirectory::Exists(std::string_view name) const {
  std::error_code ec;
  // A journal entry outranks the disk: a file to be removed counts as gone though it may still be
  // there, and one to be written counts as present before it is.
  if (const FileChange* journaled = Journaled(name)) return journaled->bytes.has_value();
  return IsSafeName(name) && fs::is_regular_file(PathOf(name), ec);
}

bool DataDirectory::IsFolder(std::string_view name) const {
  std::error_code ec;
  return IsSafeName(name) && fs::is_directory(PathOf(name), ec);
}

bool DataDirectory::Read(std::string_view name, size_t maxBytes, std::vector<uint8_t>& out,
                         std::string& error, ReadFault* fault) const {
  std::string why;
  if (!IsSafeName(name, &why)) {
    if (fault) *fault = ReadFault::Failed;
    error = "refused name \"" + Printable(name) + "\": " + why;
    return false;
  }
  // Served from memory, with the same size limit and fault values as a file on disk, so a caller
  // sees no difference.
  if (const FileChange* journaled = Journaled(name)) {
    out.clear();
    if (!journaled->bytes) {
      if (fault) *fault = ReadFault::Missing;
      error = "cannot open " + PathOf(name).string() + ": removed by the journal's changes";
      return false;
    }
    if (journaled->bytes->size() > maxBytes) {
      if (fault) *fault = ReadFault::TooBig;
      error = PathOf(name).string() + " (in the journal) is " + std::to_string(journaled->bytes->size()) +
              " bytes, more than the limit of " + std::to_string(maxBytes);
      return false;
    }
    if (fault) *fault = ReadFault::None;
    out = *journaled->bytes;
    return true;
  }
  return ReadFileBytes(PathOf(name), maxBytes, out, error, fault);
}

bool DataDirectory::Write(std::string_view name, std::span<const uint8_t> bytes, std::string& error) {
  std::string why;
  if (!IsSafeName(name, &why)) {
    error = "refused name \"" + Printable(name) + "\": " + why;
    return false;
  }
  const fs::path path = PathOf(name);
  // Refused before any folder is made. AllowChange is called only in the frozen case, since
  // WriteFileAtomic does its own counting and each change would otherwise be counted twice.
  if (!frozen_.empty()) return Counted(AllowChange(path, error), error);
  std::erase_if(journal_, [&](const FileChange& c) { return c.name == name; });  // this write is newer
  // `error` is passed by reference, so Counted sees the text that the failed step has just set.
  return Counted(MakeFolders(path.parent_path(), error) && WriteFileAtomic(path, bytes, error, writes_.get()),
                 error);
}

bool DataDirectory::Counted(bool done, const std::string& error) {
  if (done) {
    ++changesMade_;
  } else {
    ++changesFailed_;
    lastChangeError_ = error;
  }
  return done;
}

bool DataDirectory::CreateFolder(std::string_view folder, std::string& error) {
  std::string why;
  if (!folder.empty() && !IsSafeName(folder, &why)) {
    error = "refused name \"" + Printable(folder) + "\": " + why;
    return false;
  }
  const fs::path path = folder.empty() ? root_ : PathOf(folder);
  // Making a folder does not go past the counter, which counts changes to files; only a frozen
  // directory refuses it.
  if (!frozen_.empty()) return AllowChange(path, error);
  return MakeFolders(path, error);
}

std::vector<std::string> DataDirectory::List(std::string_view folder, std::string_view suffix,
                                             std::string* error) const {
  std::vector<std::string> names;
  if (!folder.empty() && !IsSafeName(folder)) return names;
  std::error_code ec;
  fs::directory_iterator it(PathOf(folder), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Strictly longer than the suffix, so a file named just ".tmp" is not listed for ".tmp".
    if (name.size() > suffix.size() && name.ends_with(suffix)) names.push_back(std::move(name));
  }
  if (ec && error && ec != std::errc::no_such_file_or_directory)
    *error = "cannot list " + PathOf(folder).string() + ": " + ec.message();
  // The journal's group, as if it were done.
  for (const FileChange& c : journal_) {
    const std::string_view name = c.name;
    // For the folder "saves", "saves/a.sav" passes because its character 5 is the slash, and
    // "a.sav" remains. "saves2/a.sav" starts alike but has a "2" there.
    if (!name.starts_with(folder) || name.size() <= folder.size() + 1 || name[folder.size()] != '/') continue;
    const std::string_view file = name.substr(folder.size() + 1);
    if (file.find('/') != std::string_view::npos || file.size() <= suffix.size() || !file.ends_with(suffix))
      continue;
    // A group may be partly on disk already, so a write is added only if its name is not listed
    // yet, and a removal only takes out a name that is.
    const auto listed = std::find(names.begin(), names.end(), file);
    if (c.bytes && listed == names.end()) names.emplace_back(file);
    if (!c.bytes && listed != names.end()) names.erase(listed);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool DataDirectory::Remove(std::string_view name, std::string& error) {
  std::string why;
  if (!IsSafeName(name, &why)) {
    error = "refused name \"" + Printable(name) + "\": " + why;
    return false;
  }
  std::error_code ec;
  const fs::path path = PathOf(name);
  // Done before the test for the file: a journaled write may have no file on disk yet, and Read
  // would go on serving its bytes if the entry stayed.
  std::erase_if(journal_, [&](const FileChange& c) { return c.name == name; });  // this removal is newer
  if (!fs::exists(fs::symlink_status(path, ec))) return true;  // nothing to change
  if (!AllowChange(path, error)) return Counted(false, error);
  fs::remove(path, ec);
  if (ec) error = "cannot remove " + path.string() + ": " + ec.message();
  return Counted(!ec, error);
}

bool DataDirectory::RemoveAll(std::string& error) {
  std::error_code ec;
  if (!AllowChange(root_, error)) return false;
  fs::remove_all(root_, ec);
  if (ec) {
    error = "cannot remove " + root_.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// The pointer leads into journal_, so it holds only until the next Write or Remove, which may
// erase entries.
const FileChange* DataDirectory::Journaled(std::string_view name) const {
  for (const FileChange& c : journal_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool DataDirectory::ApplyChange(const FileChange& change, std::string& error) {
  return change.bytes ? Write(change.name, *change.bytes, error) : Remove(change.name, error);
}

bool DataDirectory::WriteTogether(const std::vector<FileChange>& changes, std::string& error) {
  if (changes.empty()) return true;
  // One atomic write or one removal is already all or nothing, so it needs no journal.
  if (changes.size() == 1) return ApplyChange(changes.front(), error);
  // Every name is checked before anything is touched, so a bad one late in the list cannot leave
  // the group half applied.
  for (const FileChange& c : changes) {
    std::string why;
    if (!IsSafeName(c.name, &why) || c.name == kJournalName) {
      error = "refused name \"" + Printable(c.name) + "\": " + (why.empty() ? "it is the journal's" : why);
      return false;
    }
  }
  // A journal of a start not yet settled goes first: this one takes its place.
  if ((!journal_.empty() || badJournal_) && !SettleJournal(error)) return false;
  // The turning point of the group: a stop before this write takes effect loses all of it, a stop
  // afterwards lets the next start finish it. Entries hold whole contents and not differences, so
  // applying one twice gives the same file.
  if (!Write(kJournalName, EncodeJournal(changes), error)) return false;
  for (const FileChange& c : changes) {
    if (!ApplyChange(c, error)) {
      error += " (the journal keeps the rest for the next start)";
      return false;
    }
  }
  // Last, once every file is in place. With files that exist or are new, a group of two writes
  // makes 7 changes for the counter (2 for the journal, 2 for each file, 1 for this removal) but 4
  // in changesMade_.
  return Remove(kJournalName, error);
}

bool DataDirectory::ReadJournal(std::string& error) {
  journal_.clear();
  badJournal_ = false;
  std::vector<uint8_t> bytes;
  ReadFault fault = ReadFault::None;
  std::string problem;
  if (!ReadFileBytes(PathOf(kJournalName), kMaxJournalBytes, bytes, problem, &fault)) {
    if (fault == ReadFault::Missing) return true;
    // A file over the limit is set aside like any other that is no journal. One that cannot be
    // read may hold a real group, so the start has to stop.
    if (fault != ReadFault::TooBig) {
      error = "the journal of changes cannot be read: " + problem;
      return false;
    }
    badJournal_ = true;
    Log::Line("DataDirectory: " + problem + "; its changes are dropped");
    return true;
  }
  std::string why;
  if (!DecodeJournal(bytes, journal_, why)) {
    // Decoding may have stored some changes before it met the bad one; a group counts whole or not
    // at all.
    journal_.clear();
    badJournal_ = true;
    Log::Line(std::string("DataDirectory: ") + kJournalName + " is no journal (" + why +
              "); its changes are dropped");
  }
  return true;
}

bool DataDirectory::SettleJournal(std::string& error) {
  if (badJournal_) {
    badJournal_ = false;
    const std::string aside = MoveAside(kJournalName, error);
    if (aside.empty()) return false;
    Log::Line(std::string("DataDirectory: ") + kJournalName + " moved aside to " + aside);
  }
  // Applied in order; each change takes itself out of the list as it is written.
  while (!journal_.empty()) {
    // A copy, because Write and Remove erase the entry from journal_ while they still use its name
    // and bytes.
    const FileChange change = journal_.front();
    if (!ApplyChange(change, error)) return false;
  }
  // Only after the list is empty: removed earlier, a stop in between would lose the changes still
  // to be written.
  if (!Remove(kJournalName, error)) return false;
  // What a write cut short left: a temporary file beside the one it was to replace.
  std::vector<std::string> folders = {""};
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    // Links to folders are passed over, so the cleaning stays within the root's own folders.
    if (it->is_directory(typeEc) && !it->is_symlink(typeEc))
      folders.push_back(it->path().filename().string());
  }
  for (const std::string& folder : folders) {
    for (const std::string& name : List(folder, ".tmp")) {
      const std::string file = folder.empty() ? name : folder + "/" + name;
      std::error_code typeEc;
      // Looks at the entry itself, so a link or a folder ending in ".tmp" is left alone. Any
      // regular file with that ending is deleted, including old contents left by a swap, so no
      // lasting record may be named that way.
      if (!IsSafeName(file) || !fs::is_regular_file(fs::symlink_status(PathOf(file), typeEc))) continue;
      if (!Remove(file, error)) return false;
    }
  }
  return true;
}

std::string DataDirectory::MoveAside(std::string_view name, std::string& error) {
  std::string why;
  if (!IsSafeName(name, &why)) {
    error = "refused name \"" + Printable(name) + "\": " + why;
    return {};
  }
  std::error_code ec;
  // Tries "x.bad", then "x.2.bad", and so on up to "x.999.bad". A taken name is skipped because
  // the rename would replace the file kept there.
  for (int n = 1; n < 1000; ++n) {
    std::string target(name);
    if (n > 1) {
      target += '.';
      target += std::to_string(n);
    }
    target += ".bad";
    if (fs::exists(PathOf(target), ec)) continue;
    // Asked only once a free name is found, so the search itself uses up no number in the counter.
    if (!AllowChange(PathOf(name), error)) return {};
    if (::rename(PathOf(name).c_str(), PathOf(target).c_str()) != 0) {
      error = Why("cannot move aside", PathOf(name), errno);
      return {};
    }
    return target;
  }
  error = "too many files moved aside for " + Printable(name);
  return {};
}

}  // namespace engine
