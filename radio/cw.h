// The CW keyer: text sent by the radio's own keyer through hamlib
// (rig_send_morse) or by cwdaemon over UDP. Neither blocks the program: the
// radio's requests go through the rig worker, cwdaemon's datagrams are sent
// without waiting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class CwKeyer : uint8_t { None, Hamlib, Cwdaemon };

// --cw hamlib | cwdaemon[:[HOST:]PORT] (HOST 127.0.0.1, PORT 6789 unless given).
struct CwSetting {
  CwKeyer keyer = CwKeyer::None;
  std::string host = "127.0.0.1";
  int port = 6789;
};

bool ParseCwSetting(std::string_view text, CwSetting& setting, std::string& problem);

// Ready the keyer (cwdaemon: the socket to HOST:PORT); false, with the
// reason, when it cannot be.
bool StartCw(const CwSetting& setting, std::string& problem);
// Stop what is sent and close the keyer.
void StopCw();
bool CwReady();

// Send text at wpm, replacing what is being sent; false with no keyer.
bool SendCw(const std::string& text, int wpm);
// Stop sending at once.
void StopCwSending();
// The speed of what is sent from now on.
void SetCwSpeed(int wpm);

// How long text takes at wpm (PARIS timing: a dot is 1200/wpm ms), in ms.
int CwMillis(std::string_view text, int wpm);
