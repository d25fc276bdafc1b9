#pragma once
// `seabed records ...`: the save inspector.
//   records dump FILE         prints the record in FILE as canonical JSON
//   records dump --readable FILE
//                             the same for people: floats as decimals, dates as ISO 8601
//   records write JSON FILE   writes the record the canonical JSON in JSON describes
// Errors go to `err` with a non-zero result: 2 for a wrong command line, 1 for a file that
// cannot be read or written.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The file a canonical JSON text describes: the record it names, as BinaryFormatter writes it.
// False with the first fault (a JSON path and what is wrong there). `records write` and the
// scenarios' `record write` both write through it.
bool RecordBytesFromJson(std::string_view json, std::vector<uint8_t>& bytes, std::string& error);

int RunRecordsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
