#pragma once
// `seabed records ...`: the save inspector.
//   records dump FILE         prints the record in FILE as canonical JSON
//   records dump --readable FILE
//                             the same for people: floats as decimals, dates as ISO 8601
//   records write JSON FILE   writes the record the canonical JSON in JSON describes
// Errors go to `err` with a non-zero result: 2 for a wrong command line, 1 for a file that
// cannot be read or written.
#include <ostream>
#include <string>
#include <vector>

int RunRecordsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
