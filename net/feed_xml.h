// The documents the feeds send, as pure builders: facts in, XML bytes out.
// The QSO and radio documents carry the elements of the UDP broadcasts of the
// field's most used Windows logger (contactinfo, contactreplace,
// contactdelete, RadioInfo), which dashboards and maps read; the score is the
// dynamicresults document of the online scoreboards. Every text is CP437 in
// the program and leaves as escaped UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// CP437 text as XML character data: UTF-8, with & < > " ' escaped. The
// CP437 control bytes become their PC glyphs, so no byte XML forbids is left.
std::string XmlText(std::string_view cp437);

// A QSO as the feeds give it. Frequencies are in tens of Hz, as that logger
// sends them; texts are CP437.
struct ContactFacts {
  std::string app = "pdlog";
  std::string contestName;   // the Cabrillo name of the contest
  std::string contestNr = "1";
  std::string timestamp;     // "YYYY-MM-DD HH:MM:SS", UTC
  std::string myCall;
  std::string band;          // MHz as that logger names bands: "3.5", "7", "14"
  int64_t rxFreq = 0;
  int64_t txFreq = 0;
  std::string operatorCall;
  std::string mode;          // "SSB"
  std::string call;
  std::string countryPrefix;
  std::string stationPrefix;  // one's own prefix
  std::string snt, rcv;       // the reports
  int sntNr = 0, rcvNr = 0;   // serial numbers, 0 when none
  std::string exchange1;      // a district, when one was received
  bool multiplier1 = false;   // a country new on the band
  bool multiplier2 = false;   // a district new on the band
  int points = 0;
  bool radioInterfaced = false;
  std::string stationName;    // the computer's name
  std::string id;             // the same for every document about one QSO
};

enum class ContactDocument { Info, Replace };

// contactinfo (a QSO logged) or contactreplace (a QSO edited).
std::string ContactXml(ContactDocument kind, const ContactFacts& qso);
// contactdelete: the QSO with this id is gone.
std::string ContactDeleteXml(const ContactFacts& qso);

struct RadioFacts {
  std::string app = "pdlog";
  std::string stationName;
  int radioNr = 1;
  int64_t freq = 0;    // tens of Hz
  int64_t txFreq = 0;
  std::string mode;
  std::string opCall;
  std::string radioName;
  bool connected = false;
};
std::string RadioInfoXml(const RadioFacts& radio);

// The id of QSO nr of a contest: 32 hex digits, the same in every run.
std::string QsoFeedId(std::string_view contest, std::string_view stationCall, unsigned nr);

// The score as the scoreboards take it.
struct ScoreReport {
  std::string contest;
  std::string call;
  std::string ops;
  std::string club;
  // The class, in the Cabrillo category values.
  std::string categoryOperator = "SINGLE-OP";
  std::string categoryAssisted = "NON-ASSISTED";
  std::string categoryBand = "ALL";
  std::string categoryMode = "SSB";
  std::string categoryPower;      // HIGH, LOW or QRP; empty when not known
  std::string categoryTransmitter = "ONE";
  std::string software = "pdlog";
  std::string version;
  std::string dxccPrefix;
  struct Band {
    std::string name;  // "80", "40", ...
    int qsos = 0;
    int mults = 0;
    int points = 0;
  };
  std::array<Band, 5> bands{};
  int totalQsos = 0, totalMults = 0, totalPoints = 0;
  int64_t score = 0;
  std::string timestamp;  // "YYYY-MM-DD HH:MM:SS", UTC
};
std::string DynamicResultsXml(const ScoreReport& report);
