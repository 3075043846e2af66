// tools/report as a command: what it writes, and what it refuses.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tool = path.resolve(here, '..', '..', 'report');

function scratch(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'argonmd-report-command-'));
  t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
  return folder;
}

const report = (...args) => spawnSync('bash', [tool, ...args], {encoding: 'utf8'});

test('the page is one file whose scripts and styles are all inline', (t) => {
  // A folder name that would open a script element if written raw.
  const folder = path.join(scratch(t), 'run <script> & "1"');
  fs.cpSync(path.join(here, 'fixture'), folder, {recursive: true});
  const made = report(folder);
  assert.equal(made.status, 0, made.stderr);
  assert.deepEqual(fs.readdirSync(folder).sort(), ['MD.extxyz', 'MD.thermo', 'OUTPUT_S_k', 'OUTPUT_g_r', 'report.html']);
  const html = fs.readFileSync(path.join(folder, 'report.html'), 'utf8');
  assert.doesNotMatch(html, /<script[^>]*\ssrc=/i, 'no script from elsewhere');
  assert.doesNotMatch(html, /<link[^>]*>/i, 'no linked style sheet or resource');
  assert.equal(html.match(/<\/script>/gi).length, html.match(/<script[\s>]/gi).length, 'each script element ends where it should');
  assert.ok(html.includes('Run report: run &lt;script&gt; &amp; &quot;1&quot;'), 'the folder name is escaped in the heading');
  assert.ok(Buffer.byteLength(html) < 1.5e6, 'the two libraries and a small run stay small');
});

test('a link in the way of the page or its temporary is replaced, never written through', (t) => {
  for (const name of ['report.html.partial', 'report.html']) {
    const folder = scratch(t);
    fs.cpSync(path.join(here, 'fixture'), folder, {recursive: true});
    const outside = path.join(scratch(t), 'outside.txt');
    fs.writeFileSync(outside, 'not the report\n');
    fs.symlinkSync(outside, path.join(folder, name));
    const made = report(folder);
    assert.equal(made.status, 0, made.stderr);
    assert.equal(fs.readFileSync(outside, 'utf8'), 'not the report\n', `${name}: the file the link names is untouched`);
    const page = fs.lstatSync(path.join(folder, 'report.html'));
    assert.ok(page.isFile() && !page.isSymbolicLink(), `${name}: report.html is a file of its own`);
    assert.match(fs.readFileSync(path.join(folder, 'report.html'), 'utf8'), /^<!DOCTYPE html>/);
    const left = fs.readdirSync(folder).filter((entry) => entry.startsWith('report.html.'));
    assert.deepEqual(left, name === 'report.html' ? [] : [name], `${name}: no temporary left, a stranger's link left alone`);
  }
});

test('two reports of one folder at once each write a whole page', async (t) => {
  const folder = scratch(t);
  fs.cpSync(path.join(here, 'fixture'), folder, {recursive: true});
  const once = () => new Promise((resolve) => {
    const child = spawn('bash', [tool, folder], {stdio: ['ignore', 'ignore', 'pipe']});
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('close', (status) => resolve({status, stderr}));
  });
  for (const made of await Promise.all([once(), once(), once()])) assert.equal(made.status, 0, made.stderr);
  assert.deepEqual(fs.readdirSync(folder).sort(), ['MD.extxyz', 'MD.thermo', 'OUTPUT_S_k', 'OUTPUT_g_r', 'report.html']);
  assert.match(fs.readFileSync(path.join(folder, 'report.html'), 'utf8'), /<\/html>\s*$/);
});

test('a folder without a run, a sweep\'s folder, or no folder, is refused with one line', (t) => {
  const empty = scratch(t);
  const sweep = scratch(t);
  fs.writeFileSync(path.join(sweep, 'points.tsv'), 'folder\tseed\tT\nT=60,seed=1\t1\t60\n');
  for (const [folder, message] of [[empty, /^report: no MD\.thermo in .*: run argonmd there first\n$/],
    [sweep, /^report: .* is a sweep's folder, with no run of its own: tools\/sweep-summary .* tabulates its points, and tools\/report makes the page of one of them \(tools\/report .*\/POINT\)\n$/],
    [path.join(empty, 'missing'), /^report: .*missing is not a folder\n$/]]) {
    const made = report(folder);
    assert.equal(made.status, 1);
    assert.match(made.stderr, message);
    assert.equal(made.stdout, '');
  }
  assert.deepEqual(fs.readdirSync(empty), [], 'nothing written');
  assert.deepEqual(fs.readdirSync(sweep), ['points.tsv'], 'nothing written in the sweep\'s folder');
});

const binary = path.resolve(process.env.ARGONMD ?? path.join(here, '..', '..', '..', 'build', 'argonmd'));

test('a sweep\'s point whose program stopped in the dialog is said to have stopped, with the program\'s message', {skip: !fs.existsSync(binary) && `${binary} is not built`}, (t) => {
  // As tools/sweep runs a point of a template whose temperature was left a placeholder.
  const point = scratch(t);
  const answers = fs.readFileSync(path.join(here, '..', '..', '..', 'examples', 'sweep', 'melting.in'), 'utf8');
  fs.writeFileSync(path.join(point, 'run.in'), answers);
  const ran = spawnSync('bash', ['-c', '"$1" --seed 1 < run.in > console.txt 2> messages.txt; echo $? > status', '_', binary], {cwd: point});
  assert.equal(fs.readFileSync(path.join(point, 'status'), 'utf8'), '2\n', ran.stderr);
  const said = fs.readFileSync(path.join(point, 'messages.txt'), 'utf8').trim();
  assert.match(said, /^argonmd: .*"\{T\}"$/, 'the program stopped at the placeholder');
  const made = report(point);
  assert.equal(made.status, 1);
  assert.equal(made.stderr, `report: argonmd stopped in ${point} before any measurement (there is no MD.thermo): messages.txt says why: ${said}\n`);
  assert.ok(!fs.existsSync(path.join(point, 'report.html')), 'nothing written');
});

test('the tools answer --help with their usage and refuse wrong arguments before any work', (t) => {
  const runExample = path.resolve(here, '..', '..', 'run-example');
  const fixtureFolder = path.join(here, 'fixture');
  const examples = path.resolve(here, '..', '..', '..', 'examples');
  // tool | arguments | status | what standard error (or, for --help, standard output) begins with
  const cases = [
    [tool, ['--help'], 0, /^usage: tools\/report \[DIR\]/],
    [tool, ['--page'], 1, /^report: unknown option --page \(a folder of that name: tools\/report \.\/--page\)\n/],
    [tool, [fixtureFolder, fixtureFolder], 1, /^report: one folder at most\n/],
    [runExample, ['-h'], 0, /^usage: tools\/run-example \[ANSWERS\]/],
    [runExample, ['--fast'], 2, /^run-example: unknown option --fast\n/],
    [runExample, ['no-such.in'], 2, /^run-example: no-such.in is no answer file\n$/],
    [runExample, [path.join(examples, 'sweep', 'melting.in')], 2,
      /^run-example: \S+\/melting\.in is a sweep template, with \{T\} in place of answers: run it with tools\/sweep \S+\/melting\.in --set T=V1,V2,\.\.\. --out DIR\n$/],
  ];
  const scratchFolder = path.join(examples, '..', 'scratch');
  const inScratch = () => (fs.existsSync(scratchFolder) ? fs.readdirSync(scratchFolder).sort() : []);
  const scratchBefore = inScratch();
  const before = fs.readdirSync(fixtureFolder).sort();
  for (const [command, args, status, text] of cases) {
    const ran = spawnSync('bash', [command, ...args], {encoding: 'utf8'});
    assert.equal(ran.status, status, `${path.basename(command)} ${args.join(' ')}: ${ran.stderr}`);
    assert.match(status === 0 ? ran.stdout : ran.stderr, text);
  }
  assert.deepEqual(fs.readdirSync(fixtureFolder).sort(), before, 'no page written into the fixture');
  assert.deepEqual(inScratch(), scratchBefore, 'no run folder left under scratch/');
});

test('an MD.thermo that is a FIFO or a folder is refused at once, naming it', (t) => {
  for (const [kind, make] of [['a FIFO', (file) => assert.equal(spawnSync('mkfifo', [file]).status, 0)], ['a folder', (file) => fs.mkdirSync(file)]]) {
    const folder = scratch(t);
    make(path.join(folder, 'MD.thermo'));
    const made = spawnSync('bash', [tool, folder], {encoding: 'utf8', timeout: 30000});
    assert.equal(made.signal, null, `${kind}: the report did not wait on it`);
    assert.equal(made.status, 1);
    assert.equal(made.stderr, `report: ${path.join(folder, 'MD.thermo')} is ${kind}, not a regular file\n`);
    assert.deepEqual(fs.readdirSync(folder), ['MD.thermo'], `${kind}: nothing written`);
  }
});

test('a node killed by a signal is one line naming it, the old page kept', (t) => {
  const folder = scratch(t);
  fs.writeFileSync(path.join(folder, 'report.html'), 'the old page\n');
  const bin = path.join(folder, 'bin');
  fs.mkdirSync(bin);
  fs.writeFileSync(path.join(bin, 'node'), '#!/bin/sh\nkill -SEGV $$\n', {mode: 0o755});
  const made = spawnSync('bash', [tool, folder], {encoding: 'utf8', env: {...process.env, PATH: `${bin}:${process.env.PATH}`}});
  assert.equal(made.status, 1);
  assert.match(made.stderr, new RegExp(`^report: node was killed by SIGSEGV; ${folder}/report\\.html is left as it was\n$`));
  assert.equal(fs.readFileSync(path.join(folder, 'report.html'), 'utf8'), 'the old page\n');
});

// A full disk, made as tools/test-plots makes its own: a tmpfs filled to its
// last page, mounted in a mount namespace of the test's own, so that it goes
// when the test ends. Mounting needs root and unshare.
const fullDiskSkip = process.getuid() !== 0 ? 'the full disk needs root to mount a tmpfs'
  : spawnSync('unshare', ['--mount', 'true']).status !== 0 ? 'the full disk needs unshare --mount' : false;

test('a full disk keeps the old page whole and is one line naming report.html', {skip: fullDiskSkip}, (t) => {
  const full = path.join(scratch(t), 'full');
  const result = path.join(scratch(t), 'result');
  fs.mkdirSync(full);
  fs.mkdirSync(result);
  const script = `set -e
mount -t tmpfs -o size=300k tmpfs "$1"
cp "$4"/* "$1"/
printf 'the old page\\n' > "$1/report.html"
dd if=/dev/zero of="$1/filler" bs=4k 2> /dev/null || true
truncate -s -4096 "$1/filler"
status=0
bash "$3" "$1" > "$2/stdout" || status=$?
cp "$1/report.html" "$2"/
ls -A "$1" > "$2/listing"
exit "$status"`;
  const made = spawnSync('unshare', ['--mount', 'bash', '-c', script, '_', full, result, tool, path.join(here, 'fixture')], {encoding: 'utf8'});
  assert.equal(made.status, 1, made.stderr);
  assert.equal(made.stderr, `report: cannot write ${full}/report.html: ENOSPC: no space left on device, write\n`);
  assert.equal(fs.readFileSync(path.join(result, 'stdout'), 'utf8'), '', 'nothing is said written');
  assert.equal(fs.readFileSync(path.join(result, 'report.html'), 'utf8'), 'the old page\n');
  assert.deepEqual(fs.readFileSync(path.join(result, 'listing'), 'utf8').split('\n').filter((entry) => entry.startsWith('report.html.')), [], 'no temporary left');
});

test('tools/run-example ends by writing the page of its run and saying where it is', (t) => {
  const example = spawnSync('bash', [path.resolve(here, '..', '..', 'run-example'), path.resolve(here, '..', '..', '..', 'examples', 'argon-constp.in')], {encoding: 'utf8'});
  assert.equal(example.status, 0, example.stderr);
  const last = example.stdout.trimEnd().split('\n').at(-1);
  const match = last.match(/^web page of the run: (\S+\/report\.html) \(open it in a browser\)$/);
  assert.ok(match, last);
  t.after(() => fs.rmSync(path.dirname(match[1]), {recursive: true, force: true}));
  assert.match(fs.readFileSync(match[1], 'utf8'), /^<!DOCTYPE html>/);
});

test('tools/run-example says on standard error when tools/plot-results fails, and goes on', (t) => {
  // run-example runs the plot-results beside it, not one on PATH; a gnuplot
  // on PATH that fails makes that one fail.
  const bin = scratch(t);
  fs.writeFileSync(path.join(bin, 'gnuplot'), '#!/bin/sh\nexit 1\n', {mode: 0o755});
  const example = spawnSync('bash', [path.resolve(here, '..', '..', 'run-example')], {encoding: 'utf8', env: {...process.env, PATH: `${bin}:${process.env.PATH}`}});
  const results = example.stdout.match(/^results are in (\S+) \(/m);
  assert.ok(results, example.stdout);
  const folder = results[1];
  t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
  assert.equal(example.status, 0, example.stderr);
  assert.ok(example.stderr.includes('plot-results: gnuplot could not plot OUTPUT_g_r; g_r.png is left as it was\n'), example.stderr);
  assert.equal(example.stderr.trimEnd().split('\n').at(-1), `run-example: tools/plot-results could not make every plot (it said why above): run it again in ${folder}`);
  assert.ok(example.stdout.includes(`results are in ${folder} (console output in console.txt, measurements in MD.thermo)\n`), 'no plots are said made');
  assert.match(example.stdout.trimEnd().split('\n').at(-1), /^web page of the run: \S+\/report\.html \(open it in a browser\)$/);
});
