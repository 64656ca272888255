// A QSO as the stations of a shared contest send it to each other: its id
// (the station that logged it and that station's own number for it), its
// version (one more at every stored change), a tombstone for a wiped QSO, and
// the record's fields by name. The text form is one "name=value" line per
// field; a value's "%", line end and control bytes are written as %XX.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Station names: 1 to 16 of A-Z, 0-9, "-" and "_" (they become part of a
// subject and a message id).
constexpr size_t MaxStationNameLength = 16;
bool IsValidStationName(std::string_view name);

// A message longer than this is no QSO and is dropped unread.
constexpr size_t MaxSharedQsoBytes = 4096;

struct SharedQso {
  std::string station;
  uint32_t number = 0;   // the station's own number for the QSO, from 1
  uint32_t version = 0;  // from 1
  bool wiped = false;
  std::vector<std::pair<std::string, std::string>> fields;  // in the order given

  // "STATION:NUMBER", the same for every version of the QSO.
  std::string Id() const;
  // "STATION:NUMBER:VERSION": the server keeps one message per such id.
  std::string MessageId() const;
  // The value of a field, or empty.
  std::string_view Field(std::string_view name) const;
  bool operator==(const SharedQso&) const = default;
};

std::string EncodeSharedQso(const SharedQso& q);
// Nothing for a message that is no QSO: too long, no valid station, number
// or version, a line that is no "name=value", a field name out of [A-Z0-9_].
std::optional<SharedQso> DecodeSharedQso(std::string_view text);
