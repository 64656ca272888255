// REP's rules since 2010: for a station outside Portugal 10 points with a
// Portuguese station (CT, CT3 Madeira, CU Azores), 1 with one on its own
// continent (its own country included), 2 with another continent; each
// district of the mainland and each county of Madeira and the Azores is a
// multiplier of 5 points once per band, each DXCC entity (CT, CT3 and CU
// too) one of 1 point; the score is the QSO points times the multiplier
// points. The contest runs from 12:00 UTC on the Saturday of the second full
// weekend of June to 11:59 UTC on the Sunday.
#include "model/clock.h"
#include "scoring/contest_rules.h"

namespace {

constexpr DistrictArea Main = DistrictArea::Mainland;
constexpr DistrictArea Madeira = DistrictArea::Madeira;
constexpr DistrictArea Azores = DistrictArea::Azores;

constexpr DistrictRule Districts2010[] = {
    // Mainland districts.
    {"AV", "AVEIRO", Main},
    {"BJ", "BEJA", Main},
    {"BR", "BRAGA", Main},
    {"BG", "BRAGANCA", Main},
    {"CB", "CASTELO BRANCO", Main},
    {"CO", "COIMBRA", Main},
    {"EV", "EVORA", Main},
    {"FR", "FARO", Main},
    {"GD", "GUARDA", Main},
    {"LR", "LEIRIA", Main},
    {"LX", "LISBOA", Main},
    {"PG", "PORTALEGRE", Main},
    {"PT", "PORTO", Main},
    {"SR", "SANTAREM", Main},
    {"ST", "SETUBAL", Main},
    {"VC", "VIANA DO CASTELO", Main},
    {"VR", "VILA REAL", Main},
    {"VS", "VISEU", Main},
    // Madeira counties.
    {"CAL", "CALHETA", Madeira},
    {"CMB", "CAMARA DE LOBOS", Madeira},
    {"FU", "FUNCHAL", Madeira},
    {"MC", "MACHICO", Madeira},
    {"PS", "PONTA DO SOL", Madeira},
    {"PM", "PORTO MONIZ", Madeira},
    {"PTS", "PORTO SANTO", Madeira},
    {"RB", "RIBEIRA BRAVA", Madeira},
    {"SCM", "SANTA CRUZ", Madeira},
    {"STM", "SANTANA", Madeira},
    {"SV", "SAO VICENTE", Madeira},
    // Azores counties.
    {"AH", "ANGRA DO HEROISMO", Azores},
    {"CA", "CALHETA (SAO JORGE)", Azores},
    {"SCG", "SANTA CRUZ DA GRACIOSA", Azores},
    {"VL", "VELAS", Azores},
    {"PV", "PRAIA DA VITORIA", Azores},
    {"CV", "CORVO", Azores},
    {"HT", "HORTA", Azores},
    {"LJF", "LAJES DAS FLORES", Azores},
    {"LJP", "LAJES DO PICO", Azores},
    {"MD", "MADALENA", Azores},
    {"SCF", "SANTA CRUZ DAS FLORES", Azores},
    {"SRP", "SAO ROQUE DO PICO", Azores},
    {"LG", "LAGOA", Azores},
    {"ND", "NORDESTE", Azores},
    {"PD", "PONTA DELGADA", Azores},
    {"PO", "POVOACAO", Azores},
    {"RG", "RIBEIRA GRANDE", Azores},
    {"FC", "VILA FRANCA DO CAMPO", Azores},
    {"VP", "VILA DO PORTO", Azores},
};

uint8_t Points2010(const Country& worked, std::string_view, const Country& own) {
  if (AreaOfEntity(worked.dxcc)) return 10;
  return !worked.continent.empty() && worked.continent == own.continent ? 1 : 2;
}

// 1970-01-01 was a Thursday: day 0 is weekday 4 (0 Sunday .. 6 Saturday).
int Weekday(int64_t days) { return static_cast<int>(((days % 7) + 7 + 4) % 7); }

ContestPeriod Period2010(int year) {
  const int64_t june1 = DaysFromCivil(year, 6, 1);
  // The first Saturday of June starts the first full weekend (its Sunday is
  // in June too); the second one is a week later.
  const int64_t saturday = june1 + (6 - Weekday(june1) + 7) % 7 + 7;
  return ContestPeriod{saturday * 1440 + 12 * 60, (saturday + 1) * 1440 + 11 * 60 + 59};
}

}  // namespace

const ContestRules& Rules2010() {
  static const ContestRules rules{
      .id = "2010",
      .description = "REP's rules since 2010, today's: 10/1/2 pts, 48 codes",
      .classLine = "CLASS 2010: SOMB SSB",
      .districts = Districts2010,
      .points = Points2010,
      .portuguesePoints = 10,
      .maxPoints = 10,
      .countryWeight = 1,
      .districtWeight = 5,
      .needsContinents = true,
      .period = Period2010,
      .codesByArea = true,
      .modePerQso = true,
      .logFormat = LogFormat::Records80,
      .logCapacity = LargestLogCapacity,
      .entryFiles3 = true,
  };
  return rules;
}
