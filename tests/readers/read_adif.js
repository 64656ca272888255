// Reads an .ADI with two independent ADIF readers from npm (adif-parser-ts;
// tcadif, which validates every value) and checks that each gives back the
// QSOs of the 2010 fixture whole, with no error and no warning.
//   node read_adif.js FILE.ADI NODE_MODULES_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const [file, modulesArg] = process.argv.slice(2);
const modules = path.resolve(modulesArg);
const text = fs.readFileSync(file, 'latin1');

const warnings = [];
for (const level of ['warn', 'error', 'info', 'log'])
  console[level] = (...args) => warnings.push(`${level}: ${args.join(' ')}`);
const report = (line) => process.stdout.write(line + '\n');

// call, date, time, band, MHz, mode, sent, received, serial sent, received exchange
const expected = [
  ['CT1ABC', '20270612', '1201', '20m', '14.250', 'SSB', '59', '59', '001', 'LX'],
  ['CT1ABC', '20270612', '1203', '20m', '14.025', 'CW', '599', '599', '002', 'LX'],
  ['CT3ABC', '20270612', '1210', '20m', '14.000', 'SSB', '59', '57', '003', 'FU'],
  ['CU2ABC', '20270612', '1215', '40m', '7.012', 'CW', '599', '589', '004', 'AH'],
  ['VK2/DL1ABCD/QR', '20270612', '1220', '15m', '21.300', 'SSB', '57', '59', '005', '012'],
  ['K1ABC', '20270612', '1305', '80m', '3.520', 'CW', '579', '599', '006', '123'],
  ['DL2XYZ', '20270613', '0930', '10m', '28.000', 'SSB', '59', '59', '007', '007'],
];

let failures = 0;
function check(reader, qsos, header) {
  const got = qsos.map((q) => {
    const u = {};
    for (const [k, v] of Object.entries(q)) u[k.toUpperCase()] = String(v);
    return [u.CALL, u.QSO_DATE, u.TIME_ON, (u.BAND || '').toLowerCase(), u.FREQ, u.MODE, u.RST_SENT,
            u.RST_RCVD, u.STX, u.SRX_STRING !== undefined ? u.SRX_STRING : u.SRX,
            u.CONTEST_ID, u.STATION_CALLSIGN];
  });
  const want = expected.map((e) => [...e, 'REP-PORTUGAL-DAY-HF', 'DL1ABC']);
  if (got.length !== want.length) {
    failures++;
    report(`${reader}: ${got.length} QSOs read, ${want.length} expected`);
  }
  for (let i = 0; i < Math.min(got.length, want.length); i++) {
    // A reader may give numbers back as numbers: compare them as numbers.
    const same = want[i].every((w, f) => w === got[i][f] ||
        (/^[0-9.]+$/.test(w) && got[i][f] !== undefined && Number(w) === Number(got[i][f])));
    if (!same) {
      failures++;
      report(`${reader}: QSO ${i + 1} read as ${JSON.stringify(got[i])}, expected ${JSON.stringify(want[i])}`);
    }
  }
  const h = {};
  for (const [k, v] of Object.entries(header || {})) h[k.toUpperCase()] = String(v);
  for (const tag of ['ADIF_VER', 'PROGRAMID', 'PROGRAMVERSION', 'CREATED_TIMESTAMP'])
    if (!h[tag]) {
      failures++;
      report(`${reader}: the header has no ${tag}`);
    }
  report(`${reader}: ${got.length} QSOs, ${want.length * want[0].length} fields compared`);
}

try {
  const { AdifParser } = require(path.join(modules, 'adif-parser-ts'));
  const adif = AdifParser.parseAdi(text);
  check('adif-parser-ts', adif.records, adif.header);
} catch (e) {
  failures++;
  report(`adif-parser-ts: ${e.message}`);
}
// tcadif's stream reader validates the header and every QSO as it reads
// them (its ADIF.parse drops the header it read).
function readWithTcadif() {
  return new Promise((resolve) => {
    const { AdifReader } = require(path.join(modules, 'tcadif'));
    const reader = new AdifReader();
    let header = null;
    const qsos = [];
    reader.on('header', (h) => { header = h.toObject(); });
    reader.on('data', (q) => qsos.push(q));
    reader.on('error', (e) => resolve({ error: e }));
    reader.on('finish', () => resolve({ header, qsos }));
    reader.end(text);
  });
}

readWithTcadif().then(({ error, header, qsos }) => {
  if (error) {
    failures++;
    report(`tcadif: ${error.message}`);
  } else {
    check('tcadif', qsos, header);
  }
  for (const w of warnings) report(`a reader said ${w}`);
  process.exit(failures === 0 && warnings.length === 0 ? 0 : 1);
});
