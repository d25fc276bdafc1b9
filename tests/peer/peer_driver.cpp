// Runs our side of the peer tests over a whole folder at once, through the save inspector:
//   peer_driver compare DIR   every X.data read by us must dump to the text of X.json
//   peer_driver write SRC OUT every SRC/X.json written by us as OUT/X.data, with X.json beside it
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/records_tool.h"

namespace fs = std::filesystem;

namespace {

// Takes the matching files of a folder in sorted order and passes each through RunRecordsCommand
// in this process, catching its output in string streams. Compare checks the dump against the JSON
// beside the data file, and Write fills a folder laid out so that Compare could read it in turn. A
// file that fails is reported and counted and the run goes on. The result is 0 only if nothing
// failed and at least one file succeeded, so an empty folder is a failure.
std::vector<fs::path> Files(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  // A directory is listed in no particular order; sorting keeps the reports of two runs
  // comparable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadText(const fs::path& path) {
  // Binary mode leaves line endings alone, so the texts are compared byte for byte. A file that
  // cannot be opened reads as empty text.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Compare(const fs::path& dir) {
  int passed = 0, failed = 0;
  for (const fs::path& data : Files(dir, ".data")) {
    fs::path json = data;
    json.replace_extension(".json");
    std::ostringstream out, err;
    const int code = RunRecordsCommand({"dump", data.string()}, out, err);
    if (code != 0) {
      std::cout << "FAIL " << data.filename().string() << ": " << err.str();
      ++failed;
    } else if (out.str() != ReadText(json)) {
      std::cout << "FAIL " << data.filename().string() << ": our JSON differs from "
                << json.filename().string() << "\n";
      ++failed;
    } else {
      ++passed;
    }
  }
  std::cout << passed << " read alike, " << failed << " failed\n";
  return failed == 0 && passed > 0 ? 0 : 1;
}

int Write(const fs::path& src, const fs::path& out) {
  fs::create_directories(out);
  int written = 0, failed = 0;
  for (const fs::path& json : Files(src, ".json")) {
    fs::path data = out / json.filename();
    data.replace_extension(".data");
    std::ostringstream sink, err;
    if (RunRecordsCommand({"write", json.string(), data.string()}, sink, err) != 0) {
      std::cout << "FAIL " << json.filename().string() << ": " << err.str();
      ++failed;
      continue;
    }
    // Reached only after the data file was written, and overwriting lets the same folder be used
    // for a second run.
    fs::copy_file(json, out / json.filename(), fs::copy_options::overwrite_existing);
    ++written;
  }
  std::cout << written << " written, " << failed << " failed\n";
  return failed == 0 && written > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "compare") return Compare(args[1]);
  if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2]);
  std::cerr << "usage: peer_driver compare DIR | write SRC OUT\n";
  // Kept apart from 1, which means that files failed.
  return 2;
}
