// Builds a PFXWRLD.DAT from the country file cty.csv.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Writes the table for csvPath to out; returns the exit status (messages to err).
int MakePrefixTable(const std::string& csvPath, std::ostream& out, std::ostream& err);

// The table for the lines of a cty.csv (sourceName is named in its "##" line);
// false with a reason in error for a malformed file or one that needs more
// prefixes than the table holds.
bool MakePrefixTableText(const std::vector<std::string>& csvLines, const std::string& sourceName,
                         std::string& text, std::string& error);
