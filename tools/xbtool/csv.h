#pragma once
// CSV as RFC 4180 writes it: fields separated by commas, a field that holds a comma, a
// double quote, a carriage return or a line feed enclosed in double quotes with each
// double quote inside doubled, and every record ended by CR LF.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace xbtool {

// The field as it goes into a record.
std::string CsvField(std::string_view value);

void WriteCsvRecord(std::ostream& out, const std::vector<std::string>& fields);

}  // namespace xbtool
