// Texts of a 2010 contest's entry files that readers take apart: values
// made plain ASCII, the sent serial, the frequency of a QSO and the power
// category. Pure functions of their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/qso_record.h"

// The program's version in ASCII (the beta sign spelt "b").
std::string AsciiVersionText();
// The text with every byte outside printable ASCII (controls, line ends,
// CP437 letters) and every '<' and '>' given as '?', so that it can neither
// end a line nor open a tag.
std::string SafeAsciiText(std::string_view text);
// The kHz of a QSO: the radio's when known, else the lower edge of its
// band; 0 for a record that holds no band.
uint32_t QsoKhz(const QsoRecord& qso);
// The serial sent: the number stored with the QSO, else its place in the
// log (1-based); at least three digits.
std::string SentSerialText(const QsoRecord& qso, size_t place);
// A QSO the operator cancelled (its NR holds the cancel mark): no entry
// claims it, though its serial stays used.
bool IsCancelledQso(const QsoRecord& qso);
// HIGH above 100 W, LOW above 5 W, else QRP.
std::string PowerCategory(unsigned watts);
// SSB, CW or MIXED from the modes of the QSOs the log claims (SSB for none).
std::string ModeCategory(const std::vector<QsoRecord>& qsos);
