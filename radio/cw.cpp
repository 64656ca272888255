/*
 * Sends Morse text either through the rig's own keyer or to a cwdaemon over UDP, and works out how
 * long a text takes. ParseCwSetting reads the choice, StartCw makes it the current keyer, and the
 * sending calls then switch on that one global setting. With no keyer chosen they do nothing, and
 * SendCw reports false. CwMillis stands apart: it only counts Morse units and never touches the
 * keyer.
 */
#include "radio/cw.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "radio/rig.h"

namespace {

// The socket is open only while cwdaemon is the keyer; -1 otherwise.
struct Cw {
  CwSetting setting;
  int socket = -1;
};
Cw Keyer;

// A datagram to cwdaemon, never waited for.
void Datagram(const std::string& bytes) {
  // Without a socket the bytes are dropped silently. The result of send is ignored too, so no
  // caller learns whether cwdaemon got the request.
  if (Keyer.socket >= 0) {
    [[maybe_unused]] ssize_t n = ::send(Keyer.socket, bytes.data(), bytes.size(), MSG_DONTWAIT);
  }
}

// cwdaemon's escaped requests: ESC 2 speed, ESC 4 abort.
std::string SpeedRequest(int wpm) { return "\x1b" "2" + std::to_string(wpm); }
// Two literals on purpose: in "\x1b4" the 4 would be read as one more hex digit of the escape.
const std::string AbortRequest = "\x1b" "4";

// The text as a keyer takes it: upper case, no control bytes, bounded.
std::string Clean(const std::string& text) {
  // An ESC byte is removed with the other control bytes, so a text cannot be taken for a request.
  // Bytes beyond ASCII are dropped as well, and the result ends at 200 characters.
  std::string out;
  for (char c : text) {
    if (out.size() >= 200) break;
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) out += static_cast<char>(std::toupper(u));
  }
  return out;
}

// Writes port only on success, so a bad text leaves the caller's value as it was.
bool Port(std::string_view s, int& port) {
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return false;
  port = v;
  return true;
}

// The Morse of c as dots and dashes, or null for a character with none.
const char* MorseOf(char c) {
  static const char* Letters[] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",
                                  "....", "..",   ".---", "-.-",  ".-..", "--",   "-.",
                                  "---",  ".--.", "--.-", ".-.",  "...",  "-",    "..-",
                                  "...-", ".--",  "-..-", "-.--", "--.."};
  static const char* Digits[] = {"-----", ".----", "..---", "...--", "....-",
                                 ".....", "-....", "--...", "---..", "----."};
  const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z') return Letters[u - 'A'];
  if (u >= '0' && u <= '9') return Digits[u - '0'];
  switch (u) {
    case '/': return "-..-.";
    case '?': return "..--..";
    case '=': return "-...-";
    case '.': return ".-.-.-";
    case ',': return "--..--";
    default: return nullptr;
  }
}

}  // namespace

// Plain "cwdaemon" keeps the default host and port of CwSetting. "cwdaemon:7000" changes only the
// port, and "cwdaemon:shack:7000" both. A trailing colon with nothing after it fails as a bad
// port.
bool ParseCwSetting(std::string_view text, CwSetting& setting, std::string& problem) {
  setting = CwSetting{};
  if (text == "hamlib") {
    setting.keyer = CwKeyer::Hamlib;
    return true;
  }
  const std::string_view name = "cwdaemon";
  if (text.substr(0, name.size()) != name || (text.size() > name.size() && text[name.size()] != ':')) {
    problem = "give hamlib, or cwdaemon[:[HOST:]PORT]";
    return false;
  }
  setting.keyer = CwKeyer::Cwdaemon;
  if (text.size() <= name.size()) return true;
  std::string_view rest = text.substr(name.size() + 1);
  const size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos) {
    setting.host = std::string(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
    if (setting.host.empty()) {
      problem = "the host is empty";
      return false;
    }
  }
  if (!Port(rest, setting.port)) {
    problem = "the port is not a number from 1 to 65535";
    return false;
  }
  return true;
}

// Ends the earlier keyer first. The Hamlib choice succeeds at once without asking the rig. When
// cwdaemon cannot be set up the keyer goes back to None, so CwReady is false.
bool StartCw(const CwSetting& setting, std::string& problem) {
  StopCw();
  Keyer.setting = setting;
  if (setting.keyer != CwKeyer::Cwdaemon) return true;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(setting.port);
  if (const int err = ::getaddrinfo(setting.host.c_str(), port.c_str(), &hints, &found); err != 0) {
    problem = "cwdaemon " + setting.host + ": " + ::gai_strerror(err);
    Keyer.setting.keyer = CwKeyer::None;
    return false;
  }
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) continue;
    // On a UDP socket connect only fixes the peer and sends nothing, so success does not show that
    // a cwdaemon is listening. An address that fails here gives way to the next one.
    if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
      Keyer.socket = s;
      break;
    }
    ::close(s);
  }
  ::freeaddrinfo(found);
  if (Keyer.socket < 0) {
    problem = "cwdaemon " + setting.host + ":" + port + ": " + std::strerror(errno);
    Keyer.setting.keyer = CwKeyer::None;
    return false;
  }
  return true;
}

void StopCw() {
  // Must come before the close and the reset: the abort needs the old setting and the open socket.
  StopCwSending();
  if (Keyer.socket >= 0) ::close(Keyer.socket);
  Keyer = Cw{};
}

bool CwReady() { return Keyer.setting.keyer != CwKeyer::None; }

// A new text replaces the one being sent: abort first, then the speed, then the text, so that it
// is keyed at the new speed. For cwdaemon, true means handed over, not keyed.
bool SendCw(const std::string& text, int wpm) {
  const std::string clean = Clean(text);
  switch (Keyer.setting.keyer) {
    case CwKeyer::None: return false;
    case CwKeyer::Hamlib:
      RequestRigStopMorse();
      RequestRigKeySpeed(wpm);
      return RequestRigMorse(clean);
    case CwKeyer::Cwdaemon:
      Datagram(AbortRequest);
      Datagram(SpeedRequest(wpm));
      Datagram(clean);
      return true;
  }
  return false;
}

void StopCwSending() {
  switch (Keyer.setting.keyer) {
    case CwKeyer::None: break;
    case CwKeyer::Hamlib: RequestRigStopMorse(); break;
    case CwKeyer::Cwdaemon: Datagram(AbortRequest); break;
  }
}

void SetCwSpeed(int wpm) {
  switch (Keyer.setting.keyer) {
    case CwKeyer::None: break;
    case CwKeyer::Hamlib: RequestRigKeySpeed(wpm); break;
    case CwKeyer::Cwdaemon: Datagram(SpeedRequest(wpm)); break;
  }
}

// Counts in dot lengths, of which one lasts 1200 / wpm ms. "PARIS " is 14 + 8 + 10 + 6 + 8 units
// for the letters and 4 for the space, 50 in all, or 3000 ms at 20 wpm. The gap after the last
// letter is included.
int CwMillis(std::string_view text, int wpm) {
  if (wpm <= 0) return 0;
  long units = 0;
  bool inWord = false;
  for (char c : text) {
    const char* m = MorseOf(c);
    // A character without Morse counts like a space. Several in a row make one word gap, and
    // leading ones add nothing.
    if (m == nullptr) {
      if (inWord) units += 4;  // a word gap is 7, of which the letter gap gave 3
      inWord = false;
      continue;
    }
    for (const char* e = m; *e; ++e) units += (*e == '.' ? 1 : 3) + 1;
    units += 2;  // the element gap after the last element grows to a letter gap
    inWord = true;
  }
  // Multiplied before dividing, so rounding happens once: 50 units at 35 wpm give 1714 ms, where a
  // dot rounded to 34 ms would give 1700.
  return static_cast<int>(units * 1200 / wpm);
}
