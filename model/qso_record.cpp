/*
 * Writes a QsoRecord out as the 61-byte record and reads it back, each way walking one pointer
 * through the fields. The two sequences must keep the same order, or stored records would read
 * back shifted.
 */
#include "model/qso_record.h"

#include <cstring>


namespace {

template <size_t N>
void PutText(uint8_t*& out, const FixedText<N>& field) {
  *out++ = field.len;
  // The full N bytes go out whatever len says, so each field keeps its fixed place.
  std::memcpy(out, field.data.data(), N);
  out += N;
}

template <size_t N>
void GetText(const uint8_t*& in, FixedText<N>& field) {
  // A damaged length byte must not reach past the field.
  field.len = *in > N ? static_cast<uint8_t>(N) : *in;
  ++in;
  std::memcpy(field.data.data(), in, N);
  in += N;
}

}  // namespace

QsoBytes SerializeQso(const QsoRecord& q) {
  QsoBytes bytes{};
  uint8_t* out = bytes.data();
  PutText(out, q.NR);
  PutText(out, q.DATE);
  PutText(out, q.UTC);
  PutText(out, q.BAND);
  PutText(out, q.CALL);
  PutText(out, q.RS);
  PutText(out, q.RR);
  PutText(out, q.NRR);
  PutText(out, q.DXCC);
  PutText(out, q.DIST);
  *out++ = q.P;
  return bytes;
}

QsoRecord ParseQso(const uint8_t* in) {
  QsoRecord q;
  GetText(in, q.NR);
  GetText(in, q.DATE);
  GetText(in, q.UTC);
  GetText(in, q.BAND);
  GetText(in, q.CALL);
  GetText(in, q.RS);
  GetText(in, q.RR);
  GetText(in, q.NRR);
  GetText(in, q.DXCC);
  GetText(in, q.DIST);
  q.P = *in;
  return q;
}

std::string QsoNumberText(unsigned n) {
  std::string digits = std::to_string(n);
  // 7 becomes three spaces and "7"; 10000 would come back five characters long.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
  return digits;
}
