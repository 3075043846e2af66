// The report page in a real browser: Debian's Chromium, headless, driven by
// playwright-core, on the pages of real sessions of the program (a short
// constant-pressure run with a trajectory and both analyses; a session with
// no trajectory and no samples) and of the hand-made fixture, whose box
// shears visibly. Needs chromium on PATH and the built program (ARGONMD,
// default build/argonmd); skips, saying which is missing, without them.
// REPORT_SCREENSHOTS=DIR keeps the panel screenshots there.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {chromium} from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..', '..');
const binary = path.resolve(process.env.ARGONMD ?? path.join(root, 'build', 'argonmd'));
const shots = process.env.REPORT_SCREENSHOTS;

function onPath(names) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

const browserPath = onPath(['chromium', 'chromium-browser']);
const skip = !browserPath ? 'no chromium on PATH (Debian: apt-get install chromium)'
  : !fs.existsSync(binary) ? `${binary} is not built` : false;

const LONG_FRAMES = 1201;
const argon = ['3', 'FCC', '2.12e22', '3.405', '119.8', '39.948', '0.001', '120'];
const sessions = {
  // The example constant-pressure session: a quench, then MD at 1e5 Pa
  // sampling g(r), S(k) and positions, both analyses.
  constp: fs.readFileSync(path.join(root, 'examples', 'argon-constp.in'), 'utf8'),
  // The potential test alone, without a run.
  vtest: [...argon, 'V_TEST', 'EXIT'].join('\n') + '\n',
  bare: [...argon, 'QUENCH', 'CONSTV', '10', '20', 'MD', 'CONSTV', '10', '20', 'N', 'N', 'N', 'EXIT'].join('\n') + '\n',
  // An MD run writing positions, then one that empties MD.extxyz without any.
  emptied: [...argon, 'MD', 'CONSTV', '10', '5', 'N', 'N', 'Y', 'MD', 'CONSTV', '10', '5', 'N', 'N', 'N', 'EXIT'].join('\n') + '\n',
};
// After the constant-pressure session in its folder, one at 100 K whose MD
// run samples g(r) and S(k) and which ends without their analyses.
const resampling = [...argon.slice(0, 7), '100', 'MD', 'CONSTV', '10', '20', 'Y', 'Y', 'N', 'EXIT'].join('\n') + '\n';

// The file's own lines, read here without the page's reader.
const dataLines = (file) => fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.trim() !== '' && !line.startsWith('#'));
const tableRows = (file) => fs.readFileSync(file, 'utf8').trim().split('\n').length - 1;
function extxyzFrames(file) {
  const frames = [];
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  for (let at = 0; at < lines.length && lines[at].trim() !== '';) {
    const count = Number(lines[at]);
    const lattice = lines[at + 1].match(/Lattice="([^"]*)"/)[1].trim().split(/\s+/).map(Number);
    const time = Number(lines[at + 1].match(/Time=(\S+)/)[1]);
    const run = Number(lines[at + 1].match(/Run=(\d+)/)[1]);
    frames.push({count, lattice, time, run});
    at += count + 2;
  }
  return frames;
}

// The twelve edges of the cell with edge vectors a, b, c from the origin:
// the pairs of its eight corners i a + j b + k c that differ in one of i, j, k.
function cellEdges(lattice) {
  const corner = (i, j, k) => [0, 1, 2].map((d) => i * lattice[d] + j * lattice[3 + d] + k * lattice[6 + d]);
  const edges = [];
  for (const i of [0, 1]) for (const j of [0, 1]) for (const k of [0, 1]) {
    if (!i) edges.push([corner(i, j, k), corner(1, j, k)]);
    if (!j) edges.push([corner(i, j, k), corner(i, 1, k)]);
    if (!k) edges.push([corner(i, j, k), corner(i, j, 1)]);
  }
  return edges;
}

const sameSegment = (p, q, tolerance) => {
  const near = (u, v) => u.every((x, d) => Math.abs(x - v[d]) <= tolerance);
  return (near(p[0], q[0]) && near(p[1], q[1])) || (near(p[0], q[1]) && near(p[1], q[0]));
};

describe('report page in Chromium', {skip}, () => {
  let context;
  let scratch;
  const fixture = path.join(here, 'fixture');
  const folders = {};

  before(async () => {
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'argonmd-report-page-'));
    for (const [name, answers] of Object.entries(sessions)) {
      const folder = path.join(scratch, name);
      fs.mkdirSync(folder);
      const program = spawnSync(binary, [], {cwd: folder, input: answers, encoding: 'utf8'});
      assert.equal(program.status, 0, `argonmd on the ${name} session: ${program.stderr}`);
      folders[name] = folder;
    }
    folders.resampled = path.join(scratch, 'resampled');
    fs.cpSync(folders.constp, folders.resampled, {recursive: true});
    const again = spawnSync(binary, [], {cwd: folders.resampled, input: resampling, encoding: 'utf8'});
    assert.equal(again.status, 0, `argonmd on the resampling session: ${again.stderr}`);
    // The fixture's page goes to the scratch folder, not into the repository.
    folders.fixture = path.join(scratch, 'fixture');
    fs.cpSync(fixture, folders.fixture, {recursive: true});
    // A trajectory above the page's frame limit: the fixture's first frame
    // over and over, each with its own step.
    folders.long = path.join(scratch, 'long');
    fs.cpSync(fixture, folders.long, {recursive: true});
    const frame = fs.readFileSync(path.join(fixture, 'MD.extxyz'), 'utf8').split('\n').slice(0, 6);
    const long = Array.from({length: LONG_FRAMES}, (_, i) => [frame[0], frame[1].replace(/Step=\d+/, `Step=${i + 1}`), ...frame.slice(2)].join('\n'));
    fs.writeFileSync(path.join(folders.long, 'MD.extxyz'), long.join('\n') + '\n');
    // The fixture with two g(r) rows the program could not fit in their fields.
    folders.overflow = path.join(scratch, 'overflow');
    fs.cpSync(fixture, folders.overflow, {recursive: true});
    const table = fs.readFileSync(path.join(fixture, 'OUTPUT_g_r'), 'utf8').split('\n');
    for (const at of [2, 3]) table[at] = table[at].replace(/^(\s*\S+\s+)\S+/, '$1*********');
    fs.writeFileSync(path.join(folders.overflow, 'OUTPUT_g_r'), table.join('\n'));
    // The constant-pressure session cut short as by a full disk: the last
    // line of MD.thermo half written, the last frame of MD.extxyz without
    // its last three atoms.
    folders.cut = path.join(scratch, 'cut');
    fs.cpSync(folders.constp, folders.cut, {recursive: true});
    const cutFile = (name, keep) => fs.writeFileSync(path.join(folders.cut, name), keep(fs.readFileSync(path.join(folders.cut, name), 'utf8')));
    cutFile('MD.thermo', (text) => text.slice(0, text.length - 30));
    cutFile('MD.extxyz', (text) => text.trimEnd().split('\n').slice(0, -3).join('\n') + '\n');
    for (const folder of Object.values(folders)) {
      const made = spawnSync('bash', [path.join(root, 'tools', 'report'), folder], {encoding: 'utf8'});
      assert.equal(made.status, 0, `tools/report ${folder}: ${made.stderr}`);
      assert.match(made.stdout, /^wrote .*report\.html \(\d+\.\d MB\)\n$/);
    }
    context = await launch('profile', ['--use-gl=swiftshader', '--enable-unsafe-swiftshader']);
  });

  async function launch(profile, graphics, options = {}) {
    const args = [...graphics, '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return chromium.launchPersistentContext(path.join(scratch, profile), {
      executablePath: browserPath, headless: true, args, viewport: {width: 1200, height: 900}, ...options,
    });
  }

  after(async () => {
    await context?.close();
    if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
  });

  // Opens the report of `name` and records every console error, uncaught
  // exception and request that leaves the file.
  async function open(name, browser = context, viewport = null) {
    const page = await browser.newPage();
    if (viewport) await page.setViewportSize(viewport);
    const faults = [];
    page.on('console', (message) => message.type() === 'error' && faults.push(`console: ${message.text()}`));
    page.on('pageerror', (error) => faults.push(`exception: ${error.message}`));
    await page.route('**/*', (route) => {
      const url = route.request().url();
      if (url.startsWith('file:')) return route.continue();
      faults.push(`request: ${url}`);
      return route.abort();
    });
    await page.goto(pathToFileURL(path.join(folders[name], 'report.html')).href);
    await page.waitForFunction(() => window.argonReport !== undefined);
    await page.evaluate(() => window.argonReport.ready);
    return {page, faults};
  }

  // The share of a screenshot's pixels that differ from its commonest colour.
  async function ink(png) {
    const probe = await context.newPage();
    try {
      return await probe.evaluate(async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const drawing = canvas.getContext('2d');
        drawing.drawImage(image, 0, 0);
        const pixels = drawing.getImageData(0, 0, canvas.width, canvas.height).data;
        const counts = new Map();
        for (let i = 0; i < pixels.length; i += 4) {
          const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
          counts.set(key, (counts.get(key) ?? 0) + 1);
        }
        const commonest = Math.max(...counts.values());
        return 1 - commonest / (pixels.length / 4);
      }, png.toString('base64'));
    } finally {
      await probe.close();
    }
  }

  // The sessions with everything: the real constant-pressure one and the
  // fixture, whose box shears visibly.
  const full = ['constp', 'fixture'];
  const file = (name, table) => path.join(folders[name], table);

  for (const name of full) {
    test(`${name}: the page loads offline without a console error and misses nothing`, async () => {
      const {page, faults} = await open(name);
      assert.deepEqual(faults, []);
      assert.equal(await page.locator('.note').count(), 0, 'no note of something missing');
      await page.close();
    });

    test(`${name}: the session panel shows the system and every run`, async () => {
      const thermo = fs.readFileSync(file(name, 'MD.thermo'), 'utf8');
      const system = Object.fromEntries([...thermo.match(/^# system (.*)$/m)[1].matchAll(/(\w+)=(\S+)/g)].map((m) => [m[1], m[2]]));
      const runs = [...thermo.matchAll(/^# run (\d+) kind=(\S+) ensemble=(\S+) .*pressure_Pa=(\S+)/gm)];
      assert.ok(runs.length >= 2, 'a quench and an MD run');
      const {page} = await open(name);
      assert.equal(await page.locator('#runs-table tr').count(), 1 + runs.length);
      const text = await page.locator('#session').innerText();
      const expected = [system.lattice, system.N, `${system.density_cm3} cm⁻³`, `${system.sigma_A} Å`, `${system.epsilon_K} K`, `${system.mass_u} u`, `${system.dt_fs} fs`, system.seed];
      // A run without a target pressure shows the page's dash.
      for (const [, , kind, ensemble, pressure] of runs) expected.push(kind, ensemble, pressure === '-' ? '–' : pressure);
      for (const value of expected) assert.ok(text.includes(value), `the session panel shows ${value}`);
      await page.close();
    });

    test(`${name}: the viewer holds the atoms and the frames of MD.extxyz`, async () => {
      const frames = extxyzFrames(file(name, 'MD.extxyz'));
      const {page} = await open(name);
      const held = await page.evaluate(() => ({
        atoms: argonReport.viewer.getModel().selectedAtoms({}).length,
        frames: argonReport.viewer.getNumFrames(),
      }));
      assert.deepEqual(held, {atoms: frames[0].count, frames: frames.length});
      await page.close();
    });

    test(`${name}: play advances the frame and pause holds it`, async () => {
      const {page} = await open(name);
      assert.equal(await page.evaluate(() => argonReport.frame), 0);
      await page.click('#play');
      await page.waitForFunction(() => argonReport.frame >= 2, null, {timeout: 30000});
      // Pause, play and pause again at once: no loop of the earlier play goes on.
      await page.click('#play');
      await page.click('#play');
      await page.click('#play');
      const held = await page.evaluate(async () => {
        await argonReport.settled();
        return argonReport.frame;
      });
      await page.waitForTimeout(400);
      assert.equal(await page.evaluate(() => argonReport.frame), held, 'paused');
      assert.equal(Number(await page.inputValue('#frame-slider')), held, 'the slider follows');
      await page.close();
    });

    test(`${name}: the last frame shows the last box of MD.extxyz and its time`, async () => {
      const frames = extxyzFrames(file(name, 'MD.extxyz'));
      const last = frames.at(-1);
      const {page} = await open(name);
      await page.locator('#frame-slider').fill(String(frames.length - 1));
      const shown = await page.evaluate(async () => {
        await argonReport.settled();
        return {frame: argonReport.frame, edges: argonReport.boxEdges.map((e) => [e.from, e.to]), label: document.getElementById('frame-label').textContent};
      });
      assert.equal(shown.frame, frames.length - 1);
      assert.equal(shown.edges.length, 12);
      for (const edge of cellEdges(last.lattice)) assert.ok(shown.edges.some((drawn) => sameSegment(drawn, edge, 1e-9)), `edge ${JSON.stringify(edge)} drawn`);
      const time = Number(shown.label.match(/t = (\S+) ps/)[1]);
      assert.ok(Math.abs(time - last.time) <= 5e-5, `${shown.label} against Time=${last.time}`);
      assert.match(shown.label, new RegExp(`frame ${frames.length} of ${frames.length}`));
      // Time counts from the start of the run; the log's axis, whose time a
      // run takes on from the last measurement of the run before, is the session's.
      const rows = dataLines(file(name, 'MD.thermo')).map((line) => line.trim().split(/\s+/).map(Number));
      const ends = new Map(rows.map((row) => [row[10], row[2]]));
      const start = [...ends].filter(([run]) => run < last.run).reduce((sum, [, end]) => sum + end, 0);
      const session = Number(shown.label.match(/session time (\S+) ps/)[1]);
      assert.ok(Math.abs(session - (start + last.time)) <= 5e-5, `${shown.label}: the session time ${start} + ${last.time} ps`);
      await page.close();
    });

    test(`${name}: each chart has as many points as its table`, async () => {
      const {page} = await open(name);
      const counts = await page.evaluate(() => Object.fromEntries(Object.entries(argonReport.charts).map(([id, u]) => [id, u.data.map((s) => s.length)])));
      const logRows = dataLines(file(name, 'MD.thermo')).length;
      for (const id of ['temperature', 'energy', 'pressure', 'volume']) {
        assert.ok(counts[id], `chart ${id} drawn`);
        for (const length of counts[id]) assert.equal(length, logRows, `chart ${id}`);
      }
      for (const [id, table] of [['g_r', 'OUTPUT_g_r'], ['S_k', 'OUTPUT_S_k']]) {
        const rows = tableRows(file(name, table));
        assert.ok(counts[id], `chart ${id} drawn`);
        for (const length of counts[id]) assert.equal(length, rows, `chart ${id}`);
      }
      await page.close();
    });

    test(`${name}: no panel is blank`, async () => {
      const {page} = await open(name);
      const panels = {session: 0.01, trajectory: 0.03, viewer: 0.03, log: 0.02, g_r: 0.02, S_k: 0.01};
      for (const [id, least] of Object.entries(panels)) {
        const png = await page.locator(`#${id}`).screenshot();
        if (shots) fs.writeFileSync(path.join(shots, `${name}-${id}.png`), png);
        const share = await ink(png);
        assert.ok(share >= least, `${id}: ${(share * 100).toFixed(1)} % of the pixels drawn, at least ${least * 100} % expected`);
      }
      if (shots) await page.screenshot({path: path.join(shots, `${name}-page.png`), fullPage: true});
      await page.close();
    });
  }

  // A readout "number unit" agrees with `value` to its last digit shown.
  function agrees(text, value, unit, leastDecimals) {
    const [, number, shownUnit = ''] = text.match(/^(-?\d+(?:\.\d+)?)(?: (.+))?$/) ?? [];
    assert.ok(number, `${text}: a number`);
    const decimals = (number.split('.')[1] ?? '').length;
    assert.equal(shownUnit, unit, `${text}: unit`);
    assert.ok(decimals >= leastDecimals, `${text}: at least ${leastDecimals} decimals`);
    assert.ok(Math.abs(Number(number) - value) <= 0.5 * 10 ** -decimals + 1e-12, `${text} against ${value}`);
  }

  // The legend of chart `id` with the cursor at `share` of its width.
  async function hover(page, id, share) {
    const over = page.locator(`#chart-${id} .u-over`);
    await over.scrollIntoViewIfNeeded();
    const box = await over.boundingBox();
    await page.mouse.move(box.x + box.width * share, box.y + box.height / 2);
    return page.evaluate((chart) => {
      const u = argonReport.charts[chart];
      const rows = [...u.root.querySelectorAll('.u-legend .u-series')].filter((row) => row.style.display !== 'none');
      return {index: u.cursor.idx, values: Object.fromEntries(rows.map((row) => [row.querySelector('.u-label').textContent, row.querySelector('.u-value').textContent]))};
    }, id);
  }

  test('constp: the readout under the cursor gives the time, the run and the values of that measurement with their units', async () => {
    const text = fs.readFileSync(file('constp', 'MD.thermo'), 'utf8');
    const names = text.split('\n')[0].slice(1).trim().split(/\s+/);
    const rows = dataLines(file('constp', 'MD.thermo')).map((line) => Object.fromEntries(line.trim().split(/\s+/).map((v, i) => [names[i], Number(v)])));
    const quenchEnd = rows.filter((row) => row.run === 1).at(-1).t_ps;
    const cases = [
      ['temperature', [['T (3N−3 degrees of freedom)', 'T_internal_K', 'K', 1]]],
      ['energy', [['potential energy', 'PE_per_atom_eps', 'ε', 4], ['conserved energy', 'E_conserved_per_atom_eps', 'ε', 5]]],
      ['pressure', [['P with tail correction', 'P_tail_bar', 'bar', 0]]],
      ['volume', [['V', 'V_A3', 'Å³', 0]]],
    ];
    const {page} = await open('constp');
    for (const [id, series] of cases) {
      const {index, values} = await hover(page, id, 0.7);
      const row = rows[index];
      assert.equal(row.run, 2, 'the cursor is in the MD run');
      const [time, run] = values['session time (ps)'].split(' · ');
      agrees(time, quenchEnd + row.t_ps, '', 3);
      assert.equal(run, 'run 2 MD');
      for (const [label, column, unit, decimals] of series) agrees(values[label], row[column], unit, decimals);
    }
    for (const [id, table, label] of [['g_r', 'OUTPUT_g_r', 'g(r)'], ['S_k', 'OUTPUT_S_k', 'S(k)']]) {
      const {index, values} = await hover(page, id, 0.4);
      const [, mean, error] = fs.readFileSync(file('constp', table), 'utf8').trim().split('\n')[1 + index].trim().split(/\s+/).map(Number);
      assert.deepEqual(Object.keys(values).slice(1), [label], 'the edges of the error band are no entries of their own');
      const [shownMean, shownError] = values[label].split(' ± ');
      agrees(shownMean, mean, '', 2);
      agrees(shownError, error, '', 2);
    }
    await page.close();
  });

  test('constp: a green line on each chart of the log marks the time of the viewer\'s frame', async () => {
    const frames = extxyzFrames(file('constp', 'MD.extxyz'));
    const rows = dataLines(file('constp', 'MD.thermo')).map((line) => line.trim().split(/\s+/).map(Number));
    const quenchEnd = rows.filter((row) => row[10] === 1).at(-1)[2];
    const {page} = await open('constp');
    const columnAt = (time) => page.evaluate((t) => Object.fromEntries(['temperature', 'energy', 'pressure', 'volume'].map((id) => {
      const u = argonReport.charts[id];
      const x = Math.round(u.valToPos(t, 'x', true));
      const pixels = u.ctx.getImageData(x, u.bbox.top, 1, u.bbox.height).data;
      let green = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 1] > pixels[i] + 40 && pixels[i + 1] > pixels[i + 2] + 40) green += 1;
      return [id, green / (pixels.length / 4)];
    })), time);
    for (const index of [10, 30]) {
      await page.locator('#frame-slider').fill(String(index));
      await page.evaluate(() => argonReport.settled());
      const here = await columnAt(quenchEnd + frames[index].time);
      for (const [id, share] of Object.entries(here)) assert.ok(share > 0.8, `${id}: ${(share * 100).toFixed(0)} % green at frame ${index + 1}`);
    }
    // The line moved on: none is left at the first place.
    const before = await columnAt(quenchEnd + frames[10].time);
    for (const [id, share] of Object.entries(before)) assert.ok(share < 0.2, `${id}: the line of frame 11 is gone`);
    await page.close();
  });

  test('constp: the two value axes of the energy chart are drawn in the colours of their curves', async () => {
    const {page} = await open('constp');
    const colours = await page.evaluate(() => {
      const u = argonReport.charts.energy;
      const axes = u.axes.filter((a) => a.scale !== 'x');
      return axes.map((a, i) => [a.label, a.stroke(u, i + 1), u.series.find((s) => s.scale === a.scale).stroke(u)]);
    });
    assert.equal(colours.length, 2);
    for (const [label, axisColour, curveColour] of colours) assert.equal(axisColour, curveColour, label);
    assert.notEqual(colours[0][1], colours[1][1], 'two colours');
    await page.close();
  });

  test('constp: g(r) and S(k) name the run whose samples they were made from and how their errors are drawn', async () => {
    const [, number, kind, ensemble, interval, pressure] = fs.readFileSync(file('constp', 'MD.thermo'), 'utf8').match(/^# run (\d+) kind=(MD) ensemble=(\S+) interval=(\d+) .*pressure_Pa=(\S+) g_r=Y/m);
    const {page} = await open('constp');
    // Each names how it draws its errors: g(r) a band, S(k) bars.
    for (const [id, mark] of [['g_r', 'The band: ±'], ['S_k', 'The bars: ±']]) assert.ok((await page.locator(`#${id} .hint`).innerText()).startsWith(mark), id);
    for (const id of ['g_r', 'S_k']) {
      assert.equal(await page.locator(`#source-${id}`).innerText(), `Made from the samples of run ${number} (${kind} ${ensemble} ${pressure} Pa), taken at its measurements, ${interval} steps apart.`);
    }
    await page.close();
  });

  test('constp: the session is the example constant-pressure one', async () => {
    assert.equal(dataLines(file('constp', 'MD.thermo')).length, 70, 'a 20-measurement quench and a 50-measurement run');
    assert.equal(extxyzFrames(file('constp', 'MD.extxyz')).length, 50);
    assert.equal(extxyzFrames(file('constp', 'MD.extxyz'))[0].count, 108);
    assert.equal(tableRows(file('constp', 'OUTPUT_g_r')), 500);
  });

  test('above 500 frames the page shows 500 evenly spaced, the last included, and says so', async () => {
    const {page, faults} = await open('long');
    assert.deepEqual(faults, []);
    assert.equal(await page.evaluate(() => argonReport.viewer.getNumFrames()), 500);
    assert.match(await page.locator('#trajectory .note').innerText(), new RegExp(`holds ${LONG_FRAMES} frames; the page keeps at most 500, so it shows 500 of them, evenly spaced`));
    await page.locator('#frame-slider').fill('499');
    const label = await page.evaluate(async () => {
      await argonReport.settled();
      return document.getElementById('frame-label').textContent;
    });
    assert.match(label, new RegExp(`frame 500 of 500 · run 2 · step ${LONG_FRAMES} ·`));
    await page.close();
  });

  test('a log and a trajectory cut short are drawn up to the cut, each with its note in its own panel', async () => {
    const {page, faults} = await open('cut');
    assert.deepEqual(faults, []);
    const rows = dataLines(file('constp', 'MD.thermo')).length;
    const frames = extxyzFrames(file('constp', 'MD.extxyz'));
    const atomsLine = 1 + (frames.length - 1) * (frames[0].count + 2);
    assert.match(await page.locator('#log .note').innerText(), /^1 line\(s\) of MD.thermo are not complete measurement rows/);
    assert.equal(await page.locator('#session .note').count(), 0, 'the note stands with the log, once');
    assert.equal(await page.evaluate(() => argonReport.charts.temperature.data[0].length), rows - 1);
    assert.match(await page.locator('#trajectory .note').innerText(), new RegExp(`frame ${frames.length}, from line ${atomsLine}, is cut short, so the page shows the ${frames.length - 1} frame\\(s\\) before it`));
    assert.equal(await page.evaluate(() => argonReport.viewer.getNumFrames()), frames.length - 1);
    await page.close();
  });

  test('rows of a table left out are counted in a note above its chart', async () => {
    const {page, faults} = await open('overflow');
    assert.deepEqual(faults, []);
    assert.match(await page.locator('#g_r .note').innerText(), /^2 of 6 rows of OUTPUT_g_r are left out, .*: 2 with a field of asterisks/);
    assert.equal(await page.evaluate(() => argonReport.charts.g_r.data[0].length), 4);
    assert.equal(await page.locator('#S_k .note').count(), 0);
    await page.close();
  });

  test('tables of an earlier session, older than this session\'s samples, are notes, not its charts', async () => {
    const {page, faults} = await open('resampled');
    assert.deepEqual(faults, []);
    for (const [id, what] of [['g_r', 'g\\(r\\)'], ['S_k', 'S\\(k\\)']]) {
      assert.match(await page.locator(`#${id} .note`).innerText(), new RegExp(`^OUTPUT_${id} is older than the ${what} samples of run 1, the session's last \\(the file ${id}\\)`));
      assert.equal(await page.evaluate((name) => name in argonReport.charts, id), false, `no ${id} chart`);
    }
    await page.close();
  });

  test('a session with no trajectory and no samples shows notes in their place', async () => {
    const {page, faults} = await open('bare');
    assert.deepEqual(faults, []);
    assert.equal(await page.locator('#viewer').count(), 0);
    // The program leaves MD.extxyz empty in such a session: not from an earlier one.
    for (const [id, text] of [['trajectory', /^No run of this session wrote atom positions: answer Y/], ['g_r', /^No run of this session sampled g\(r\)\.$/], ['S_k', /^No run of this session sampled S\(k\)\.$/]]) {
      assert.match(await page.locator(`#${id} .note`).innerText(), text);
    }
    const logRows = dataLines(path.join(folders.bare, 'MD.thermo')).length;
    assert.equal(logRows, 40);
    assert.equal(await page.evaluate(() => argonReport.charts.temperature.data[0].length), logRows);
    assert.equal(await page.evaluate(() => Object.keys(argonReport.charts).sort().join(' ')), 'energy pressure temperature volume');
    if (shots) await page.screenshot({path: path.join(shots, 'bare-page.png'), fullPage: true});
    await page.close();
  });

  test('an MD.extxyz that the latest MD run emptied is said to be empty, not missing', async () => {
    const {page, faults} = await open('emptied');
    assert.deepEqual(faults, []);
    assert.equal(fs.statSync(path.join(folders.emptied, 'MD.extxyz')).size, 0, 'the program emptied it');
    assert.equal(await page.locator('#viewer').count(), 0);
    assert.equal(await page.locator('#trajectory .note').innerText(),
      'MD.extxyz is empty: run 2, the latest MD run, wrote no atom positions (every MD run empties the file): answer Y to "write atom positions?" in the last MD run for a trajectory.');
    await page.close();
  });

  test('a session without a run says so, and names the test tables it wrote', async () => {
    const {page, faults} = await open('vtest');
    assert.deepEqual(faults, []);
    assert.match(await page.locator('.subtitle').innerText(), / · no run · /);
    assert.equal(await page.locator('#runs-table').count(), 0, 'no empty runs table');
    assert.match(await page.locator('#session .note').innerText(), /^This session made no QUENCH or MD run/);
    const named = await page.locator('#test-tables').innerText();
    for (const name of fs.readdirSync(folders.vtest).filter((f) => /^(Program|Exact)[VF]_r$/.test(f))) assert.ok(named.includes(`${name} (V_TEST)`), `${name} named`);
    for (const [id, text] of [['trajectory', /^No run of this session wrote atom positions/], ['g_r', /^No run of this session sampled g\(r\)\.$/], ['S_k', /^No run of this session sampled S\(k\)\.$/]]) {
      assert.match(await page.locator(`#${id} .note`).innerText(), text);
    }
    await page.close();
  });

  test('in a narrow window the page does not scroll sideways: the runs table scrolls in its panel', async () => {
    const {page} = await open('constp');
    await page.setViewportSize({width: 480, height: 900});
    await page.waitForTimeout(200);
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(widths[0] <= widths[1], `page ${widths[0]} px wide in a window of ${widths[1]}`);
    await page.close();
  });

  test('the viewer\'s canvas stays inside its frame, which shows on all four sides', async () => {
    for (const width of [1200, 800]) {
      const {page} = await open('constp', context, {width, height: 900});
      const [frame, canvas] = await page.evaluate(() => ['#viewer', '#viewer canvas'].map((selector) => document.querySelector(selector).getBoundingClientRect().toJSON()));
      for (const side of ['left', 'top']) assert.ok(canvas[side] >= frame[side], `${width} px: canvas ${side} ${canvas[side]} outside the frame's ${frame[side]}`);
      for (const side of ['right', 'bottom']) assert.ok(canvas[side] <= frame[side], `${width} px: canvas ${side} ${canvas[side]} outside the frame's ${frame[side]}`);
      await page.close();
    }
  });

  test('on a phone the box of the viewer fits across it and the curves get most of the width', async () => {
    const {page} = await open('constp', context, {width: 420, height: 900});
    const shown = await page.evaluate(() => {
      const canvas = document.querySelector('#viewer canvas').getBoundingClientRect();
      const lattice = argonReport.boxEdges;
      const corners = lattice.flatMap((edge) => [edge.from, edge.to]).map(([x, y, z]) => argonReport.viewer.modelToScreen({x, y, z}));
      const plots = Object.fromEntries(['temperature', 'pressure', 'volume'].map((id) => [id, argonReport.charts[id].bbox.width / devicePixelRatio]));
      return {canvas: {left: canvas.left, right: canvas.right, top: canvas.top, bottom: canvas.bottom}, corners, plots, window: innerWidth};
    });
    for (const {x, y} of shown.corners) {
      assert.ok(x >= shown.canvas.left && x <= shown.canvas.right && y >= shown.canvas.top && y <= shown.canvas.bottom, `box corner at ${x}, ${y} outside the viewer ${JSON.stringify(shown.canvas)}`);
    }
    for (const [id, width] of Object.entries(shown.plots)) assert.ok(width >= shown.window / 2, `${id}: curves ${width} px of a ${shown.window} px window`);
    await page.close();
  });

  test('on paper the runs table is whole, the charts fit an A4 page and the controls are left out', async () => {
    const {page} = await open('constp');
    // Laid out as on A4: 794 CSS pixels, less the browser's margins.
    await page.setViewportSize({width: 718, height: 1000});
    await page.emulateMedia({media: 'print'});
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    const printed = await page.evaluate(() => {
      const scroller = document.querySelector('#session .table-scroll');
      return {
        table: [scroller.scrollWidth, scroller.clientWidth],
        charts: Object.values(argonReport.charts).map((u) => u.root.getBoundingClientRect().width),
        shown: ['#play', '#frame-slider', '#frame-label'].map((id) => document.querySelector(id).offsetParent !== null),
      };
    });
    assert.ok(printed.table[0] <= printed.table[1], `runs table ${printed.table[0]} px in ${printed.table[1]}: columns cut off`);
    for (const width of printed.charts) assert.ok(width <= 718, `a chart ${width} px wide on paper`);
    assert.deepEqual(printed.shown, [false, false, true], 'the frame is said, play and the slider left out');
    await page.close();
  });

  test('in a German browser the axes still write numbers as the files do, with a point and no grouping', async () => {
    const german = await launch('profile-de', ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--lang=de-DE'], {locale: 'de-DE'});
    try {
      const {page, faults} = await open('constp', german);
      assert.deepEqual(faults, []);
      assert.equal(await page.evaluate(() => (-1000.5).toLocaleString()), '-1.000,5', 'the browser groups and uses a decimal comma');
      const ticks = await page.evaluate(() => Object.fromEntries(Object.entries(argonReport.charts).map(([id, u]) => [id, u.axes.flatMap((a) => a._values ?? [])])));
      for (const [id, labels] of Object.entries(ticks)) {
        assert.ok(labels.length > 0, `${id} has ticks`);
        for (const label of labels) assert.match(label, /^-?\d+(\.\d+)?$/, `${id}: tick "${label}"`);
      }
      assert.ok(ticks.pressure.some((label) => Number(label) <= -1000), `pressure ticks ${ticks.pressure.join(' ')} reach -1000 bar`);
      assert.ok(ticks.energy.some((label) => label.includes('.')), `energy ticks ${ticks.energy.join(' ')} have decimals`);
    } finally {
      await german.close();
    }
  });

  test('a browser without WebGL says so in place of the viewer and draws the rest', async () => {
    const plain = await launch('profile-no-webgl', ['--disable-3d-apis']);
    try {
      const {page, faults} = await open('fixture', plain);
      assert.deepEqual(faults, []);
      assert.equal(await page.locator('#viewer').count(), 0);
      assert.match(await page.locator('#trajectory .note').innerText(), /^This browser offers no WebGL .*the rest of the page does not need it\.$/);
      assert.equal(await page.evaluate(() => Object.keys(argonReport.charts).sort().join(' ')), 'S_k energy g_r pressure temperature volume');
    } finally {
      await plain.close();
    }
  });
});
