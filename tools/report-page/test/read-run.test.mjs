// The reading of a run folder, on the small hand-made session in fixture/
// (a 3-measurement quench, then a 4-measurement constant-pressure MD run of
// 4 atoms with positions, g(r) and S(k)) and on variants of it cut from it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {evenlySpaced, extxyzComment, lines, readRun, readThermo, readTrajectory} from '../read-run.mjs';

const fixture = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixture');

// A copy of the fixture folder with some files changed (content) or taken
// out (null).
function variant(t, changes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'argonmd-report-'));
  t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
  for (const name of ['MD.thermo', 'MD.extxyz', 'OUTPUT_g_r', 'OUTPUT_S_k']) fs.copyFileSync(path.join(fixture, name), path.join(folder, name));
  for (const [name, content] of Object.entries(changes)) {
    if (content === null) fs.rmSync(path.join(folder, name));
    else fs.writeFileSync(path.join(folder, name), content);
  }
  return folder;
}

const fixtureText = (name) => fs.readFileSync(path.join(fixture, name), 'utf8');
const close = (actual, expected, tolerance, what) => assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected}`);

test('evenly spaced picks keep both ends and never repeat', () => {
  const cases = [
    {total: 5, limit: 10, expected: [0, 1, 2, 3, 4]},
    {total: 10, limit: 4, expected: [0, 3, 6, 9]},
    {total: 7, limit: 1, expected: [6]},
    {total: 0, limit: 3, expected: []},
  ];
  for (const {total, limit, expected} of cases) assert.deepEqual(evenlySpaced(total, limit), expected, `${total} of ${limit}`);
  const many = evenlySpaced(100001, 500);
  assert.equal(many.length, 500);
  assert.equal(many[0], 0);
  assert.equal(many.at(-1), 100000);
  assert.ok(many.every((v, i) => i === 0 || v > many[i - 1]), 'strictly increasing');
  const gaps = many.slice(1).map((v, i) => v - many[i]);
  assert.ok(Math.max(...gaps) - Math.min(...gaps) <= 1, 'even gaps');
});

test('a file\'s lines break at \\n, \\r\\n and a lone \\r, also where a break or a character straddles two reading blocks', (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'argonmd-lines-'));
  t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
  const block = 1 << 20;  // the reader's block: a \r\n across the first boundary, a 2-byte é across the second
  const cases = [
    'a'.repeat(block - 1) + '\r\n' + 'b'.repeat(block - 2) + 'é\rc\n\nlast',
    'one\ntwo\n',
    'a'.repeat(block - 1) + '\r',
    '',
  ];
  for (const [index, text] of cases.entries()) {
    const file = path.join(folder, `case-${index}`);
    fs.writeFileSync(file, text);
    const expected = text === '' ? [] : text.split(/\r\n|\r|\n/);
    if (expected.at(-1) === '') expected.pop();  // a break that ends the file ends its last line
    assert.deepEqual([...lines(file)], expected, `case ${index}`);
  }
});

test('an extended XYZ comment line gives quoted and plain values', () => {
  const info = extxyzComment('Lattice="1 0 0 0 2 0 0 0 3" Properties=species:S:1:pos:R:3 Time=0.10896668 Step=10 Run=2 pbc="T T T"');
  assert.deepEqual(info, {Lattice: '1 0 0 0 2 0 0 0 3', Properties: 'species:S:1:pos:R:3', Time: '0.10896668', Step: '10', Run: '2', pbc: 'T T T'});
});

test('the session comes from the # lines of MD.thermo', async () => {
  const run = await readRun(fixture);
  assert.deepEqual(run.program, {name: 'argonmd', version: '1.1.0'});
  assert.equal(run.system.lattice, 'FCC');
  assert.equal(run.system.N, '4');
  assert.equal(run.system.seed, '1998');
  assert.equal(run.system.dt_fs, '10.89667');
  const runs = run.runs.map(({number, kind, ensemble, interval, measurements, pressure_Pa, g_r, S_k, positions, rows}) => ({number, kind, ensemble, interval, measurements, pressure_Pa, g_r, S_k, positions, rows}));
  assert.deepEqual(runs, [
    {number: 1, kind: 'QUENCH', ensemble: 'CONSTV', interval: '10', measurements: '3', pressure_Pa: '-', g_r: false, S_k: false, positions: false, rows: 3},
    {number: 2, kind: 'MD', ensemble: 'CONSTP', interval: '5', measurements: '4', pressure_Pa: '1e+05', g_r: true, S_k: true, positions: true, rows: 4},
  ]);
  assert.deepEqual(run.notes.session, []);
});

test('the session time runs on from one run to the next', async () => {
  const {session, log} = await readThermo(path.join(fixture, 'MD.thermo'));
  // Run 1: 3 measurements 10 steps of 10.89667 fs apart; run 2 every 5 steps.
  const measurementOfRun1 = 10 * 10.89667e-3;
  const measurementOfRun2 = 5 * 10.89667e-3;
  close(session.runs[0].start_ps, 0, 0, 'run 1 starts');
  close(session.runs[1].start_ps, 3 * measurementOfRun1, 1e-9, 'run 2 starts where run 1 ended');
  const expected = [1, 2, 3].map((m) => m * measurementOfRun1).concat([1, 2, 3, 4].map((m) => 3 * measurementOfRun1 + m * measurementOfRun2));
  assert.equal(log.columns.t_session_ps.length, 7);
  log.columns.t_session_ps.forEach((t, i) => close(t, expected[i], 1e-9, `row ${i + 1}`));
  assert.deepEqual(log.columns.run, [1, 1, 1, 2, 2, 2, 2]);
  assert.deepEqual(log.columns.T_internal_K, [110, 100, 90, 105, 110, 115, 120]);
  assert.deepEqual(log.present, ['T_internal_K', 'PE_per_atom_eps', 'E_conserved_per_atom_eps', 'P_tail_bar', 'V_A3']);
});

test('a long log keeps evenly spaced rows, the last included', async () => {
  const {log} = await readThermo(path.join(fixture, 'MD.thermo'), 3);
  assert.equal(log.rows, 7);
  assert.equal(log.shown, 3);
  assert.deepEqual(log.columns.T_internal_K, [110, 105, 120]);
});

test('a measurement line cut short is left out and said so', async (t) => {
  const text = fixtureText('MD.thermo');
  const cut = text.slice(0, text.trimEnd().lastIndexOf(' '));
  const {log, session} = await readThermo(path.join(variant(t, {'MD.thermo': cut}), 'MD.thermo'));
  assert.equal(log.rows, 6);
  assert.match(session.notes.join(' '), /1 line\(s\) of MD.thermo are not complete/);
});

test('a constant-pressure MD run whose box swung by more than 5 % either way is noted with the density that starts it nearer', async (t) => {
  const text = fixtureText('MD.thermo');
  const at = text.split('\n')[0].slice(1).trim().split(/\s+/).indexOf('V_A3');
  // The volumes of the runs set to lowest / highest by turns: the quench's
  // swing is no note (it only prepares the temperature), nor is the MD
  // run's of 4 % either way; of 10 % it is.
  const withVolumes = (quench, md) => {
    let run = 0;
    return text.split('\n').map((line) => {
      if (line.startsWith('# run ')) run = Number(line.split(/\s+/)[2]);
      if (line.startsWith('#') || line.trim() === '') return line;
      const fields = line.trim().split(/\s+/);
      fields[at] = (run === 1 ? quench : md)[Number(fields[0]) % 2];
      return fields.join(' ');
    }).join('\n');
  };
  const notes = async (quench, md) => (await readThermo(path.join(variant(t, {'MD.thermo': withVolumes(quench, md)}), 'MD.thermo'))).session.notes;
  assert.deepEqual(await notes(['100', '300'], ['192', '208']), []);
  // 4 atoms in a mean of 200 A^3: 2.000e+22 cm^-3.
  assert.deepEqual(await notes(['200', '200'], ['180', '220']), [
    'The box of run 2 (MD, CONSTP) swung between 180.0 and 220.0 Å³, 10 % either way of its mean of 200.0 Å³: the run started from the reference box at rest and nothing damps the box, so its means are those of the swing, not of the equilibrium; a density answer nearer its mean density, 2.000e+22 cm^-3, starts the box nearer its equilibrium.',
  ]);
});

test('the trajectory holds every frame of MD.extxyz with its box and time', async () => {
  const {trajectory, notes} = await readTrajectory(path.join(fixture, 'MD.extxyz'));
  assert.deepEqual(notes, []);
  assert.equal(trajectory.atoms, 4);
  assert.equal(trajectory.frames, 4);
  assert.deepEqual(trajectory.species, ['Ar', 'Ar', 'Ar', 'Ar']);
  assert.deepEqual(trajectory.step, [5, 10, 15, 20]);
  assert.deepEqual(trajectory.run, [2, 2, 2, 2]);
  assert.deepEqual(trajectory.lattice[3], [5.78143138, 0, 0, 0.2, 5.78143138, 0, 0, 0, 5.78143138]);
  close(trajectory.time_ps[3], 0.2179334, 1e-12, 'time of the last frame');
  const positions = new Float32Array(new Uint8Array(Buffer.from(trajectory.positions, 'base64')).buffer);
  assert.equal(positions.length, 4 * 4 * 3);
  // The last atom of the last frame, as written in the file.
  const last = fixtureText('MD.extxyz').trimEnd().split('\n').at(-1).split(/\s+/).slice(1).map(Number);
  last.forEach((x, i) => close(positions[positions.length - 3 + i], x, 1e-5, `coordinate ${i}`));
});

test('coordinates written in other forms of number are read as numbers', async (t) => {
  const written = fixtureText('MD.extxyz').split('\n');
  written[written.length - 2] = 'Ar  1.45e-1 +2.75350905 .5';  // the last atom of the last frame
  const {trajectory, notes} = await readTrajectory(path.join(variant(t, {'MD.extxyz': written.join('\n')}), 'MD.extxyz'));
  assert.deepEqual(notes, []);
  assert.equal(trajectory.frames, 4);
  const positions = new Float32Array(new Uint8Array(Buffer.from(trajectory.positions, 'base64')).buffer);
  [0.145, 2.75350905, 0.5].forEach((x, i) => close(positions[positions.length - 3 + i], x, 1e-6, `coordinate ${i}`));
});

test('above the frame limit the first and last frames stay, evenly spaced between', async () => {
  const {trajectory} = await readTrajectory(path.join(fixture, 'MD.extxyz'), 2);
  assert.equal(trajectory.total, 4);
  assert.equal(trajectory.frames, 2);
  assert.deepEqual(trajectory.step, [5, 20]);
  assert.equal(Buffer.from(trajectory.positions, 'base64').length, 2 * 4 * 3 * 4);
});

test('a last frame cut short is left out and said so', async (t) => {
  const cut = fixtureText('MD.extxyz').trimEnd().split('\n').slice(0, -1).join('\n') + '\n';
  const {trajectory, notes} = await readTrajectory(path.join(variant(t, {'MD.extxyz': cut}), 'MD.extxyz'));
  assert.equal(trajectory.frames, 3);
  assert.match(notes.join(' '), /last frame of MD.extxyz is incomplete/);
  // Frames of 4 atoms take 6 lines each: the fourth starts at line 19.
  assert.match(notes.join(' '), /frame 4, from line 19, is cut short, so the page shows the 3 frame\(s\) before it\.$/);
});

test('a damaged frame ends the trajectory there with a note naming MD.extxyz, the frame and the line', async (t) => {
  // The fixture's frames are six lines each: count, comment, four atoms.
  const lineOf = (frame, offset) => 6 * (frame - 1) + 1 + offset;
  const edit = (frame, offset, change) => {
    const all = fixtureText('MD.extxyz').split('\n');
    const at = lineOf(frame, offset) - 1;
    all.splice(at, 1, ...change(all[at]));
    return all.join('\n');
  };
  const cases = [
    {what: 'a nan coordinate', text: edit(3, 3, (line) => [line.replace(/\S+$/, 'nan')]), frames: 2,
      note: `MD.extxyz is damaged in frame 3 (line ${lineOf(3, 3)}, atom 2, has no three coordinates): the page shows the 2 frame(s) before it.`},
    {what: 'a coordinate beyond the doubles', text: edit(3, 3, (line) => [line.replace(/\S+$/, '1e999')]), frames: 2,
      note: `MD.extxyz is damaged in frame 3 (line ${lineOf(3, 3)}, atom 2, has no three coordinates): the page shows the 2 frame(s) before it.`},
    {what: 'a coordinate of 400 whole digits', text: edit(3, 3, (line) => [line.replace(/\S+$/, '9'.repeat(400))]), frames: 2,
      note: `MD.extxyz is damaged in frame 3 (line ${lineOf(3, 3)}, atom 2, has no three coordinates): the page shows the 2 frame(s) before it.`},
    {what: 'an atom line of two numbers', text: edit(2, 5, (line) => [line.replace(/\s+\S+$/, '')]), frames: 1,
      note: `MD.extxyz is damaged in frame 2 (line ${lineOf(2, 5)}, atom 4, has no three coordinates): the page shows the 1 frame(s) before it.`},
    {what: 'a Lattice of eight numbers', text: edit(4, 1, (line) => [line.replace(/ 5\.78143138"/, '"')]), frames: 3,
      note: `MD.extxyz is damaged in frame 4 (line ${lineOf(4, 1)} has no Lattice of nine numbers): the page shows the 3 frame(s) before it.`},
    {what: 'a missing count line', text: edit(2, 0, () => []), frames: 1,
      note: `MD.extxyz is damaged in frame 2 (line ${lineOf(2, 0)} is not an atom count): the page shows the 1 frame(s) before it.`},
    {what: 'a first frame without its count line', text: edit(1, 0, () => []), frames: 0,
      note: 'MD.extxyz is damaged in frame 1 (line 1 is not an atom count), so there is no trajectory to show.'},
  ];
  for (const {what, text, frames, note} of cases) {
    const run = await readRun(variant(t, {'MD.extxyz': text}));
    assert.deepEqual(run.notes.trajectory, [note], what);
    assert.equal(run.trajectory?.frames ?? 0, frames, what);
    if (frames > 0) assert.deepEqual(run.trajectory.step, [5, 10, 15, 20].slice(0, frames), `${what}: the frames before it, in order`);
    assert.equal(run.log.rows, 7, `${what}: the rest of the page is kept`);
    assert.ok(run.g_r && run.S_k, `${what}: the tables are kept`);
  }
});

test('files no run of the session wrote are notes, not data', async (t) => {
  // The same folder, but the session's MD run sampled nothing: the tables
  // and the trajectory there are from an earlier session.
  const thermo = fixtureText('MD.thermo').replace('g_r=Y S_k=Y positions=Y', 'g_r=N S_k=N positions=N');
  const run = await readRun(variant(t, {'MD.thermo': thermo}));
  assert.equal(run.trajectory, null);
  assert.equal(run.g_r, null);
  assert.equal(run.S_k, null);
  assert.match(run.notes.trajectory.join(' '), /No run of this session wrote atom positions \(the MD.extxyz in this folder is from an earlier session\)/);
  assert.match(run.notes.g_r, /No run of this session sampled g\(r\) \(the OUTPUT_g_r/);
  assert.match(run.notes.S_k, /No run of this session sampled S\(k\) \(the OUTPUT_S_k/);
});

test('an empty file, as the program opens some at the start of a session, is no file', async (t) => {
  const thermo = fixtureText('MD.thermo').replace('g_r=Y S_k=Y positions=Y', 'g_r=N S_k=N positions=N');
  const run = await readRun(variant(t, {'MD.thermo': thermo, 'MD.extxyz': '', 'OUTPUT_g_r': '', 'OUTPUT_S_k': null}));
  assert.deepEqual(run.notes.trajectory, ['No run of this session wrote atom positions: answer Y to "write atom positions?" in an MD run for a trajectory.']);
  assert.equal(run.notes.g_r, 'No run of this session sampled g(r).');
  assert.equal(run.notes.S_k, 'No run of this session sampled S(k).');
});

test('a table older than the samples of the session\'s last run is not theirs and is left out', async (t) => {
  const quenchAfter = fixtureText('MD.thermo') + '# run 3 kind=QUENCH ensemble=CONSTV interval=10 measurements=0 pressure_Pa=- g_r=N S_k=N positions=N\n';
  const record = Buffer.alloc(4 + 8 + 4);
  const cases = [
    {what: 'samples written after the tables', samples: record, samplesAt: 2000, thermo: null, stale: true},
    {what: 'tables written after the samples', samples: record, samplesAt: 500, thermo: null, stale: false},
    {what: 'no sample files', samples: null, samplesAt: 2000, thermo: null, stale: false},
    // A later run emptied the sample files: what they held is gone, so there is nothing to date the tables by.
    {what: 'a later run that sampled nothing', samples: Buffer.alloc(0), samplesAt: 2000, thermo: quenchAfter, stale: false},
  ];
  for (const {what, samples, samplesAt, thermo, stale} of cases) {
    const folder = variant(t, thermo ? {'MD.thermo': thermo} : {});
    for (const name of ['OUTPUT_g_r', 'OUTPUT_S_k']) fs.utimesSync(path.join(folder, name), 1000, 1000);
    if (samples) {
      for (const name of ['g_r', 'S_k']) {
        fs.writeFileSync(path.join(folder, name), samples);
        fs.utimesSync(path.join(folder, name), samplesAt, samplesAt);
      }
    }
    const run = await readRun(folder);
    if (stale) {
      assert.equal(run.g_r, null, what);
      assert.equal(run.S_k, null, what);
      assert.equal(run.notes.g_r, 'OUTPUT_g_r is older than the g(r) samples of run 2, the session\'s last (the file g_r), so it is not made from them and is left out: choose g_r at the menu after that run.');
      assert.match(run.notes.S_k, /^OUTPUT_S_k is older than the S\(k\) samples of run 2, .*choose S_k at the menu after that run\.$/);
    } else {
      assert.ok(run.g_r && run.S_k, `${what}: the tables are shown`);
      assert.deepEqual([run.notes.g_r, run.notes.S_k], [null, null], what);
    }
  }
});

test('each table names the run whose samples it was made from, and says when the files leave that open', async (t) => {
  const runLine = (number, kind, sampled) => `# run ${number} kind=${kind} ensemble=CONSTV interval=5 measurements=2 pressure_Pa=- g_r=${sampled} S_k=${sampled} positions=N\n`;
  const cases = [
    {what: 'one run sampled', after: '', expected: {run: 2, sure: true, runs: [2]}},
    {what: 'the last run sampled again, the tables after it', after: runLine(3, 'MD', 'Y'), expected: {run: 3, sure: true, runs: [2, 3]}},
    {what: 'two runs sampled, a quench after them', after: runLine(3, 'MD', 'Y') + runLine(4, 'QUENCH', 'N'), expected: {run: 3, sure: false, runs: [2, 3]}},
  ];
  for (const {what, after, expected} of cases) {
    const folder = variant(t, {'MD.thermo': fixtureText('MD.thermo') + after});
    // The last run's samples, written before its tables.
    for (const name of ['g_r', 'S_k']) {
      fs.writeFileSync(path.join(folder, name), Buffer.alloc(16));
      fs.utimesSync(path.join(folder, name), 500, 500);
    }
    const run = await readRun(folder);
    assert.deepEqual(run.sources, {g_r: expected, S_k: expected}, what);
  }
});

test('a session of the test modes alone has no run, and its files are said to be from no run', async (t) => {
  const header = fixtureText('MD.thermo').split('\n').filter((line) => line.startsWith('#') && !line.startsWith('# run')).join('\n') + '\n';
  const run = await readRun(variant(t, {'MD.thermo': header, 'ProgramV_r': '  2.0 1.0\n', 'ExactV_r': '  2.0 1.0\n'}));
  assert.deepEqual(run.runs, []);
  assert.equal(run.log.rows, 0);
  assert.deepEqual(run.tests, [{file: 'ProgramV_r', mode: 'V_TEST'}, {file: 'ExactV_r', mode: 'V_TEST'}]);
  assert.match(run.notes.trajectory.join(' '), /^No run of this session wrote atom positions \(the MD.extxyz in this folder is from an earlier session\)/);
  assert.equal(run.notes.g_r, 'No run of this session sampled g(r) (the OUTPUT_g_r in this folder is from an earlier session).');
  assert.equal(run.g_r, null);
});

test('sampled but not analysed or written: a note says what to do', async (t) => {
  const run = await readRun(variant(t, {'OUTPUT_g_r': null, 'OUTPUT_S_k': null, 'MD.extxyz': null}));
  assert.match(run.notes.g_r, /No OUTPUT_g_r in this folder: .* choose g_r at the menu/);
  assert.match(run.notes.S_k, /No OUTPUT_S_k in this folder: .* choose S_k at the menu/);
  assert.match(run.notes.trajectory.join(' '), /No MD.extxyz/);
  assert.equal(run.log.rows, 7);
});

test('an MD.extxyz emptied by the latest MD run says so, not that there is none', async (t) => {
  const runLine = (number, positions) => `# run ${number} kind=MD ensemble=CONSTV interval=5 measurements=2 pressure_Pa=- g_r=N S_k=N positions=${positions}\n`;
  const cases = [
    {what: 'a later MD run without positions', after: runLine(3, 'N'),
      note: 'MD.extxyz is empty: run 3, the latest MD run, wrote no atom positions (every MD run empties the file): answer Y to "write atom positions?" in the last MD run for a trajectory.'},
    {what: 'a later MD run with positions that wrote none', after: runLine(3, 'Y'),
      note: 'MD.extxyz is empty: run 3, the latest MD run, wrote no frame into it, so there is no trajectory to show.'},
  ];
  for (const {what, after, note} of cases) {
    const run = await readRun(variant(t, {'MD.thermo': fixtureText('MD.thermo') + after, 'MD.extxyz': ''}));
    assert.equal(run.trajectory, null, what);
    assert.deepEqual(run.notes.trajectory, [note], what);
  }
});

test('a FIFO or a folder in place of an optional file is a note, and is not waited on', async (t) => {
  for (const [kind, make] of [['a FIFO', (file) => assert.equal(spawnSync('mkfifo', [file]).status, 0)], ['a folder', (file) => fs.mkdirSync(file)]]) {
    const folder = variant(t, {'MD.extxyz': null, 'OUTPUT_g_r': null, 'OUTPUT_S_k': null});
    for (const name of ['MD.extxyz', 'OUTPUT_g_r', 'OUTPUT_S_k']) make(path.join(folder, name));
    const run = await readRun(folder);
    assert.equal(run.trajectory, null);
    assert.equal(run.g_r, null);
    assert.equal(run.S_k, null);
    assert.deepEqual(run.notes.trajectory, [`MD.extxyz in this folder is ${kind}, not a regular file, so it is left out.`]);
    assert.equal(run.notes.g_r, `OUTPUT_g_r in this folder is ${kind}, not a regular file, so it is left out.`);
    assert.equal(run.notes.S_k, `OUTPUT_S_k in this folder is ${kind}, not a regular file, so it is left out.`);
    assert.equal(run.log.rows, 7);
  }
});

test('the analysis tables give abscissa, mean and error', async () => {
  const run = await readRun(fixture);
  assert.deepEqual(run.g_r.x, [3.0, 3.4, 3.8, 4.2, 4.6, 5.0]);
  assert.deepEqual(run.g_r.mean, [0, 2.5, 1.1, 0.6, 1.3, 0.9]);
  assert.deepEqual(run.S_k.error, [0.02, 0.05, 0.1, 0.4]);
});

test('rows of a table that give no three finite numbers are left out, counted by why in its note', async (t) => {
  // Data row `row` (1 from the first after the header) with its field `field` (0 abscissa, 1 mean, 2 error) replaced.
  const damage = (name, changes) => fixtureText(name).split('\n').map((line, at) => {
    const words = line.trim().split(/\s+/);
    for (const [row, field, value] of changes) if (at === row) words[field] = value;
    return changes.some(([row]) => row === at) ? words.join('   ') : line;
  }).join('\n');
  const asterisks = 'with a field of asterisks (a value too wide for its column)';
  const cases = [
    {name: 'OUTPUT_g_r', changes: [[2, 1, '*********'], [4, 2, 'nan'], [5, 1, '-inf']], kept: [3.0, 3.8, 5.0],
      note: `3 of 6 rows of OUTPUT_g_r are left out, as they give no three finite numbers: 1 ${asterisks}, 2 with NaN or Infinity.`},
    {name: 'OUTPUT_S_k', changes: [[1, 0, 'Infinity'], [3, 2, 'x1']], kept: [1.55, 2.2],
      note: '2 of 4 rows of OUTPUT_S_k are left out, as they give no three finite numbers: 1 with NaN or Infinity, 1 with a field that is no number.'},
    {name: 'OUTPUT_g_r', changes: [1, 2, 3, 4, 5, 6].map((row) => [row, 1, '*********']), kept: null,
      note: `All 6 rows of OUTPUT_g_r are left out, as none gives three finite numbers: 6 ${asterisks}.`},
  ];
  for (const {name, changes, kept, note} of cases) {
    const run = await readRun(variant(t, {[name]: damage(name, changes)}));
    const key = name.slice('OUTPUT_'.length);
    assert.equal(run.notes[key], note);
    assert.deepEqual(run[key]?.x ?? null, kept, `${name}: the rows kept`);
  }
  const short = await readRun(variant(t, {'OUTPUT_S_k': fixtureText('OUTPUT_S_k').replace(/^(.*\n\s*\S+\s+\S+)\s+\S+\s+\S+/, '$1')}));
  assert.match(short.notes.S_k, /^1 of 4 rows of OUTPUT_S_k are left out, .*: 1 with fewer than three columns\.$/);
});

test('a log of the older ten columns without session lines is one run', async (t) => {
  const classic = fixtureText('MD.thermo').split('\n')
    .filter((line) => !/^# (program|system|units|run) /.test(line))
    .map((line) => line.split(/(?<=\S)(?=\s)/).slice(0, line.startsWith('#') ? 11 : 10).join(''))
    .join('\n');
  const run = await readRun(variant(t, {'MD.thermo': classic}));
  assert.equal(run.system, null);
  assert.equal(run.runs.length, 1);
  assert.equal(run.log.rows, 7);
  assert.deepEqual(run.log.present, ['PE_per_atom_eps', 'V_A3']);
  assert.match(run.notes.session.join(' '), /no column T_internal_K, E_conserved_per_atom_eps, P_tail_bar/);
  assert.equal(run.trajectory.frames, 4, 'without run lines the trajectory is shown as found');
});

test('an MD.thermo without its column line is refused saying so', async (t) => {
  const text = fixtureText('MD.thermo');
  const cases = [
    {what: 'the rows alone', thermo: text.split('\n').filter((line) => !line.startsWith('#')).join('\n'), message: /MD\.thermo has no column line: its first line should be "#" and the column names .*, but it is no "#" line: "1 /},
    {what: 'the column line taken out', thermo: text.split('\n').slice(1).join('\n'), message: /MD\.thermo has no column line: .* but it is a session line: "# program argonmd version=1\.1\.0"$/},
    {what: 'nothing but blank lines', thermo: '\n\n', message: /MD\.thermo is empty$/},
  ];
  for (const {what, thermo, message} of cases) await assert.rejects(readThermo(path.join(variant(t, {'MD.thermo': thermo}), 'MD.thermo')), message, what);
});

test('a folder without MD.thermo is refused, saying where argonmd stopped when its files show that it ran', async (t) => {
  const stopped = 'argonmd: input error: expected a real number for the temperature in Kelvin, read "{T}"';
  const started = {'MD.out': ' Molecular Dynamics Program\n', 'MD.answers': '3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n0.001\n{T}\n'};
  const cases = [
    {what: 'an empty folder', files: {}, message: (folder) => `no MD.thermo in ${folder}: run argonmd there first`},
    {what: 'a sweep\'s point stopped at the temperature', files: {...started, 'run.in': started['MD.answers'], 'console.txt': 'the dialog\n', status: '2\n',
      'messages.txt': `argonmd: warning: the density fits no condensed phase\n${stopped}\n`},
    message: (folder) => `argonmd stopped in ${folder} before any measurement (there is no MD.thermo): messages.txt says why: ${stopped}`},
    {what: 'a run whose standard error went to the terminal', files: started,
      message: (folder) => `argonmd stopped in ${folder} before any measurement (there is no MD.thermo): it said why on standard error, and MD.answers lists the answers it read before it stopped`},
    {what: 'a run past the system answers whose log was removed', files: {...started, 'MD.sca': '', 'MD.extxyz': fixtureText('MD.extxyz')},
      message: (folder) => `argonmd ran in ${folder}, but the MD.thermo it makes with MD.sca is not there (removed?)`},
  ];
  for (const {what, files, message} of cases) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'argonmd-report-'));
    t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
    for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), content);
    await assert.rejects(readRun(folder), {message: message(folder)}, what);
  }
  await assert.rejects(readRun(variant(t, {'MD.thermo': null})), /no MD.thermo/, 'the fixture without its log');
});
