// What the message keys show: their labels in a pop-up (Alt-K), what is
// being sent in the lower area's last row, and the level while recording.
// Facts come from the caller; nothing here sends or plays.
#pragma once

#include <string>
#include <string_view>

#include "model/message_file.h"

// The labels of F1-F10 for both modes (the current one marked), the
// settings and the load problems, until a key is pressed.
void ShowKeyStrip(const MessageSet& messages, MessageMode mode, int cwWpm);

// The keyer's state in its strip ("TX F1 CQ"; empty clears it); alarm draws
// it as a warning. Only cells that differ are written.
void ShowKeyerStatus(std::string_view text, bool alarm);

// The recording window: the key, the file and a level bar (0-100 per cent).
void OpenRecordWindow(std::string_view key, std::string_view file);
void ShowRecordLevel(int percent, double seconds);
void CloseRecordWindow();
