// The QSO record: eleven length-prefixed fields and a points byte, 61 bytes
// in the .LOG file. In memory each text field is a length byte and a fixed
// buffer; only the first `len` bytes count, the rest may hold old characters,
// and they are written to the file as they stand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

template <size_t Capacity>
struct FixedText {
  uint8_t len = 0;
  std::array<char, Capacity> data{};

  static constexpr size_t capacity() { return Capacity; }
  std::string_view view() const { return std::string_view(data.data(), len); }
  std::string str() const { return std::string(view()); }
  size_t size() const { return len; }
  bool empty() const { return len == 0; }
  // Store text, cut to the capacity; bytes past the new length stay as they were.
  void assign(std::string_view text) {
    if (text.size() > Capacity) text = text.substr(0, Capacity);
    for (size_t i = 0; i < text.size(); ++i) data[i] = text[i];
    len = static_cast<uint8_t>(text.size());
  }
  void clear() { len = 0; }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  bool operator==(std::string_view text) const { return view() == text; }
};

// The mode of a QSO; every QSO of a 2007 contest is SSB.
enum class QsoMode : uint8_t { Ssb, Cw };
// "SSB" or "CW", as the entry line and the files name it.
constexpr std::string_view ModeText(QsoMode mode) { return mode == QsoMode::Cw ? "CW" : "SSB"; }
// The report a new QSO starts with: RS on SSB, RST on CW.
constexpr std::string_view DefaultReport(QsoMode mode) { return mode == QsoMode::Cw ? "599" : "59"; }

struct QsoRecord {
  FixedText<4> NR;
  FixedText<6> DATE;
  FixedText<4> UTC;
  FixedText<3> BAND;
  FixedText<14> CALL;
  FixedText<3> RS;
  FixedText<3> RR;
  FixedText<4> NRR;
  FixedText<6> DXCC;
  FixedText<3> DIST;
  uint8_t P = 0;
  // Kept by the record of a 2010 contest only; the 61 bytes have no room.
  QsoMode Mode = QsoMode::Ssb;
  uint32_t Khz = 0;     // the frequency the QSO was made on, 0 when not known
  uint16_t SentNr = 0;  // the serial sent, 0 when none
};

constexpr size_t QsoRecordSize = 61;
using QsoBytes = std::array<uint8_t, QsoRecordSize>;

QsoBytes SerializeQso(const QsoRecord& qso);
QsoRecord ParseQso(const uint8_t* bytes);


// The number n right-justified in 4 characters, as the NR field holds it.
std::string QsoNumberText(unsigned n);
