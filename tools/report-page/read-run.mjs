// Reads the files of one argonmd run folder into the plain record the page
// draws: the session from MD.thermo's "#" lines and its measurement log, the
// trajectory from MD.extxyz, the g(r) and S(k) tables. Whatever is missing
// or does not belong to the session becomes a note, not an error.
import fs from 'node:fs';
import path from 'node:path';
import {StringDecoder} from 'node:string_decoder';

// Above these counts the page keeps evenly spaced rows and frames (first and
// last included), so that it stays a few MB: 500 frames of 200 atoms are
// 1.6 MB of positions, 20000 log rows about 1 MB.
export const FRAME_LIMIT = 500;
export const LOG_ROW_LIMIT = 20000;

// The log columns the page plots, beside the session time it adds.
export const LOG_COLUMNS = ['T_internal_K', 'PE_per_atom_eps', 'E_conserved_per_atom_eps', 'P_tail_bar', 'V_A3'];

// `limit` indices spread evenly over 0 .. total-1, both ends included;
// all of them when there are no more than `limit`.
export function evenlySpaced(total, limit) {
  if (total <= limit) return Array.from({length: total}, (_, i) => i);
  if (limit === 1) return [total - 1];
  return Array.from({length: limit}, (_, i) => Math.round((i * (total - 1)) / (limit - 1)));
}

// "k=v k=v" words of a "#" line; words without "=" are left out.
function keyValues(words) {
  const values = {};
  for (const word of words) {
    const at = word.indexOf('=');
    if (at > 0) values[word.slice(0, at)] = word.slice(at + 1);
  }
  return values;
}

// A run of the session, from its "# run K kind=... " line.
function runFromLine(words) {
  const v = keyValues(words);
  return {
    number: Number(words[1]),
    kind: v.kind ?? '?',
    ensemble: v.ensemble ?? '?',
    interval: v.interval ?? '?',
    measurements: v.measurements ?? '?',
    pressure_Pa: v.pressure_Pa ?? '-',
    g_r: v.g_r === 'Y',
    S_k: v.S_k === 'Y',
    positions: v.positions === 'Y',
    rows: 0,
    start_ps: 0,
    end_ps: 0,
    volume: {lowest: Infinity, highest: -Infinity, sum: 0, count: 0},  // V_A3 over the run's rows
  };
}

// What stands in a file's place when it is not a regular file, or null.
function otherThanFile(stats) {
  if (stats.isFile()) return null;
  if (stats.isFIFO()) return 'a FIFO';
  if (stats.isDirectory()) return 'a folder';
  if (stats.isSocket()) return 'a socket';
  return 'a device';
}

// What `file` is instead of a regular file ("a FIFO", ...), or null for a
// regular file or none at all.
export function oddFile(file) {
  const stats = fs.statSync(file, {throwIfNoEntry: false});
  return stats ? otherThanFile(stats) : null;
}

// Opens `file` for reading if it is a regular file, as the program writes
// only those: a FIFO opens without waiting for a writer (O_NONBLOCK) and is
// refused by what was opened, so a reader never waits on one for good.
export function openRegular(file) {
  const fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  const other = otherThanFile(fs.fstatSync(fd));
  if (other) {
    fs.closeSync(fd);
    throw new Error(`${file} is ${other}, not a regular file`);
  }
  return fd;
}

// The lines of a file as UTF-8 text, broken where readline breaks them (at
// \n, \r\n or a lone \r; a last line without a break counts), read a block
// at a time, one line or a run of skipped ones at a call: a stream handing
// out lines took most of the page's time on a long trajectory (12 s for
// 142 MB, 2.7 million lines).
const LINE_BREAK = /\r\n|\r|\n/g;
const BLOCK_BYTES = 1 << 20;

class LineReader {
  constructor(file) {
    this.fd = openRegular(file);
    this.decoder = new StringDecoder('utf8');
    this.block = Buffer.allocUnsafe(BLOCK_BYTES);
    this.text = '';
    this.at = 0;  // where the next line starts
    this.end = 0;  // where a break may be found: a \r that ends a block may be the first half of a \r\n
    this.returns = false;  // the text holds a \r: breaks take the slower search
    this.done = false;
  }

  // The next line, or null at the end of the file.
  next() {
    for (;;) {
      const found = this.nextBreak();
      if (found !== -1) {
        const line = this.text.slice(this.at, found);
        this.at = this.breakEnd;
        return line;
      }
      if (this.done) {
        if (this.at === this.text.length) return null;
        const line = this.text.slice(this.at);
        this.at = this.text.length;
        return line;
      }
      this.fill();
    }
  }

  // Passes over the next `count` lines without making them; how many there were.
  skip(count) {
    let skipped = 0;
    while (skipped < count) {
      if (this.nextBreak() !== -1) {
        this.at = this.breakEnd;
        skipped += 1;
      } else if (this.done) {
        if (this.at < this.text.length) skipped += 1;
        this.at = this.text.length;
        break;
      } else {
        this.fill();
      }
    }
    return skipped;
  }

  close() {
    fs.closeSync(this.fd);
  }

  // Where the next break starts (breakEnd: where it ends), or -1.
  nextBreak() {
    if (!this.returns) {
      const found = this.text.indexOf('\n', this.at);
      this.breakEnd = found + 1;
      return found !== -1 && found < this.end ? found : -1;
    }
    LINE_BREAK.lastIndex = this.at;
    const match = LINE_BREAK.exec(this.text);
    if (match === null || match.index >= this.end) return -1;
    this.breakEnd = match.index + match[0].length;
    return match.index;
  }

  fill() {
    const read = fs.readSync(this.fd, this.block, 0, this.block.length, null);
    this.text = this.text.slice(this.at) + (read > 0 ? this.decoder.write(this.block.subarray(0, read)) : this.decoder.end());
    this.at = 0;
    this.end = read > 0 && this.text.endsWith('\r') ? this.text.length - 1 : this.text.length;
    this.returns = this.text.includes('\r');
    this.done = read === 0;
  }
}

export function* lines(file) {
  const reader = new LineReader(file);
  try {
    for (let line = reader.next(); line !== null; line = reader.next()) yield line;
  } finally {
    reader.close();
  }
}

// The column names of MD.thermo's first line, "#" and the names; without
// them no row can be read, so anything else there is named.
function columnsOf(file, first) {
  const words = first.slice(1).trim().split(/\s+/);
  if (first.startsWith('#') && !['program', 'system', 'units', 'run', 'reduced'].includes(words[0])) return words;
  const shown = first.length > 40 ? `${first.slice(0, 40)}...` : first;
  const what = first.startsWith('#') ? 'a session line' : 'no "#" line';
  throw new Error(`${file} has no column line: its first line should be "#" and the column names (m t_reduced t_ps ...), but it is ${what}: "${shown.trim()}"`);
}

function addVolume(volume, v) {
  volume.lowest = Math.min(volume.lowest, v);
  volume.highest = Math.max(volume.highest, v);
  volume.sum += v;
  volume.count += 1;
}

// A constant-pressure MD run starts from the reference box at rest and
// nothing damps the box: one whose volume swung by more than 5 % either way
// about its mean, as the program notes on standard error, has the swing's
// means, not the equilibrium's.
function swingNote(run, atoms) {
  const {lowest, highest, sum, count} = run.volume;
  if (run.kind !== 'MD' || run.ensemble !== 'CONSTP' || count < 2) return null;
  const mean = sum / count;
  const half = (highest - lowest) / 2;
  if (!(mean > 0 && half > 0.05 * mean)) return null;
  const density = Number.isFinite(atoms) ? `; a density answer nearer its mean density, ${(atoms / mean * 1e24).toPrecision(4)} cm^-3, starts the box nearer its equilibrium` : '';
  return `The box of run ${run.number} (MD, CONSTP) swung between ${lowest.toPrecision(4)} and ${highest.toPrecision(4)} Å³, ${Math.round(100 * half / mean)} % either way of its mean of ${mean.toPrecision(4)} Å³: the run started from the reference box at rest and nothing damps the box, so its means are those of the swing, not of the equilibrium${density}.`;
}

// MD.thermo: the column names, the session's "#" lines, the measurement
// rows (at most rowLimit of them kept). The session time of a row is its
// run's start (the end of the run before) plus its t_ps, which counts from
// the start of each run.
export async function readThermo(file, rowLimit = LOG_ROW_LIMIT) {
  const session = {program: null, system: null, units: null, runs: [], notes: []};
  let columns = null;
  let currentRun = null;
  // Per row only what the page draws: session time, run, the log columns.
  const rows = [];
  let skipped = 0;
  for (const line of lines(file)) {
    if (columns === null) {
      if (line.trim() === '') continue;
      columns = columnsOf(file, line);
      continue;
    }
    if (line.startsWith('#')) {
      const words = line.slice(1).trim().split(/\s+/);
      if (words[0] === 'program') session.program = {name: words[1], ...keyValues(words.slice(2))};
      else if (words[0] === 'system') session.system = keyValues(words.slice(1));
      else if (words[0] === 'units') session.units = keyValues(words.slice(1));
      else if (words[0] === 'run' && /^\d+$/.test(words[1] ?? '')) {
        const previous = currentRun;
        currentRun = runFromLine(words);
        currentRun.start_ps = previous ? previous.end_ps : 0;
        currentRun.end_ps = currentRun.start_ps;
        session.runs.push(currentRun);
      }
      continue;
    }
    if (line.trim() === '') continue;
    const values = line.trim().split(/\s+/).map(Number);
    if (values.length !== columns.length || values.some((x) => !Number.isFinite(x))) {
      skipped += 1;
      continue;
    }
    if (currentRun === null) {
      // A log without run lines (an older program): one run from time 0.
      currentRun = {...runFromLine(['run', '1']), kind: '', ensemble: ''};
      session.runs.push(currentRun);
    }
    const tAt = columns.indexOf('t_ps');
    const t = currentRun.start_ps + (tAt >= 0 ? values[tAt] : currentRun.rows);
    currentRun.rows += 1;
    currentRun.end_ps = Math.max(currentRun.end_ps, t);
    if (columns.includes('V_A3')) addVolume(currentRun.volume, values[columns.indexOf('V_A3')]);
    rows.push([t, currentRun.number, ...LOG_COLUMNS.map((name) => (columns.includes(name) ? values[columns.indexOf(name)] : null))]);
  }
  if (columns === null) throw new Error(`${file} is empty`);
  for (const run of session.runs) {
    const note = swingNote(run, Number(session.system?.N));
    if (note) session.notes.push(note);
  }
  if (skipped > 0) session.notes.push(`${skipped} line(s) of MD.thermo are not complete measurement rows and are left out.`);
  const missing = LOG_COLUMNS.concat(['t_ps']).filter((name) => !columns.includes(name));
  if (missing.length > 0) session.notes.push(`MD.thermo has no column ${missing.join(', ')} (written by an older argonmd?).`);
  const picked = evenlySpaced(rows.length, rowLimit);
  const kept = {t_session_ps: picked.map((i) => rows[i][0]), run: picked.map((i) => rows[i][1])};
  LOG_COLUMNS.forEach((name, c) => {
    kept[name] = picked.map((i) => rows[i][2 + c]);
  });
  const log = {
    columns: kept,
    present: LOG_COLUMNS.filter((name) => columns.includes(name)),
    rows: rows.length,
    shown: picked.length,
    limit: rowLimit,
  };
  return {session, log};
}

// The "key=value" and key="quoted value" pairs of an extended XYZ comment line.
export function extxyzComment(line) {
  const values = {};
  for (const match of line.matchAll(/(\w+)=(?:"([^"]*)"|(\S+))/g)) values[match[1]] = match[2] ?? match[3];
  return values;
}

// The frames of MD.extxyz, each counted by its first line. Yields
// {count, line, comment, atoms}, `line` the number of its count line, when
// `wanted` says so for that frame's index with its comment and raw atom
// lines, else with null for both, its lines passed over unread; a frame
// cut short ends it, and so does a count line that is no count ({damage}).
function* extxyzFrames(file, wanted) {
  const reader = new LineReader(file);
  try {
    let number = 0;
    for (let index = 0; ; index += 1) {
      let line = reader.next();
      for (; line !== null && line.trim() === ''; line = reader.next()) number += 1;
      if (line === null) return;
      number += 1;
      const count = Number(line.trim());
      if (!/^\s*\d+\s*$/.test(line) || count <= 0) {
        yield {damage: `line ${number} is not an atom count`};
        return;
      }
      const frame = {count, line: number, comment: null, atoms: null};
      let complete;
      if (wanted(index)) {
        frame.comment = reader.next();
        frame.atoms = [];
        if (frame.comment !== null) {
          for (let atom; frame.atoms.length < count && (atom = reader.next()) !== null; ) frame.atoms.push(atom);
        }
        complete = frame.comment !== null && frame.atoms.length === count;
        number += frame.comment === null ? 0 : 1 + frame.atoms.length;
      } else {
        const passed = reader.skip(count + 1);
        complete = passed === count + 1;
        number += passed;
      }
      if (!complete) {
        yield {...frame, incomplete: true};
        return;
      }
      yield frame;
    }
  } finally {
    reader.close();
  }
}

// An atom line's first four words: the species and three coordinates
// (more words may follow).
const ATOM_LINE = /^\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)/;
// One whose three coordinates are plain decimals of at most 300 whole
// digits, so surely finite: the check of a line as the program writes them,
// without making numbers of it.
const PLAIN_ATOM_LINE = /^\s*\S+\s+-?\d{1,300}(?:\.\d*)?\s+-?\d{1,300}(?:\.\d*)?\s+-?\d{1,300}(?:\.\d*)?(?:\s|$)/;

// The box, the time and the atoms of a whole frame read with its atom
// lines, or {damage} naming the first line of it that cannot be read;
// without `keep` only whether it can be read ({} if so).
function parseFrame(frame, keep = true) {
  const info = extxyzComment(frame.comment);
  const lattice = (info.Lattice ?? '').trim().split(/\s+/).map(Number);
  if (lattice.length !== 9 || lattice.some((x) => !Number.isFinite(x))) return {damage: `line ${frame.line + 1} has no Lattice of nine numbers`};
  const species = [];
  const xyz = keep ? new Float64Array(frame.count * 3) : null;
  for (let atom = 0; atom < frame.atoms.length; ++atom) {
    if (!keep && PLAIN_ATOM_LINE.test(frame.atoms[atom])) continue;
    const words = ATOM_LINE.exec(frame.atoms[atom]);
    const x = words === null ? NaN : Number(words[2]);
    const y = words === null ? NaN : Number(words[3]);
    const z = words === null ? NaN : Number(words[4]);
    if (!(Number.isFinite(x) && Number.isFinite(y) && Number.isFinite(z))) {
      return {damage: `line ${frame.line + 2 + atom}, atom ${atom + 1}, has no three coordinates`};
    }
    if (keep) {
      species.push(words[1]);
      xyz[3 * atom] = x;
      xyz[3 * atom + 1] = y;
      xyz[3 * atom + 2] = z;
    }
  }
  return keep ? {lattice, time: Number(info.Time), step: Number(info.Step), run: Number(info.Run), species, xyz} : {};
}

// MD.extxyz: reads every frame up to the first it cannot use, then keeps at
// most FRAME_LIMIT of them evenly spaced, their positions as one
// Float32Array (frame, atom, xyz). A damaged frame ends the trajectory
// there, with a note, as a frame cut short does.
export async function readTrajectory(file, frameLimit = FRAME_LIMIT) {
  const notes = [];
  let total = 0;
  let atoms = null;
  const endsAt = (why) => notes.push(total === 0
    ? `MD.extxyz is damaged in frame 1 (${why}), so there is no trajectory to show.`
    : `MD.extxyz is damaged in frame ${total + 1} (${why}): the page shows the ${total} frame(s) before it.`);
  for (const frame of extxyzFrames(file, () => true)) {
    if (frame.damage) {
      endsAt(frame.damage);
      break;
    }
    if (frame.incomplete) {
      notes.push(`The last frame of MD.extxyz is incomplete and is left out: frame ${total + 1}, from line ${frame.line}, is cut short, so the page shows the ${total} frame(s) before it.`);
      break;
    }
    if (atoms !== null && frame.count !== atoms) {
      notes.push(`Frame ${total + 1} of MD.extxyz has ${frame.count} atoms, the first ${atoms}: the frames from there on are left out.`);
      break;
    }
    const parsed = parseFrame(frame, false);
    if (parsed.damage) {
      endsAt(parsed.damage);
      break;
    }
    atoms = frame.count;
    total += 1;
  }
  if (total === 0) return {trajectory: null, notes: notes.length > 0 ? notes : ['MD.extxyz holds no complete frame.']};
  const picked = evenlySpaced(total, frameLimit);
  const wanted = new Set(picked);
  const positions = new Float32Array(picked.length * atoms * 3);
  const trajectory = {atoms, species: [], frames: picked.length, total, limit: frameLimit, lattice: [], time_ps: [], step: [], run: []};
  let index = 0;
  let slot = 0;
  for (const frame of extxyzFrames(file, (i) => i < total && wanted.has(i))) {
    if (index >= total) break;
    if (frame.atoms) {
      const parsed = frame.damage || frame.incomplete ? {damage: 'it was cut short'} : parseFrame(frame);
      if (parsed.damage) throw new Error(`MD.extxyz changed while it was read: frame ${index + 1} ${parsed.damage}`);
      trajectory.lattice.push(parsed.lattice);
      trajectory.time_ps.push(parsed.time);
      trajectory.step.push(parsed.step);
      trajectory.run.push(parsed.run);
      if (slot === 0) trajectory.species = parsed.species;
      positions.set(parsed.xyz, slot * atoms * 3);
      slot += 1;
    }
    index += 1;
  }
  if (slot !== picked.length) throw new Error('MD.extxyz changed while it was read: it holds fewer frames');
  trajectory.positions = Buffer.from(positions.buffer).toString('base64');
  return {trajectory, notes};
}

// Why a row of a table gives no three finite numbers first.
function unreadable(words) {
  if (words.length < 3) return 'with fewer than three columns';
  const first = words.slice(0, 3);
  if (first.some((word) => /^\*+$/.test(word))) return 'with a field of asterisks (a value too wide for its column)';
  if (first.some((word) => /^[-+]?(nan|inf(inity)?)$/i.test(word))) return 'with NaN or Infinity';
  return first.some((word) => !Number.isFinite(Number(word))) ? 'with a field that is no number' : null;
}

// OUTPUT_g_r or OUTPUT_S_k: one header line, then abscissa, mean, error and
// correlation time. Gives the rows of three finite numbers (null if none),
// how many rows there are, and how many were left out, by why.
export function readTable(file) {
  const fd = openRegular(file);
  let text;
  try {
    text = fs.readFileSync(fd, 'utf8');
  } finally {
    fs.closeSync(fd);
  }
  const table = {x: [], mean: [], error: []};
  const left = {};
  let rows = 0;
  for (const line of text.split('\n').slice(1)) {
    if (line.trim() === '') continue;
    rows += 1;
    const words = line.trim().split(/\s+/);
    const why = unreadable(words);
    if (why) {
      left[why] = (left[why] ?? 0) + 1;
      continue;
    }
    table.x.push(Number(words[0]));
    table.mean.push(Number(words[1]));
    table.error.push(Number(words[2]));
  }
  return {table: table.x.length > 0 ? table : null, rows, left};
}

// The note on the rows of table `name` that readTable left out, or null.
function leftOutNote(name, {rows, left}) {
  const count = Object.values(left).reduce((sum, n) => sum + n, 0);
  if (count === 0) return null;
  const why = Object.entries(left).map(([reason, n]) => `${n} ${reason}`).join(', ');
  return count === rows
    ? `All ${rows} rows of ${name} are left out, as none gives three finite numbers: ${why}.`
    : `${count} of ${rows} rows of ${name} are left out, as they give no three finite numbers: ${why}.`;
}

// The program opens some of its files empty at the start of a session: an
// empty file is one it did not write.
const written = (file) => fs.existsSync(file) && fs.statSync(file).isFile() && fs.statSync(file).size > 0;

// The note on an optional file that is there but not a regular file.
const notAFile = (file, other) => `${path.basename(file)} in this folder is ${other}, not a regular file, so it is left out.`;

// Whether the table `file` was written before the last record of the
// sample file `samples`, so that it is not made from those samples: the
// analysis reads them whole before it writes its table.
function olderThanSamples(file, samples) {
  const table = fs.statSync(file, {bigint: true});
  const sampled = fs.statSync(samples, {bigint: true, throwIfNoEntry: false});
  return Boolean(sampled?.isFile() && sampled.size > 0n && table.mtimeNs < sampled.mtimeNs);
}

// The analysis table `name` of the folder, or a note why there is none.
// With the session's run lines at hand a table that no run of the session
// sampled for is from an earlier session and is left out; so is one older
// than the samples of the session's last run, when that run sampled (every
// run empties the sample file, so only the last run's samples are there to
// date it by). tools/plot-results notes such tables by the same two rules,
// in shell (its session and stale): a change here belongs there too.
function analysisTable(folder, name, what, keyword, knowsRuns, runs) {
  const sampled = runs.some((run) => run[keyword]);
  const lastRun = knowsRuns ? runs.at(-1) : null;
  const file = path.join(folder, name);
  if (knowsRuns && !sampled) {
    const stale = written(file) ? ` (the ${name} in this folder is from an earlier session)` : '';
    return {table: null, note: `No run of this session sampled ${what}${stale}.`};
  }
  const other = oddFile(file);
  if (other) return {table: null, note: notAFile(file, other)};
  if (!written(file)) {
    return {table: null, note: `No ${name} in this folder: after an MD run that samples ${what}, choose ${keyword} at the menu.`};
  }
  if (lastRun?.[keyword] && olderThanSamples(file, path.join(folder, keyword))) {
    return {table: null, note: `${name} is older than the ${what} samples of run ${lastRun.number}, the session's last (the file ${keyword}), so it is not made from them and is left out: choose ${keyword} at the menu after that run.`};
  }
  const read = readTable(file);
  if (read.rows === 0) return {table: null, note: `${name} holds no rows.`};
  return {table: read.table, note: leftOutNote(name, read), from: knowsRuns ? sampledBy(folder, file, keyword, runs) : null};
}

// The run whose samples the table `file` was made from: the last run that
// took samples of `keyword`. Sure when it is the only one, or when it is the
// session's last run and the table is newer than its samples; otherwise the
// analysis may have followed an earlier run that sampled.
function sampledBy(folder, file, keyword, runs) {
  const samplers = runs.filter((run) => run[keyword]);
  const last = samplers.at(-1);
  const samples = path.join(folder, keyword);
  const afterLast = last === runs.at(-1) && written(samples) && !olderThanSamples(file, samples);
  return {run: last.number, sure: samplers.length === 1 || afterLast, runs: samplers.map((run) => run.number)};
}

// Why MD.extxyz is there but empty: every MD run empties it, so the
// latest one wrote no positions into it.
function emptyTrajectoryNote(runs) {
  const latest = runs.filter((run) => run.kind === 'MD').at(-1);
  if (!latest) return 'MD.extxyz is empty, so there is no trajectory to show.';
  if (latest.positions) return `MD.extxyz is empty: run ${latest.number}, the latest MD run, wrote no frame into it, so there is no trajectory to show.`;
  return `MD.extxyz is empty: run ${latest.number}, the latest MD run, wrote no atom positions (every MD run empties the file): answer Y to "write atom positions?" in the last MD run for a trajectory.`;
}

// The last "argonmd:" line of the program's standard error in `file`, the
// one that says why it stopped (notes and warnings come before it), as
// tools/sweep names a failed point; null without one.
function programMessage(file) {
  let said = null;
  try {
    for (const line of lines(file)) if (line.startsWith('argonmd:')) said = line.trim();
  } catch {
    return null;  // none there, or no regular file
  }
  return said;
}

// Why a folder has no MD.thermo. The program starts MD.out and MD.answers
// at once, and MD.thermo with MD.sca after the eighth answer, so a program
// stopped in the dialog (an answer that is no number, the end of the input)
// leaves MD.* files but neither of those two, and in a sweep's point its
// standard error in messages.txt.
function noThermo(folder) {
  const said = programMessage(path.join(folder, 'messages.txt'));
  const has = (name) => fs.existsSync(path.join(folder, name));
  if (said === null && !fs.readdirSync(folder).some((name) => name.startsWith('MD.'))) return `no MD.thermo in ${folder}: run argonmd there first`;
  if (has('MD.sca')) {
    const message = said === null ? '' : `; messages.txt says: ${said}`;
    return `argonmd ran in ${folder}, but the MD.thermo it makes with MD.sca is not there (removed?)${message}`;
  }
  const why = said !== null ? `messages.txt says why: ${said}`
    : has('MD.answers') ? 'it said why on standard error, and MD.answers lists the answers it read before it stopped'
      : 'it said why on standard error';
  return `argonmd stopped in ${folder} before any measurement (there is no MD.thermo): ${why}`;
}

// What V_TEST and F_TEST write: tabulated and exact, each replaced whole.
const TEST_TABLES = [
  {file: 'ProgramV_r', mode: 'V_TEST'}, {file: 'ExactV_r', mode: 'V_TEST'},
  {file: 'ProgramF_r', mode: 'F_TEST'}, {file: 'ExactF_r', mode: 'F_TEST'},
];

// Everything the page shows of the run folder `folder`.
export async function readRun(folder) {
  const thermo = path.join(folder, 'MD.thermo');
  if (!fs.existsSync(thermo)) {
    if (fs.existsSync(path.join(folder, 'points.tsv'))) {
      throw new Error(`${folder} is a sweep's folder, with no run of its own: tools/sweep-summary ${folder} tabulates its points, and tools/report makes the page of one of them (tools/report ${path.join(folder, 'POINT')})`);
    }
    throw new Error(noThermo(folder));
  }
  const {session, log} = await readThermo(thermo);
  // A log with session lines has a line for every run, so none means no run.
  const knowsRuns = session.runs.some((run) => run.kind !== '') || (session.runs.length === 0 && session.system !== null);
  const sampledAny = (key) => session.runs.some((run) => run[key]);
  const notes = {session: session.notes, trajectory: [], g_r: null, S_k: null};

  let trajectory = null;
  const extxyz = path.join(folder, 'MD.extxyz');
  if (knowsRuns && !sampledAny('positions')) {
    const stale = written(extxyz) ? ' (the MD.extxyz in this folder is from an earlier session)' : '';
    notes.trajectory.push(`No run of this session wrote atom positions${stale}: answer Y to "write atom positions?" in an MD run for a trajectory.`);
  } else if (oddFile(extxyz)) {
    notes.trajectory.push(notAFile(extxyz, oddFile(extxyz)));
  } else if (!fs.existsSync(extxyz)) {
    notes.trajectory.push('No MD.extxyz in this folder, so no trajectory to show.');
  } else if (!written(extxyz)) {
    notes.trajectory.push(emptyTrajectoryNote(session.runs));
  } else {
    const read = await readTrajectory(extxyz);
    trajectory = read.trajectory;
    notes.trajectory.push(...read.notes);
  }

  const g = analysisTable(folder, 'OUTPUT_g_r', 'g(r)', 'g_r', knowsRuns, session.runs);
  const s = analysisTable(folder, 'OUTPUT_S_k', 'S(k)', 'S_k', knowsRuns, session.runs);
  notes.g_r = g.note;
  notes.S_k = s.note;
  return {
    folder: path.basename(path.resolve(folder)),
    program: session.program,
    system: session.system,
    units: session.units,
    runs: session.runs,
    log,
    trajectory,
    g_r: g.table,
    S_k: s.table,
    // The test modes' tables, which the page names but does not draw.
    tests: TEST_TABLES.filter(({file}) => written(path.join(folder, file))),
    // Which run's samples each table was made from, where the run lines say.
    sources: {g_r: g.from ?? null, S_k: s.from ?? null},
    notes,
  };
}
